#include "platform/video/screen_charset.h"

#include <array>

#include "base/cp866.h"

using namespace base;

namespace platform {

namespace {

// 0x00-0x1F: the font's own symbols and icon halves.
constexpr std::array<char32_t, 32> kLow = {
    U' ',       // 00 blank
    U'\u263A',  // 01 ☺ face in a circle
    U'\u1D04',  // 02 ᴄ small letter c
    U'\u2665',  // 03 ♥
    U'\u25C7',  // 04 ◇ hollow diamond
    U'\u2663',  // 05 ♣
    U'\u2660',  // 06 ♠
    U'\u228F',  // 07 ⊏ bracket: right half of the menu windows' arrow (7F 07)
    U'\u223F',  // 08 ∿ wavy line, left half (progress window)
    U'\u223F',  // 09 ∿ wavy line, right half
    U'\u25D6',  // 0A ◖ circular icon with a downward arrow, left half
    U'\u21E3',  // 0B ⇣ its right half
    U'\u25D6',  // 0C ◖ circular icon with an exclamation mark, left half
    U'\u203C',  // 0D ‼ its right half
    U'\u25D6',  // 0E ◖ circular icon with a question mark, left half
    U'\u2047',  // 0F ⁇ its right half
    U'\u25BA',  // 10 ► solid triangle right
    U'\u25C4',  // 11 ◄ solid triangle left
    U'\u25AA',  // 12 ▪ letters of the word-mark
    U'\u25AA',  // 13 ▪
    U'\u25AA',  // 14 ▪
    U'\u25AA',  // 15 ▪
    U'\u25AA',  // 16 ▪
    U'\u25AA',  // 17 ▪
    U'\u2191',  // 18 ↑
    U'\u2193',  // 19 ↓
    U'\u2192',  // 1A →
    U'\u2190',  // 1B ←
    U'\u1D40',  // 1C ᵀ raised trademark sign, left half
    U'\u1D39',  // 1D ᴹ its right half
    U'\u25B2',  // 1E ▲
    U'\u25BC',  // 1F ▼
};

// 0xF0-0xFF: mathematical signs, check-box marks and icon halves of the program's font.
constexpr std::array<char32_t, 16> kHigh = {
    U'\u2261',  // F0 ≡
    U'\u00B1',  // F1 ±
    U'\u2265',  // F2 ≥
    U'\u2264',  // F3 ≤
    U'\u2320',  // F4 ⌠
    U'\u2321',  // F5 ⌡
    U'\u00F7',  // F6 ÷
    U'\u2248',  // F7 ≈
    U'\u25CB',  // F8 ○ check box off
    U'\u2022',  // F9 • large middle dot
    U'\u00B7',  // FA · small middle dot
    U'\u03A3',  // FB Σ the menus' default "on" mark
    U'\u25D6',  // FC ◖ banner icon, left half
    U'\u25D7',  // FD ◗ banner icon, right half
    U'\u25CF',  // FE ● check box on
    U'\u25CA',  // FF ◊ title glyph of the main window
};

}  // namespace

char32_t ScreenCharToUnicode(std::uint8_t code) {
  if (code < 0x20) return kLow[code];
  if (code == 0x7F) return U'\u25B7';  // ▷ hollow arrowhead, left half of the menu arrow
  if (code >= 0xF0) return kHigh[code - 0xF0];
  return cp866::ToUnicode(code);
}

}  // namespace platform
