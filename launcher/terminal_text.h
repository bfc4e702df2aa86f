// Text from outside (arguments, file names, key scripts) in the programs' messages: shown on a
// terminal as text, never read by it as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace launcher {

// `text` with every control character shown as '?', as a report's header shows it: the C0
// codes (line ends and tabs too), DEL, the C1 range U+0080-U+009F, and each byte that is not
// part of valid UTF-8 (overlong forms and surrogates included). The rest of valid UTF-8
// stays as it is.
std::string ShownOnTerminal(std::string_view text);

// MachineConfig::error_output for the programs: the line on standard error, its text shown as
// ShownOnTerminal gives it and its line end kept.
void WriteHostErrorLine(std::string_view line);

}  // namespace launcher
