// The base of the interaction layer's tests: the units of support, screen and ui, so that the
// keyboard reads keys and a failure shows the error box.
#pragma once

#include <span>
#include <vector>

#include "tests/common/screen_test.h"
#include "ui/ui_units.h"

namespace test_support {

// The units of the interaction layer and below, in start-up order.
inline std::span<const vantrel::Unit> UiLayerUnits() {
  static const std::vector<vantrel::Unit> units = vantrel::InStartUpOrder(
      {vantrel::SupportUnits(), vantrel::ScreenUnits(), vantrel::UiUnits()});
  return units;
}

class UiTest : public ScreenTest {
 protected:
  UiTest() : ScreenTest(UiLayerUnits()) {}
};

// The library started up to the error registry on the 80x25 text screen, the error box on: a
// failure shows the box and ends the program once Enter is typed (ExitCodeOf tells the code;
// with no key left the machine stops with 3 instead).
class EndingMachine : public UiTest {
 protected:
  EndingMachine() {
    Boot();
    StartUpTo(vantrel::InitErrorRegistry);
  }
};

}  // namespace test_support
