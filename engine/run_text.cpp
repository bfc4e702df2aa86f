/*
 * Writes a number as padded text for the run formats.
 */
#include "engine/run_text.h"

namespace tolvern {

std::uint8_t* PutNumber(std::uint8_t* out, std::uint64_t value, unsigned base, unsigned width) {
  char digits[24];
  unsigned n = 0;
  // Remainders give the lowest digit first, hence the reversed copy below; testing last gives 0
  // its one digit.
  do {
    digits[n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  for (unsigned i = n; i < width; ++i) *out++ = ' ';
  while (n > 0) *out++ = static_cast<std::uint8_t>(digits[--n]);
  return out;
}

}  // namespace tolvern
