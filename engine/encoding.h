// The encodings a scan reads its source in. Each is turned into one byte per character before
// the runs are found: the code page 866 byte of a character of the classes (Latin, Cyrillic
// А-Я а-я, space, digits, punctuation), a byte of no class for any other character and for a
// byte sequence that is no character of the encoding. So the same text gives the same runs,
// and the same report, in every encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvern {

enum class Encoding : std::uint8_t {
  kCp866,
  kCp1251,
  kKoi8R,
  kIso88595,
  kUtf8,
  kUtf16Le,
  kUtf16Be,
};

inline constexpr Encoding kEveryEncoding[] = {
    Encoding::kCp866, Encoding::kCp1251,  Encoding::kKoi8R,   Encoding::kIso88595,
    Encoding::kUtf8,  Encoding::kUtf16Le, Encoding::kUtf16Be,
};

// "cp866", "cp1251", "koi8-r", "iso-8859-5", "utf-8", "utf-16le", "utf-16be".
const char* EncodingName(Encoding encoding);
// The encoding of that name, in any case; false for none.
bool EncodingByName(std::string_view name, Encoding& encoding);
// A comma list of names, in its order (a name may come twice: it is then scanned twice). False
// for an empty list or an unknown name, which goes to `unknown` ("" for an empty item).
bool ParseEncodingList(std::string_view list, std::vector<Encoding>& encodings,
                       std::string& unknown);
// Every name, comma-separated, for messages: "cp866, cp1251, ...".
std::string EncodingNames();

}  // namespace tolvern
