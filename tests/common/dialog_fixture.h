// The program's screen as the start-up leaves it, for the application's dialogs: the screen of
// key_by_key_fixture.h with every unit of the system, dressed by the application's own start-up
// (its MainWindow style, the background, its status line).
#pragma once

#include "app/start_up.h"
#include "app/status_line.h"
#include "app/system_units.h"
#include "tests/common/golden_screen.h"
#include "tests/common/key_by_key_fixture.h"

namespace dialog_test {

class DialogScreen : public KeyByKeyScreen {
 protected:
  DialogScreen() : KeyByKeyScreen(tolvern::SystemUnits()) {}

  void DressTheScreen() override {
    tolvern::StyleMainWindow();
    golden::PaintBackground();
    tolvern::RedrawStatusLine();
  }
};

}  // namespace dialog_test
