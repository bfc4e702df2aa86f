// How the 16 colours of the emulated display are asked for on a host terminal: exactly in
// true colour, as the nearest entries of the 256-colour palette, or as the 16 ANSI colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class ColorMode { kAnsi16, kPalette256, kTrueColor };

// From the terminal's own word: COLORTERM "truecolor" or "24bit", else a TERM naming
// 256color, else the 16 ANSI colours.
ColorMode ColorModeFor(std::string_view term, std::string_view colorterm);
// The same from this process's environment.
ColorMode ColorModeFromEnvironment();

// The ANSI colour number (0-15) of a VGA colour: the two orders name red and blue, cyan and
// brown (yellow) at swapped places.
int AnsiColorOf(int vga_color);
// The 256-colour palette entry nearest to a VGA colour, from the colour cube and grey ramp
// (entries 16-255, whose colours terminals do not theme).
int Palette256Of(int vga_color);

// Appends the SGR parameters that select a VGA colour as foreground or background, without
// the leading ESC [ or the final m ("38;2;170;0;0", "48;5;19", "94").
void AppendSgrColor(std::string& out, int vga_color, bool background, ColorMode mode);

}  // namespace platform
