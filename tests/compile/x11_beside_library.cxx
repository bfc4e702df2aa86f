// Compiled by the build's tests: X11's headers first, then every public header of the system
// (base, the library, the engine, the application: library_headers.h, which the build writes),
// so that none of their names meets X11's global ones (Window, KeyCode, ...) or its macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "library_headers.h"

int main() {
  return 0;
}
