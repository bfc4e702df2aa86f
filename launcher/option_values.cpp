#include "launcher/option_values.h"

namespace launcher {

bool TakeFileName(const std::string& value, std::string& path, std::string& why) {
  if (value.empty()) {
    why = "an empty file name";
    return false;
  }
  path = value;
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
