// "@FILE" arguments, as GNU tools read them: each is replaced by the words of FILE, anywhere on
// the command line (after "--" and as an option's value too), and the words are read again, so
// that FILE may name other files. A FILE that cannot be opened stays an argument as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The words of an options file: split at space, TAB, LF, CR, FF and VT; '...' and "..." group
// (the quotes dropped, an unclosed one running to the end); '\' takes the next byte as it is,
// inside quotes too; '' or "" is an empty word. The text ends at a NUL byte.
std::vector<std::string> ArgumentFileWords(std::string_view text);

// Replaces every "@FILE" of `args` by its words. False with the message for a FILE that is a
// directory, or when 2000 "@" arguments have been met in all (a FILE that names itself).
bool ExpandArgumentFiles(std::vector<std::string>& args, std::string& error);

}  // namespace launcher
