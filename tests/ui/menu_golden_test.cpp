// Menu trees over the program's background, driven by key scripts and held against screen dumps
// at several steps (tests/screen/golden/menu_*.txt); the program's own tree is the
// application's (tests/app/what_menu_golden_test.cpp). TOLVERN_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/cp866.h"
#include "screen/lines.h"
#include "support/strings.h"
#include "tests/common/golden_screen.h"
#include "tests/common/menus_fixture.h"
#include "ui/scroll_menu.h"

using namespace base;

namespace menu_test {
namespace {

using namespace vantrel;
using window_test::ScreenPicture;

void Nothing() {}

Text RecentFile(std::int16_t n) {
  static const char* const kNames[] = {"AUTOEXEC.BAT", "CONFIG.SYS", "COMMAND.COM", "README.TXT",
                                       "TOLVERN.REP",  "GAME.EXE",   "NOTES.DOC",   "IO.SYS"};
  return "C:\\"_cp866 + Text::FromBytes(kNames[(n - 1) % 8]);
}

class MenuGolden : public MenuScreen {
 protected:
  // Dumps the screen under `name` when key number k (from 1) is about to be read.
  void DumpAtKeys(std::map<int, std::string> names) {
    names_ = std::move(names);
    LookBeforeEveryKey([this] {
      const auto it = names_.find(++keys_read_);
      if (it == names_.end()) return;
      golden::ExpectDump(*machine_, it->second);
      EXPECT_TRUE(PixelsMatchCells()) << it->second;
    });
  }
  std::map<int, std::string> names_;
  int keys_read_ = 0;
};

// A bar with two pull-downs, one holding a scroll list, the other check boxes and a separator.
TEST_F(MenuGolden, ASmallMenuTreeStepByStep) {
  golden::PaintBackground();
  const ScreenPicture background = Picture();

  ScrollList recent;
  InitScrollList(recent);
  SetWindowTitle(" Недавние "_cp866, Text{}, 0, window_test::kHouseTitleAttr, recent.Win);
  SetWindowRect(20, 8, 37, 11, recent.Win);
  recent.ItemCount = 8;
  recent.GetItem = RecentFile;

  Menu file, classes;
  BuildPullDown(
      file, 3,
      [&recent](Menu& m) {
        AddAction(m, "Открыть..."_cp866, Nothing);
        AddLine(m, HSingleInDouble);
        AddSubmenu(m, "Недавние"_cp866, recent.Win);
      },
      3, 4);
  InitMenu(classes);
  SetCheckMarks(classes, 0xFE, 0xF8, 2, 0);
  classes.CheckValue = 5;
  SetMenuVars(classes, 4);
  AddCheck(classes, "   Латиница"_cp866, 1);
  AddCheck(classes, "   Кириллица"_cp866, 2);
  AddLine(classes, HSingleInDouble);
  AddCheck(classes, "   Пробел"_cp866, 4);
  PlaceMenu(classes, 11, 4);

  Menu& bar = Menus.MainMenu;
  bar.Orientation = 0;
  SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, bar.Win);
  SetMenuVars(bar, 3);
  AddSubmenu(bar, " Файл "_cp866, file.Win);
  AddSubmenu(bar, " Классы "_cp866, classes.Win);
  AddExit(bar, " Выход "_cp866);
  PlaceMenu(bar, 1, 1);
  bar.EscCloses = 0;
  bar.ArrowsStay = 1;
  ExpectNoError();

  // Keys:    1 Enter: "Файл" opens   2 Down   3 Enter: the list opens   4-7 Down (scrolls)
  //          8 Enter: the list closes on entry 5   9 Right: to "Классы"   10 Enter: it opens
  //          11 Enter: Латиница off   12 Down   13 Down (past the line)   14 Enter: Пробел off
  //          15 Esc   16 Right   17 Enter: exit
  DumpAtKeys({{1, "menu_tree_bar"},
              {2, "menu_tree_file"},
              {8, "menu_tree_list"},
              {9, "menu_tree_file_again"},
              {11, "menu_tree_classes"},
              {15, "menu_tree_classes_toggled"},
              {16, "menu_tree_bar_on_classes"}});
  Run(bar,
      "<Enter><Down><Enter><Down><Down><Down><Down><Enter><Right><Enter><Enter><Down><Down>"
      "<Enter><Esc><Right><Enter>");
  ExpectNoError();
  EXPECT_EQ(keys_read_, 17);
  EXPECT_EQ(recent.Current, 5);
  EXPECT_EQ(recent.Top, 2);
  EXPECT_EQ(classes.CheckValue, 0u);
  EXPECT_EQ(classes.LastItem, 4);
  EXPECT_EQ(bar.Cursor, 3);
  EXPECT_TRUE(Picture() == background);
}

}  // namespace
}  // namespace menu_test
