// The dialogs reached through the menus of the built tolvern: their keys and limits, and what
// they leave behind for the next command (a value shown again, the report where its name says).
#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

// The minimum length shown in its dialog (screen columns 45 and 46 of row 10).
std::string ShownMinimum(const TolvernRun& run) {
  return U(Screen(run.dump).Cells(45, 10, 2));
}

TEST(MinimumLengthDialog, ArrowsAndSignsStopAtTheLimitsAndTheValueStays) {
  test_support::ScratchDir cwd("min");
  struct Case {
    std::string keys;  // typed in the dialog
    std::string shown;
  };
  const Case cases[] = {
      {"", "5 "},
      {"<Left><Left>", "3 "},
      {"<Left><Left><Left><Left>", "3 "},  // 3 is the least
      {"---", "3 "},
      {"+++++", "10"},
      {"+++++-", "9 "},  // no stale second digit
      {"<Right><Right><Right>", "8 "},
      {Repeat("+", 64), "69"},
      {Repeat("+", 65), "70"},
      {Repeat("<Right>", 80), "70"},  // 70 is the most
      {Repeat("+", 80) + "-", "69"},
      // Any other key closes the dialog and keeps the value (Esc too); it opens with it again.
      {"+++<Esc><Esc>" + kMinLength, "8 "},
      {"---<Enter><Esc>" + kMinLength + "+", "4 "},
      {"+x<Esc><Esc>" + kMinLength, "6 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = RunTolvern({"--keys", kMinLength + c.keys}, cwd.path());
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
    EXPECT_EQ(ShownMinimum(run), c.shown);
    EXPECT_EQ(Screen(run.dump).Attr(45, 10), 31);
  }
}

class ReportNameRun : public DriveTest {};

TEST_F(ReportNameRun, TheRunWritesWhereTheDialogNamed) {
  Put("data.txt", "alpha beta\r\ngamma\r\n");
  const std::string pick = kFromFile + "<Down><Enter><Esc>";  // the chooser lists SUB first
  fs::create_directory(c_ / "sub");
  struct Case {
    std::string name_keys;  // typed in the report name dialog
    fs::path report;        // where the report lands, under c/
  };
  const Case cases[] = {
      // Typed in Cyrillic: the host file gets the name in UTF-8, upper-cased as DOS creates it.
      {"отчет.txt<Enter>", "ОТЧЕТ.TXT"},
      {"<End><Bksp><Bksp><Bksp>TXT<Enter>", "TOLVERN.TXT"},  // the name edited, not replaced
      {"sub\\out.rep<Enter>", "sub/OUT.REP"},
      {"C:\\SUB\\..\\FULL.REP<Enter>", "FULL.REP"},
      {"other.rep<Esc>", "TOLVERN.REP"},  // Esc keeps the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_keys);
    const TolvernRun run = Run(pick + kReportName + c.name_keys + kRun + kExit);
    EXPECT_EQ(run.exit_code, kExitDone);
    ASSERT_TRUE(fs::exists(c_ / c.report));
    EXPECT_EQ(Get(c.report),
              ("Поиск по файлу C:\\DATA.TXT"_cp866).str() + "\r\n\r\nalpha beta\r\ngamma\r\n");
    fs::remove(c_ / c.report);
  }
  EXPECT_FALSE(fs::exists(c_ / "OTHER.REP"));
}

TEST(ReportNameDialog, ShowsTheNameTypedInCyrillic) {
  test_support::ScratchDir cwd("name");
  const TolvernRun start = RunTolvern({"--keys", kReportName}, cwd.path());
  const Screen before(start.dump);
  const int x = before.Find("TOLVERN.REP"_cp866, 4);
  ASSERT_GT(x, 0);

  const TolvernRun typed = RunTolvern({"--keys", kReportName + "Отчёт за май.rep"}, cwd.path());
  const Screen after(typed.dump);
  // The first key typed replaces the proposed name.
  EXPECT_EQ(after.Cells(x, 4, 17), "Отчёт за май.rep "_cp866);
  EXPECT_EQ(after.Attr(x, 4), 112);
}

// The memory range dialog: the two numbers (screen columns 23-26 and 31-34 of row 7), the
// current digit underlined with the arrow under it on row 8.
struct RangeShown {
  std::string first, last;
  int cursor_column = 0;  // where the arrow stands
};

RangeShown ShownRange(const Screen& s) {
  RangeShown r{U(s.Cells(23, 7, 4)), U(s.Cells(31, 7, 4)), 0};
  for (int x = 23; x <= 34; ++x)
    if (s.Code(x, 8) == 0x18) r.cursor_column = x;
  if (r.cursor_column != 0) {
    EXPECT_EQ(s.Lines(r.cursor_column, 7), '_');
    EXPECT_EQ(s.Lines(r.cursor_column, 8), '^');
  }
  return r;
}

TEST(MemoryRangeDialog, DigitsAreInsertedAndTheFirstMayNotExceedTheLast) {
  test_support::ScratchDir cwd("range");
  struct Case {
    std::string keys;  // typed in the dialog
    RangeShown shown;
  };
  const Case cases[] = {
      {"", {"0000", "0000", 23}},
      {"1234", {"1234", "0000", 31}},
      {"1234<Home><Right>A", {"1A23", "0000", 25}},  // inserted: the last digit falls off
      {"<Right><Right>77", {"0077", "0000", 31}},
      {"<End>5", {"0000", "0005", 34}},  // the cursor stays on the last place
      {"<End>56", {"0000", "0006", 34}},
      {"b800bfff", {"B800", "BFFF", 34}},                    // lower case is read as upper case
      {"<Right>g<Left><Left><Left>", {"0000", "0000", 23}},  // no other key types; Left stops
      {"12345678<Left><Left><Left><Left><Left>", {"1234", "5678", 25}},
      // Enter with first > last: refused, the cursor back on the first digit, the values kept.
      {"A000<Enter>", {"A000", "0000", 23}},
      {"A0009FFF<Enter>", {"A000", "9FFF", 23}},
      {"A0009FFF<Enter><End><Left><Left>A", {"A000", "9AFF", 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = RunTolvern({"--keys", kFromMemory + c.keys}, cwd.path());
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
    const Screen s(run.dump);
    ASSERT_EQ(U(s.Cells(22, 5, 6)), "Старт.");
    const RangeShown shown = ShownRange(s);
    EXPECT_EQ(shown.first, c.shown.first);
    EXPECT_EQ(shown.last, c.shown.last);
    EXPECT_EQ(shown.cursor_column, c.shown.cursor_column);
  }
}

TEST(MemoryRangeDialog, AnAcceptedRangeOpensTheDialogAgainWithItsValues) {
  test_support::ScratchDir cwd("again");
  // Refused first, then the last number typed again from its first place.
  const TolvernRun run =
      RunTolvern({"--keys", kFromMemory + "A0009FFF<Enter><Right><Right><Right><Right>AFFF<Enter>" +
                                "<Esc>" + kFromMemory},
                 cwd.path());
  const RangeShown shown = ShownRange(Screen(run.dump));
  EXPECT_EQ(shown.first, "A000");
  EXPECT_EQ(shown.last, "AFFF");
  EXPECT_EQ(shown.cursor_column, 23);
}

}  // namespace
}  // namespace program_test
