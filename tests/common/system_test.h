// The base of the application's and the program's tests: every unit of the system, from the
// program's one ordered table (app/system_units.h), and the cells the program shows.
#pragma once

#include "app/program_display.h"
#include "app/system_units.h"
#include "tests/common/screen_test.h"

namespace test_support {

class SystemTest : public ScreenTest {
 protected:
  SystemTest() : ScreenTest(tolvern::SystemUnits(), tolvern::ShownGraphicsCell) {}
};

}  // namespace test_support
