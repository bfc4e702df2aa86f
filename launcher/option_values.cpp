/*
 * Checks option values and words the refusals, as fragments that ReadCommandLine puts after the
 * option's name.
 */
#include "launcher/option_values.h"

#include "launcher/command_line.h"

namespace launcher {

bool TakeFileName(const std::string& value, std::string& path, std::string& why) {
  if (value.empty()) {
    why = "an empty file name";
    return false;
  }
  path = value;
  return true;
}

bool TakeDecimal(const std::string& value, long low, long high, std::string_view what, long& n,
                 std::string& why) {
  // The parse comes first because it sets `n` for the range tests; `n` may therefore have changed
  // even on failure.
  if (!ParseDecimal(value, n) || n < low || n > high) {
    why = std::string(what) + ", not '" + value + "'";
    return false;
  }
  return true;
}

std::string JoinedNames(std::span<const std::string_view> names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += i + 1 == names.size() ? " or " : ", ";
    joined += names[i];
  }
  return joined;
}

}  // namespace launcher
