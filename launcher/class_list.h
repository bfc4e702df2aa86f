// The character classes of a scan as a command line names them: a comma list of class names,
// or the bit word of ScanSettings::ClassFlags.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {

// "latin,space", "all", or a bit word 0..31; false with the reason (the first unknown name).
bool ParseClassList(const std::string& list, std::int32_t& flags, std::string& why);

}  // namespace launcher
