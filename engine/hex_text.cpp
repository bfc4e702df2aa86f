/*
 * Peels off hex digits by division, lowest first, then appends them reversed.
 */
#include "engine/hex_text.h"

using namespace base;

namespace tolvern {

Text HexText(std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Unsigned, so -1 gives FFFFFFFF, eight digits that exactly fill the buffer.
  auto rest = static_cast<std::uint32_t>(value);
  std::uint8_t reversed[8];
  int n = 0;
  do {
    reversed[n++] = static_cast<std::uint8_t>(kDigits[rest % 16]);
    rest /= 16;
  } while (rest != 0);
  Text text;
  while (n > 0) text.push_back(reversed[--n]);
  return text;
}

}  // namespace tolvern
