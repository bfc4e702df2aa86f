#include "screen/screen_units.h"

#include "screen/detection.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "screen/windows.h"

namespace vantrel {

namespace {

// The state stack starts before the screen API, which saves its state on it; the error
// registry (support, place 80) comes between the lines and the adapter detection.
constexpr Unit kScreenUnits[] = {
    {"screen-state stack", 50, InitStateStack, ResetStateStack},
    {"screen API", 60, InitScreenApi, ResetScreenApi},
    {"lines", 70, nullptr, ResetLines},
    {"adapter detection", 90, InitDetection, ResetDetection},
    {"VGA driver", 100, InitVgaDriver, ResetVgaDriver},
    {"windows", 110, InitWindows, ResetWindows},
};

}  // namespace

std::span<const Unit> ScreenUnits() {
  return kScreenUnits;
}

}  // namespace vantrel
