/*
 * Folds and checks names in code page 866, chooses the short name shown for each host name of a
 * directory, and matches names against search patterns. AssignShortNames converts and upper-cases
 * the host names, keeps those that FitsShortName accepts and no other shares, and gives the rest
 * an alias built from AliasParts. Its passes run in that order because names shown as they are
 * take precedence over aliases. The optional map carries aliases from one listing to the next.
 */
#include "platform/dos/names.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "base/cp866.h"

using namespace base;

namespace platform::dos {

std::uint8_t DosNameUpperChar(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 0x20);
  if (ch >= 0xA0 && ch <= 0xAF) return static_cast<std::uint8_t>(ch - 0x20);                // а-п
  // The second half of the small letters lies apart from the first, hence another distance: 0xE0
  // becomes 0x90, right after the 0x8F that 0xAF becomes.
  if (ch >= 0xE0 && ch <= 0xEF) return static_cast<std::uint8_t>(ch - 0x50);                // р-я
  if (ch >= 0xF0 && ch <= 0xF7 && (ch & 1) != 0) return static_cast<std::uint8_t>(ch - 1);  // ёєїў
  return ch;
}

std::string DosNameUpper(std::string_view cp866) {
  std::string out(cp866);
  for (char& c : out) c = static_cast<char>(DosNameUpperChar(static_cast<std::uint8_t>(c)));
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (DosNameUpperChar(static_cast<std::uint8_t>(a[i])) !=
        DosNameUpperChar(static_cast<std::uint8_t>(b[i])))
      return false;
  return true;
}

bool IsDeviceName(std::string_view name) {
  return SameName(name, "CON") || SameName(name, "NUL");
}

// Dot and space are refused here, which FitsShortName relies on to turn down names with a second
// dot or a space.
bool IsNameChar(std::uint8_t ch) {
  if (ch >= 0x80) return ch != 0xFF;  // 0xFF is the no-break space
  if (ch >= 'A' && ch <= 'Z') return true;
  if (ch >= 'a' && ch <= 'z') return true;
  if (ch >= '0' && ch <= '9') return true;
  constexpr std::string_view kPunct = "!#$%&'()-@^_`{}~";
  return kPunct.find(static_cast<char>(ch)) != std::string_view::npos;
}

bool FitsShortName(std::string_view name) {
  // Splitting at the first dot leaves a second one in the extension: "A.B.C" gives "B.C", short
  // enough but refused for its dot. "A." and ".X" fail too, for an empty extension and an empty
  // base.
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (const char c : base)
    if (!IsNameChar(static_cast<std::uint8_t>(c))) return false;
  for (const char c : ext)
    if (!IsNameChar(static_cast<std::uint8_t>(c))) return false;
  return true;
}

std::string HostToDos(std::string_view utf8, char replacement, bool* exact) {
  return cp866::FromUtf8(utf8, replacement, exact);
}

std::string DosToHost(std::string_view cp866) {
  return cp866::ToUtf8(cp866);
}

namespace {

// The name and extension an alias is built from: leading dots, spaces and inner dots dropped,
// the extension taken after the last dot, characters DOS refuses replaced by '_'.
void AliasParts(const std::string& upper, std::string& base, std::string& ext) {
  // Without this, ".bashrc" would be all extension; it gives the base "BASHRC" and no extension.
  // "my file.tar.gz" gives "MYFILETA" and "GZ".
  std::size_t start = 0;
  while (start < upper.size() && upper[start] == '.') ++start;
  const std::string_view rest = std::string_view(upper).substr(start);
  const std::size_t dot = rest.rfind('.');
  const std::string_view base_part = rest.substr(0, dot);
  const std::string_view ext_part =
      dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  auto clean = [](std::string_view in, std::size_t limit) {
    std::string out;
    for (const char c : in) {
      // The limit counts characters kept, so dropped spaces and dots use up none of it.
      if (out.size() == limit) break;
      if (c == ' ' || c == '.') continue;
      out += IsNameChar(static_cast<std::uint8_t>(c)) ? c : '_';
    }
    return out;
  };
  base = clean(base_part, 8);
  ext = clean(ext_part, 3);
}

}  // namespace

