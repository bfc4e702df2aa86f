// The base of the application's and the program's tests: every unit of the system, from the
// program's one ordered table (app/system_units.h).
#pragma once

#include "app/system_units.h"
#include "tests/common/screen_test.h"

namespace test_support {

class SystemTest : public ScreenTest {
 protected:
  SystemTest() : ScreenTest(tolvern::SystemUnits()) {}
};

}  // namespace test_support
