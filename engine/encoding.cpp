/*
 * Turns encoding names into enumerators and back from one constant table, built on first use and
 * read by nearly every function here. Questions about a known encoding index that table by the
 * enumerator's value; questions about a name walk its rows, comparing both sides after folding
 * away case and separators. List parsing resolves its items one by one through the single-name
 * lookup, while the suggestion for a mistyped name ranks all spellings by edit distance.
 */
#include "engine/encoding.h"

#include <algorithm>
#include <cctype>

namespace tolvern {

namespace {

struct EncodingInfo {
  Encoding encoding;
  const char* name;
  // '\0' marks an encoding that is not one of strings' own; HasCyrillic and WritesBytesAsRead both
  // rest on this mark, so a row's letter also decides those answers.
  char strings_letter;
  // Other names, as iconv and IANA give them, written without '-', '_' or spaces and in lower
  // case, as names are compared.
  std::vector<std::string_view> aliases;
};

// Rows must stand in the order of the Encoding enumerators, since InfoOf takes the value as an
// index: kUtf8 is 6, so its row is the seventh. A new enumerator needs its row at the same place.
const std::vector<EncodingInfo>& Table() {
  static const std::vector<EncodingInfo> table = {
      {Encoding::kCp866, "cp866", '\0', {"866", "ibm866", "csibm866", "dos866", "cp866u"}},
      {Encoding::kCp1251, "cp1251", '\0', {"1251", "windows1251", "win1251", "mscyrl"}},
      {Encoding::kKoi8R, "koi8-r", '\0', {"cskoi8r", "koi8"}},
      {Encoding::kKoi8U, "koi8-u", '\0', {"cskoi8u"}},
      {Encoding::kIso88595,
       "iso-8859-5",
       '\0',
       {"iso88595", "iso8859_5", "iso885951988", "isoir144", "cyrillic", "csisolatincyrillic"}},
      {Encoding::kMacCyrillic, "mac-cyrillic", '\0', {"xmaccyrillic", "cp10007", "macukrainian"}},
      {Encoding::kUtf8, "utf-8", '\0', {"cp65001"}},
      {Encoding::kUtf16Le, "utf-16le", '\0', {"ucs2le"}},
      {Encoding::kUtf16Be, "utf-16be", '\0', {"ucs2be"}},
      {Encoding::kUtf32Le, "utf-32le", '\0', {"ucs4le"}},
      {Encoding::kUtf32Be, "utf-32be", '\0', {"ucs4be"}},
      {Encoding::kAscii, "ascii", 's', {"usascii", "ansix3.41968", "646", "iso646us"}},
      {Encoding::kEightBit, "8bit", 'S', {}},
      {Encoding::kAscii16Le, "ascii16le", 'l', {}},
      {Encoding::kAscii16Be, "ascii16be", 'b', {}},
      {Encoding::kAscii32Le, "ascii32le", 'L', {}},
      {Encoding::kAscii32Be, "ascii32be", 'B', {}},
  };
  return table;
}

const EncodingInfo& InfoOf(Encoding encoding) {
  return Table()[static_cast<std::size_t>(encoding)];
}

// A name as names are compared: lower case, without '-', '_' and spaces.
std::string Folded(std::string_view name) {
  std::string folded;
  // The cast to unsigned char matters: std::tolower is undefined for a negative char other than
  // EOF.
  for (const char c : name)
    if (c != '-' && c != '_' && c != ' ')
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// Edits (a byte put in, taken out, changed, or two swapped) that make one name the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i bytes of a and the first j of b; row and column 0
  // are pure removals and insertions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
      // Two neighbours swapped cost one edit instead of two changes: "kio8r" is 1 from "koi8r".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

const char* EncodingName(Encoding encoding) {
  return InfoOf(encoding).name;
}

char StringsLetter(Encoding encoding) {
  return InfoOf(encoding).strings_letter;
}

bool HasCyrillic(Encoding encoding) {
  return StringsLetter(encoding) == '\0';
}

bool WritesBytesAsRead(Encoding encoding) {
  return StringsLetter(encoding) != '\0';
}

// Differs from WritesBytesAsRead: cp866 is true here and false there, ascii16le the reverse. An
// enumerator not listed gets false.
bool ReadsBytesAsChars(Encoding encoding) {
  switch (encoding) {
    case Encoding::kCp866:
    case Encoding::kCp1251:
    case Encoding::kKoi8R:
    case Encoding::kKoi8U:
    case Encoding::kIso88595:
    case Encoding::kMacCyrillic:
    case Encoding::kAscii:
    case Encoding::kEightBit:
      return true;
    default:
      return false;
  }
}

bool EncodingByName(std::string_view name, Encoding& encoding) {
  // Letters are compared before folding, which would merge 's' with 'S' and 'l' with 'L'.
  if (name.size() == 1) {
    for (const EncodingInfo& info : Table()) {
      if (info.strings_letter == name[0]) {
        encoding = info.encoding;
        return true;
      }
    }
  }
  const std::string folded = Folded(name);
  // A name of separators alone, such as "--", folds to nothing and is refused; `encoding` is left
  // untouched on failure.
  if (folded.empty()) return false;
  for (const EncodingInfo& info : Table()) {
    bool same = folded == Folded(info.name);
    for (const std::string_view alias : info.aliases) same = same || folded == Folded(alias);
    if (same) {
      encoding = info.encoding;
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
    // An empty item fails too, so "cp866," is refused at its second item, and the encodings
    // already gathered are dropped.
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

std::string NearestEncodingName(std::string_view name,
                                std::initializer_list<std::string_view> also) {
  const std::string folded = Folded(name);
  std::size_t best = std::string::npos;
  std::string_view nearest;
  for (const EncodingInfo& info : Table()) {
    std::size_t distance = EditDistance(folded, Folded(info.name));
    for (const std::string_view alias : info.aliases)
      distance = std::min(distance, EditDistance(folded, Folded(alias)));
    // Strictly less, so on a tie the earlier row stays, and a name from `also` wins only when
    // nearer than every table name. An alias yields its row's canonical name: "windos1251" is 1
    // from "windows1251", within the limit of 10 / 4 = 2, and gives "cp1251".
    if (distance < best) {
      best = distance;
      nearest = info.name;
    }
  }
  for (const std::string_view other : also) {
    const std::size_t distance = EditDistance(folded, Folded(other));
    if (distance < best) {
      best = distance;
      nearest = other;
    }
  }
  // Near: a slip of a letter or two, not a different name.
  return best <= std::max<std::size_t>(1, folded.size() / 4) ? std::string(nearest) : "";
}

std::string EncodingNames() {
  std::string names;
  for (const EncodingInfo& info : Table()) {
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  return names;
}

}  // namespace tolvern
