// DOS names: code page 866 case rules, 8.3 fitting, short aliases for long host names and
// wildcard matching. DOS-side names are code page 866 bytes kept in std::string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::dos {

// Upper case as DOS folds file names: the Latin and Cyrillic letters of code page 866, and
// the four extra letters ё є ї ў (the text utilities' UpCaseChar leaves those alone).
std::uint8_t DosNameUpperChar(std::uint8_t ch);
std::string DosNameUpper(std::string_view cp866);
// Case-insensitive equality of two code page 866 names.
bool SameName(std::string_view a, std::string_view b);

// The devices DOS keeps in every directory: exactly CON or NUL, in any case.
bool IsDeviceName(std::string_view cp866);

// A character DOS allows in a file name (besides the one dot between name and extension).
bool IsNameChar(std::uint8_t ch);
// True for NAME or NAME.EXT with 1..8 and 1..3 name characters.
bool FitsShortName(std::string_view cp866);

// Host (UTF-8) name to code page 866; characters without a code become `replacement`.
// `exact` tells whether every character had a code.
std::string HostToDos(std::string_view utf8, char replacement, bool* exact = nullptr);
std::string DosToHost(std::string_view cp866);

// Aliases given out in one directory: host name to alias.
using AliasMap = std::unordered_map<std::string, std::string>;

// The names a directory shows on the DOS side, one per host name, in the same order. The host
// names must be sorted: new aliases are handed out in that order, so they stay the same for as
// long as the directory holds the same names. With `given`, the aliases given before in this
// directory are kept: a name keeps its alias while it lasts, and an alias once given goes to no
// other name, so a DOS path a program holds does not come to name another file when others
// come and go. New aliases are added to it.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& sorted_host_names,
                                          AliasMap* given = nullptr);

// DOS wildcard match of a shown name against a pattern: both are split into the 8-character
// name and 3-character extension fields; '*' fills the rest of its field with '?', and '?'
// matches any character, the padding after the name included. "*.*" matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace platform::dos
