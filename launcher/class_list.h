// The character classes of a scan as a command line names them: a comma list of class names,
// or the bit word of ScanSettings::ClassFlags.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {

// "latin,space", "printable,cyrillic", "all" (the program's five), or a bit word 0..127; false
// with the reason (the first unknown name).
bool ParseClassList(const std::string& list, std::int32_t& flags, std::string& why);

}  // namespace launcher
