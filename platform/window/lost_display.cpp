#include "platform/window/lost_display.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

std::function<int(const std::string&)> lost_display_action;

int OnLostDisplay(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  const int code = lost_display_action ? lost_display_action(name != nullptr ? name : "") : 1;
  // Not exit(): what Xlib and SDL would do on their way out needs the connection that is gone.
  std::_Exit(code);
}

}  // namespace

void EndOnLostDisplay(std::function<int(const std::string& display)> action) {
  lost_display_action = std::move(action);
  XSetIOErrorHandler(OnLostDisplay);
}

}  // namespace platform
