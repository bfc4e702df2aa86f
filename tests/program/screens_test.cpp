// The built tolvern's whole screens: the one it starts with, the one it leaves, the "Что" menu
// with its check boxes, and the About box. Golden dumps live in tests/program/golden/
// (TOLVERN_UPDATE_GOLDEN=1 writes them anew; review the diff).
#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

TEST(ProgramScreens, StartUpScreen) {
  test_support::ScratchDir cwd("start");
  const TolvernRun run = RunTolvern({}, cwd.path());
  EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
  EXPECT_EQ(run.errors, "");
  ExpectGoldenDump(run.dump, "start_up");

  const Screen s(run.dump);
  ASSERT_EQ(s.mode(), "mode 0x12 80x30");
  // The bar's first item highlighted, the shade with its lines under the bar and above the
  // status line, which is blank.
  EXPECT_EQ(s.Attr(3, 1), 31);
  EXPECT_EQ(s.Lines(1, 2), '^');
  EXPECT_EQ(s.Lines(80, 29), '_');
  EXPECT_EQ(s.Cells(49, 1, 9), Text{} + 0xB3 + " Tolvern"_cp866);
  EXPECT_EQ(U(s.Row(30)), "");
  EXPECT_TRUE(s.AllAttr(1, 30, 80, 30, 112));
}

TEST(ProgramScreens, ExitLeavesTheTextModeWithCode0) {
  test_support::ScratchDir cwd("exit");
  // " Выход " reached every way the bar allows, also after other commands have run.
  const std::string scripts[] = {
      "<Left><Enter>",      Repeat("<Right>", 5) + "<Enter>", "<End><Enter>",
      kAbout + "x" + kExit, kWhat + "<Enter><Esc>" + kExit,   kReportName + "<Esc>" + kExit,
  };
  for (const std::string& keys : scripts) {
    SCOPED_TRACE(keys);
    const TolvernRun run = RunTolvern({"--keys", keys}, cwd.path());
    EXPECT_EQ(run.exit_code, kExitDone);
    EXPECT_EQ(run.errors, "");
    ExpectGoldenDump(run.dump, "exit");
    EXPECT_EQ(Screen(run.dump).mode(), "mode 0x03 80x25");
  }
}

// The check box marks of the "Что" menu, top to bottom, as the menu shows them.
std::string Marks(const Screen& s) {
  std::string marks;
  for (int y = 4; y <= 8; ++y) {
    const int code = s.Code(14, y);
    marks += code == 0xFE ? '+' : code == 0xF8 ? '-' : '?';
  }
  return marks;
}

TEST(ProgramScreens, WhatMenuMarksFollowTheClassesItToggles) {
  test_support::ScratchDir cwd("what");
  {
    const TolvernRun run = RunTolvern({"--keys", kWhat}, cwd.path());
    ExpectGoldenDump(run.dump, "what_menu");
  }
  struct Case {
    std::string keys;
    std::string marks;  // Латиница, Кириллица, Пробел, Цифры, punctuation
  };
  const Case cases[] = {
      {kWhat, "+-+--"},  // Latin and space at start
      {kWhat + "<Enter>", "--+--"},
      {kWhat + "<Down><Enter>", "+++--"},
      {kWhat + "<Down><Down><Enter>", "+----"},
      {kWhat + "<Down><Down><Down><Enter>", "+-++-"},
      {kWhat + "<Down><Down><Down><Down><Enter>", "+-+-+"},
      {kWhat + "<Enter><Enter>", "+-+--"},  // twice is back
      // Every box on, and the marks kept when the menu is closed and opened again.
      {kWhat + "<Down><Enter><Down><Down><Enter><Down><Enter><Esc><Esc>" + kWhat, "+++++"},
      // Up from the first item wraps to the last, and the separator is passed over.
      {kWhat + "<Up><Up><Enter>", "+-+-+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = RunTolvern({"--keys", c.keys}, cwd.path());
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
    EXPECT_EQ(Marks(Screen(run.dump)), c.marks);
  }
}

TEST(ProgramScreens, AboutBoxClosesOnAnyKeyAndPutsTheScreenBack) {
  test_support::ScratchDir cwd("about");
  const TolvernRun about = RunTolvern({"--keys", "<Enter>"}, cwd.path());
  EXPECT_EQ(about.exit_code, kExitKeysUsedUp);
  ExpectGoldenDump(about.dump, "about_box");
  const Screen s(about.dump);
  EXPECT_EQ(U(s.Cells(34, 12, 13)), "T O L V E R N");
  for (int x = 34; x <= 46; ++x) EXPECT_EQ(s.Lines(x, 12), '_') << x;

  const TolvernRun start = RunTolvern({}, cwd.path());
  for (const std::string key : {"x", "<Esc>", "<Enter>", "<F1>", "<Space>"}) {
    SCOPED_TRACE(key);
    const TolvernRun after = RunTolvern({"--keys", "<Enter>" + key}, cwd.path());
    EXPECT_EQ(after.exit_code, kExitKeysUsedUp);
    EXPECT_TRUE(after.dump == start.dump) << "the screen after the box differs";
  }
}

}  // namespace
}  // namespace program_test
