/*
 * Works out how much of a scan to do and with how many threads. ParseByteRange splits the text at
 * the colon and leaves each side to ParseByteOffset, which reads digits without overflow.
 */
#include "launcher/scan_plan_options.h"

#include <sched.h>

#include <limits>

namespace launcher {

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // If the affinity cannot be read, one thread is the fallback.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

bool ParseByteOffset(std::string_view text, std::uint64_t& value) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  unsigned base = 10;
  // More than two characters are required, so a bare "0x" stays decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    // Tested before multiplying, since an unsigned overflow would wrap silently. After
    // 1844674407370955161, a digit 5 reaches exactly 2^64 - 1 and passes; a 6 is refused.
    if (value > (kMax - digit) / base) return false;
    value = value * base + digit;
  }
  return true;
}

bool ParseByteRange(std::string_view text, std::uint64_t& start, std::uint64_t& end,
                    std::string& error) {
  const std::size_t colon = text.find(':');
  // Without a colon, substr(0, npos) is the whole text, so "100" means the same as "100:".
  const std::string_view first = text.substr(0, colon);
  const std::string_view last =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  // Set before parsing, so that a missing END keeps it.
  end = std::numeric_limits<std::uint64_t>::max();
  if (!ParseByteOffset(first, start) || (!last.empty() && !ParseByteOffset(last, end))) {
    error =
        "START:END with byte offsets, decimal or 0x hex, END may be left out (e.g. 0:1000000 "
        "or 0x100000:), not '" +
        std::string(text) + "'";
    return false;
  }
  // Equal offsets pass: "5:5" is a valid range holding no byte.
  if (start > end) {
    error = "the start " + std::string(first) + " is above the end " + std::string(last);
    return false;
  }
  return true;
}

}  // namespace launcher
