// tolvern-window: tolvern with the window front end built in, which tolvern starts for
// --window, so that a run in the terminal or headless loads none of SDL's libraries.
#pragma once

#include <string>

namespace launcher {

// Replaces this process by tolvern-window beside it, with the same arguments; returns only
// when that cannot be done, with the message.
std::string StartWindowProgram(char** argv);

}  // namespace launcher
