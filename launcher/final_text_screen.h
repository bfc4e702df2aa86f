// What a DOS user sees after the program ends in a text mode (a fatal message, "^C"), for the
// host terminal once its own screen is back.
#pragma once

#include <string>

namespace platform {
class Machine;
}

namespace launcher {

// The text screen's rows down to the last one holding something, in UTF-8, trailing spaces
// cut, each ending in a line end; empty in a graphics mode.
std::string FinalTextScreen(platform::Machine& machine);

}  // namespace launcher