std::vector<std::string> AssignShortNames(const std::vector<std::string>& host_names,
                                          AliasMap* given) {
  const std::size_t n = host_names.size();
  std::vector<std::string> upper(n);
  std::vector<bool> convertible(n);
  std::unordered_set<std::string> seen, shared;
  for (std::size_t i = 0; i < n; ++i) {
    bool exact = false;
    upper[i] = DosNameUpper(HostToDos(host_names[i], '_', &exact));
    convertible[i] = exact;
    // Host names differing only in case, such as "Readme" and "README", meet here; both then get
    // aliases, so neither claims the plain name.
    if (exact && !seen.insert(upper[i]).second) shared.insert(upper[i]);
  }
  std::vector<std::string> names(n);
  std::unordered_set<std::string> taken;
  std::vector<bool> needs_alias(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (convertible[i] && FitsShortName(upper[i]) && shared.count(upper[i]) == 0) {
      names[i] = upper[i];
      taken.insert(upper[i]);
    } else {
      needs_alias[i] = true;
    }
  }
  // Aliases given before, unless a name shown as it is now has that form.
  std::unordered_set<std::string> reserved;
  if (given != nullptr) {
    // Reserves aliases of names absent from this listing too, so that a new file does not inherit
    // one given to another host name.
    for (const auto& [host, alias] : *given) reserved.insert(alias);
    for (std::size_t i = 0; i < n; ++i) {
      if (!needs_alias[i]) continue;
      const auto it = given->find(host_names[i]);
      // When the old alias is already taken, the name stays marked and gets a new number below,
      // which replaces its entry in the map.
      if (it != given->end() && taken.insert(it->second).second) {
        names[i] = it->second;
        needs_alias[i] = false;
      }
    }
  }
  // The next number to try for each name and extension, so that a crowd of names sharing
  // their first letters does not make this quadratic.
  std::unordered_map<std::string, unsigned> next_number;
  for (std::size_t i = 0; i < n; ++i) {
    if (!needs_alias[i]) continue;
    std::string base, ext;
    AliasParts(upper[i], base, ext);
    // A reference, so the number reached is kept for the next name with the same parts. That name
    // tries it once more, finds it taken and moves on.
    unsigned& number = next_number[base + '.' + ext];
    for (number = std::max(number, 1u);; ++number) {
      std::string tail(1, '~');
      tail.append(std::to_string(number));
      // The base gives way to the number within eight characters: "LONGNAME" becomes "LONGNA~1",
      // and at ten "LONGN~10". Different bases can thus meet in one candidate, which the `taken`
      // test below settles.
      std::string candidate = base.substr(0, 8 - std::min<std::size_t>(tail.size(), 8));
      candidate.append(tail);
      if (!ext.empty()) candidate.append(1, '.').append(ext);
      if (reserved.count(candidate) == 0 && taken.insert(candidate).second) {
        if (given != nullptr) (*given)[host_names[i]] = candidate;
        names[i] = std::move(candidate);
        break;
      }
    }
  }
  return names;
}

namespace {

// The 11-character field form of a name or pattern ('*' expanded to '?').
std::array<char, 11> Fields(std::string_view name, bool pattern) {
  std::array<char, 11> f;
  f.fill(' ');
  // Taken apart at the dot, these two would come out as blank fields; the dots are kept in the
  // base field instead.
  if (name == "." || name == "..") {
    for (std::size_t i = 0; i < name.size(); ++i) f[i] = '.';
    return f;
  }
  const std::size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      const char c = part[i];
      // The rest of the field is filled and what follows the star there is ignored, so "A*B.TXT"
      // matches as "A*.TXT" does. The other field is not touched.
      if (pattern && c == '*') {
        for (std::size_t k = i; k < width; ++k) f[at + k] = '?';
        return;
      }
      f[at + i] = static_cast<char>(DosNameUpperChar(static_cast<std::uint8_t>(c)));
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return f;
}

}  // namespace

// Compares field by field, blanks included. '?' also accepts a blank, so "A?.TXT" matches "A.TXT".
// "*" alone leaves the extension blank and matches only names without one, while "*.*" matches
// every name.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  const auto n = Fields(name, false);
  const auto p = Fields(pattern, true);
  for (std::size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

}  // namespace platform::dos
