// The encodings a scan reads its source in. Each is turned into one byte per character before
// the runs are found: the code page 866 byte of a character of the classes (Latin, Cyrillic
// А-Я а-я, the printable ASCII, space, digits, punctuation), a byte of no class for any other
// character and for a byte sequence that is no character of the encoding. So the same text
// gives the same runs, and the same report, in every encoding that holds it.
//
// Two families: the code pages and Unicode forms this tool reads, whose characters include
// the Cyrillic letters; and strings' own ways of reading bytes (its -e letters s S b l B L),
// whose characters are ASCII (and, for "8bit", every byte above 0x7F as it is) and which write
// their characters as they read them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tolvern {

enum class Encoding : std::uint8_t {
  kCp866,
  kCp1251,
  kKoi8R,
  kKoi8U,
  kIso88595,
  kMacCyrillic,
  kUtf8,
  kUtf16Le,  // code units at even offsets from the source's start
  kUtf16Be,
  kUtf32Le,  // code units at offsets that are multiples of 4
  kUtf32Be,
  kAscii,      // strings -e s: 7-bit bytes
  kEightBit,   // strings -e S: bytes, every one above 0x7F a character as it is
  kAscii16Le,  // strings -e l: 16-bit units holding ASCII, at any byte offset
  kAscii16Be,  // strings -e b
  kAscii32Le,  // strings -e L: 32-bit units holding ASCII, at any byte offset
  kAscii32Be,  // strings -e B
};

inline constexpr Encoding kEveryEncoding[] = {
    Encoding::kCp866,     Encoding::kCp1251,      Encoding::kKoi8R,     Encoding::kKoi8U,
    Encoding::kIso88595,  Encoding::kMacCyrillic, Encoding::kUtf8,      Encoding::kUtf16Le,
    Encoding::kUtf16Be,   Encoding::kUtf32Le,     Encoding::kUtf32Be,   Encoding::kAscii,
    Encoding::kEightBit,  Encoding::kAscii16Le,   Encoding::kAscii16Be, Encoding::kAscii32Le,
    Encoding::kAscii32Be,
};
inline constexpr std::size_t kEncodingCount = std::size(kEveryEncoding);

// The canonical name: "cp866", "cp1251", "koi8-r", "koi8-u", "iso-8859-5", "mac-cyrillic",
// "utf-8", "utf-16le", "utf-16be", "utf-32le", "utf-32be", "ascii", "8bit", "ascii16le",
// "ascii16be", "ascii32le", "ascii32be".
const char* EncodingName(Encoding encoding);
// strings' -e letter of the encoding (s S l b L B), or '\0' for one of this tool's own.
char StringsLetter(Encoding encoding);
// Whether the encoding has the Cyrillic letters (the code pages and the Unicode forms).
bool HasCyrillic(Encoding encoding);
// Whether its characters are written as they are read (strings' own encodings), rather than
// converted from code page 866 to the output's encoding.
bool WritesBytesAsRead(Encoding encoding);
// Whether its characters are its bytes as they are (nothing to decode): the 8-bit ones, which
// look their bytes up in classes of their own and are written by tables of their own.
bool ReadsBytesAsChars(Encoding encoding);

// The encoding of that name: a canonical name, a name iconv or IANA gives it ("utf8",
// "windows-1251", "ibm866", "koi8r", "iso8859-5", ...), in any case, or one of strings' -e
// letters (case matters there: s S b l B L); false for none.
bool EncodingByName(std::string_view name, Encoding& encoding);
// A comma list of names, in its order (a name may come twice: it is then scanned twice). False
// for an empty list or an unknown name, which goes to `unknown` ("" for an empty item).
bool ParseEncodingList(std::string_view list, std::vector<Encoding>& encodings,
                       std::string& unknown);
// The canonical name nearest to `name` (for "did you mean"), or "" when none is near; `also`:
// other names the caller takes (auto).
std::string NearestEncodingName(std::string_view name,
                                std::initializer_list<std::string_view> also = {});
// Every canonical name, comma-separated, for messages: "cp866, cp1251, ...".
std::string EncodingNames();

}  // namespace tolvern
