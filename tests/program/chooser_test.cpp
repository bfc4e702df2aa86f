// The file chooser of the built tolvern over drives mounted on scratch directories: the order
// the DOS names come in, scrolling, going in and out of directories, the drive prompt, and the
// current directory it leaves for the report.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/program/chooser_screen.h"
#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

std::string Numbered(const std::string& stem, int i) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", i);
  return stem + digits;
}

class Chooser : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    fs::create_directory(d_);
  }
  // Runs with D: mounted as well.
  TolvernRun RunWithD(const std::string& keys) {
    return Run(keys, {"--mount", "D=" + d_.string()});
  }

  fs::path d_ = scratch_.path() / "d";
};

TEST_F(Chooser, ListsParentThenDirectoriesThenFilesEachInByteOrder) {
  for (const char* dir : {"sub/beta", "sub/Alpha", "sub/_under", "sub/1dir", "sub/Long Directory"})
    fs::create_directories(c_ / dir);
  for (const char* file : {"zed.txt", "Mixed.Txt", "a.bin", "a long file name.dat", "B.BIN"})
    Put(fs::path("sub") / file, "x");
  Put(".hidden", "x");  // hidden entries are listed too, under an alias: no 8.3 name

  const TolvernRun root = Run(kFromFile);
  EXPECT_EQ(Listing(Screen(root.dump)), (std::vector<std::string>{"SUB", "hidden~1"}));
  EXPECT_EQ(HighlightedRow(Screen(root.dump)), kListTop);

  // Directories as DOS names them, files in lower case; aliases for the names that do not
  // fit 8.3.
  const TolvernRun sub = Run(kFromFile + "<Enter>");
  EXPECT_EQ(Listing(Screen(sub.dump)),
            (std::vector<std::string>{"..", "1DIR", "ALPHA", "BETA", "LONGDI~1", "_UNDER", "a.bin",
                                      "alongf~1.dat", "b.bin", "mixed.txt", "zed.txt"}));
  EXPECT_EQ(HighlightedRow(Screen(sub.dump)), kListTop);
}

