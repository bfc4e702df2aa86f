// How both programs end with a message on standard error: "tolvern-scan: message", and for bad
// options the way to their help.
#pragma once

#include <string>
#include <string_view>

namespace launcher {

// Messages name what the user gave: they are shown as text (launcher/terminal_text.h), so that
// no name can work the terminal.
void ShowBadOptions(std::string_view program, const std::string& message);
void ShowFailure(std::string_view program, const std::string& message);
// Something the user may want to know that is no failure, in the same form.
void ShowNotice(std::string_view program, const std::string& message);

}  // namespace launcher
