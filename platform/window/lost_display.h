// The X server going away under the window (it ended, its connection broke): Xlib would say so in
// its own words and end the process with 1, in the middle of whatever the program was doing.
// Taken over, the launcher's action says it in the program's words and gives the exit code.
#pragma once

#include <functional>
#include <string>

namespace platform {

// From now on a lost X display calls `action` with the display's name; the process then ends
// at once with the code it returns (Xlib allows nothing else: the connection is gone). Only
// the window's library sees X, so only it can take this over.
void EndOnLostDisplay(std::function<int(const std::string& display)> action);

}  // namespace platform
