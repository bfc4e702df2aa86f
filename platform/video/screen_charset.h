// The Unicode character a screen cell's code stands for in dumps and on host terminals:
// code page 866 where the program's font follows it, look-alikes for the program's own symbols
// (the table is in docs/formats.md, "Screen dump characters").
#pragma once

#include <cstdint>

namespace platform {

char32_t ScreenCharToUnicode(std::uint8_t code);

}  // namespace platform
