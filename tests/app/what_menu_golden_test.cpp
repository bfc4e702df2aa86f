// The program's own menu tree, as its start-up builds it, held against its screen dump and
// picture (tests/screen/golden/menu_program_what.*) and the README's picture of the "Что" menu.
// TOLVERN_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/status_line.h"
#include "app/system_units.h"
#include "base/cp866.h"
#include "tests/common/golden_screen.h"
#include "tests/common/menus_fixture.h"
#include "tests/common/system_test.h"

using namespace base;

namespace {

using namespace vantrel;

// Every unit's initialiser in order, the application's last, as the program runs them before
// it runs its menu bar.
class MenuGoldenFromStartUp : public menu_test::MenuScreen {
 protected:
  MenuGoldenFromStartUp() : MenuScreen(tolvern::SystemUnits()) {}

  void SetUp() override {
    MenuScreen::SetUp();
    platform::MachineConfig config;
    config.adapter = platform::Adapter::kVga;
    Boot(config);
    tolvern::StartAllUnits();
    SetErrorBox(false);
  }
};

// The "Что" menu open, its check boxes showing the start-up flags 5 (Латиница and Пробел on),
// over the background the library's other pictures share (its banner is theirs, not the
// program's) and a status line naming a file.
TEST_F(MenuGoldenFromStartUp, TheProgramsWhatMenu) {
  golden::PaintBackground();
  tolvern::App.Settings.SourceName = "C:\\DOS\\COMMAND.COM"_cp866;
  tolvern::RedrawStatusLine();
  ExpectNoError();

  const Menu& what = tolvern::App.WhatMenu;
  bool shown = false;
  LookBeforeEveryKey([this, &what, &shown] {
    if (!what.Win.IsOpen || shown) return;
    shown = true;
    EXPECT_EQ(Column(what.Win.X1 + 2, 4, 8), "●○●○○");
    EXPECT_EQ(Row(9, 11, 27), "╟───────────────╢");
    golden::ExpectDump(*machine_, "menu_program_what");
    golden::ExpectPng(*machine_, "menu_program_what");
    golden::ExpectDocsPicture(*machine_, "vantrel-menu.png");
  });
  Run(Menus.MainMenu, "<Right><Right><Enter><Down><Esc><End><Enter>");
  EXPECT_TRUE(shown);
  EXPECT_EQ(what.LastItem, 2);
  ExpectNoError();
}

}  // namespace