TEST_F(Chooser, ScrollsOneRowPastTheLastAndTheFirstRow) {
  for (int i = 1; i <= 30; ++i) Put(fs::path("many") / (Numbered("f", i) + ".bin"), "x");
  struct Case {
    std::string keys;  // in C:\MANY: "..", then f01.bin ... f30.bin
    std::string top;   // the entry on the first row
    int highlighted;   // its row
  };
  const Case cases[] = {
      {"", "..", 4},
      {Repeat("<Down>", 22), "..", 26},
      {Repeat("<Down>", 23), "f01.bin", 26},
      {Repeat("<Down>", 24), "f02.bin", 26},
      {Repeat("<Down>", 40), "f08.bin", 26},  // the last entry stops it
      {Repeat("<Down>", 24) + Repeat("<Up>", 22), "f02.bin", 4},
      {Repeat("<Down>", 24) + Repeat("<Up>", 23), "f01.bin", 4},
      {Repeat("<Down>", 24) + Repeat("<Up>", 40), "..", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = Run(kFromFile + "<Enter>" + c.keys);
    const Screen s(run.dump);
    const std::vector<std::string> rows = Listing(s);
    ASSERT_EQ(rows.size(), 23u);
    EXPECT_EQ(rows.front(), c.top);
    EXPECT_EQ(HighlightedRow(s), c.highlighted);
  }
  // Picking the entry highlighted after scrolling.
  const TolvernRun picked = Run(kFromFile + "<Enter>" + Repeat("<Down>", 27) + "<Enter>");
  EXPECT_EQ(U(Screen(picked.dump).Row(30)), U(" Файл: C:\\MANY\\F27.BIN"_cp866));
}

TEST_F(Chooser, GoingUpHighlightsTheDirectoryJustLeft) {
  fs::create_directories(c_ / "alpha");
  fs::create_directories(c_ / "sub" / "inner");
  fs::create_directories(c_ / "sub" / "outer");
  for (int i = 1; i <= 30; ++i) fs::create_directories(c_ / "deep" / Numbered("d", i));
  struct Case {
    std::string keys;
    std::string highlighted;
    int row;
  };
  const Case cases[] = {
      // C:\ lists ALPHA, DEEP, SUB.
      {"<Down><Down><Enter><Enter>", "SUB", 6},
      {"<Down><Down><Enter><Down><Enter><Enter>", "INNER", 5},
      {"<Down><Down><Enter><Down><Down><Enter><Enter><Up><Up><Enter>", "SUB", 6},
      // D27 lies below the last row: the list is scrolled so that it stands on it.
      {"<Down><Enter>" + Repeat("<Down>", 27) + "<Enter><Enter>", "D27", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = Run(kFromFile + c.keys);
    const Screen s(run.dump);
    ASSERT_EQ(HighlightedRow(s), c.row);
    EXPECT_EQ(Listing(s)[static_cast<std::size_t>(c.row - kListTop)], c.highlighted);
  }
}

TEST_F(Chooser, SpaceAsksForADriveAndOnlyALetterOfAMountedOneChangesIt) {
  fs::create_directory(c_ / "cdir");
  Put("c.txt", "c");
  fs::create_directory(d_ / "ddir");
  test_support::WriteHostFile(d_ / "dfile.dat", "d");
  const std::vector<std::string> c_listing = {"CDIR", "c.txt"};
  const std::vector<std::string> d_listing = {"DDIR", "dfile.dat"};

  const Screen prompt(RunWithD(kFromFile + "<Space>").dump);
  EXPECT_EQ(U(prompt.Cells(20, 4, 15)), " Укажите диск, ");
  EXPECT_EQ(U(prompt.Cells(20, 5, 15)), " нажав  нужную ");
  EXPECT_EQ(U(prompt.Cells(20, 6, 15)), "    букву:     ");
  EXPECT_TRUE(prompt.AllAttr(20, 4, 34, 6, 31));

  struct Case {
    std::string keys;
    std::vector<std::string> listing;
  };
  const Case cases[] = {
      {"<Space>d", d_listing},
      {"<Space>D", d_listing},
      {"<Space>d<Space>c", c_listing},
      {"<Space>q", c_listing},  // no drive Q:
      {"<Space>7", c_listing},  // not a letter
      {"<Space><Esc>", c_listing},
      {"<Space>d<Enter><Space>d", d_listing},  // a drive letter goes to its root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = RunWithD(kFromFile + c.keys);
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
    const Screen s(run.dump);
    EXPECT_EQ(Listing(s), c.listing);
    // The listing read again: the prompt gone, the title back.
    EXPECT_EQ(U(s.Cells(24, 3, 6)), " Файл ");
  }

  const TolvernRun picked = RunWithD(kFromFile + "<Space>d<Down><Enter>");
  EXPECT_EQ(U(Screen(picked.dump).Row(30)), U(" Файл: D:\\DFILE.DAT"_cp866));
}

TEST_F(Chooser, TheDirectoryLeftIsWhereTheReportGoes) {
  Put("sub/data.txt", "first line\nsecond line\n");
  fs::create_directory(d_ / "out");

  // Into C:\SUB and out with Esc: no source, and yet the report is made (empty) in C:\SUB.
  const TolvernRun esc = RunWithD(kFromFile + "<Enter><Esc><Esc>" + kRun + "x");
  EXPECT_EQ(esc.exit_code, kExitKeysUsedUp);
  EXPECT_TRUE(fs::exists(c_ / "sub" / "TOLVERN.REP"));
  EXPECT_EQ(Get("sub/TOLVERN.REP"), "");
  EXPECT_FALSE(fs::exists(c_ / "TOLVERN.REP"));

  // The chooser opens where it was left.
  const TolvernRun again = RunWithD(kFromFile + "<Enter><Esc><Esc>" + kFromFile);
  EXPECT_EQ(Listing(Screen(again.dump)),
            (std::vector<std::string>{"..", "data.txt", "tolvern.rep"}));

  // A file picked in C:\SUB, then D:\OUT visited: the report of C:\SUB\DATA.TXT lands on D:.
  const TolvernRun moved = RunWithD(kFromFile + "<Enter><Down><Enter><Esc>" + kFromFile +
                                    "<Space>d<Enter><Esc><Esc>" + kRun + kExit);
  EXPECT_EQ(moved.exit_code, kExitDone);
  EXPECT_EQ(
      test_support::ReadHostFile(d_ / "out" / "TOLVERN.REP"),
      ("Поиск по файлу C:\\SUB\\DATA.TXT"_cp866).str() + "\r\n\r\nfirst line\r\nsecond line\r\n");
}

}  // namespace
}  // namespace program_test
