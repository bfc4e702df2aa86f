#include "engine/encoding.h"

#include <cctype>

namespace tolvern {

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kCp866:
      return "cp866";
    case Encoding::kCp1251:
      return "cp1251";
    case Encoding::kKoi8R:
      return "koi8-r";
    case Encoding::kIso88595:
      return "iso-8859-5";
    case Encoding::kUtf8:
      return "utf-8";
    case Encoding::kUtf16Le:
      return "utf-16le";
    case Encoding::kUtf16Be:
      return "utf-16be";
  }
  return "?";
}

bool EncodingByName(std::string_view name, Encoding& encoding) {
  for (const Encoding e : kEveryEncoding) {
    const std::string_view known = EncodingName(e);
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == known[i];
    if (same) {
      encoding = e;
      return true;
    }
  }
  return false;
}

bool ParseEncodingList(std::string_view list, std::vector<Encoding>& encodings,
                       std::string& unknown) {
  encodings.clear();
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    Encoding e;
    if (!EncodingByName(item, e)) {
      unknown = std::string(item);
      encodings.clear();
      return false;
    }
    encodings.push_back(e);
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

std::string EncodingNames() {
  std::string names;
  for (const Encoding e : kEveryEncoding) {
    if (!names.empty()) names += ", ";
    names += EncodingName(e);
  }
  return names;
}

}  // namespace tolvern
