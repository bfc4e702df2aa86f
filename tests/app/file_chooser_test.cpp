// The file chooser, driven by keys typed on a machine whose drives C: and D: are scratch
// directories. A run whose keys are used up stops at the next key read (exit code 3) with the
// chooser still on the screen, which is how its screens are looked at. The golden screens live
// in tests/app/golden/chooser/; TOLVERN_UPDATE_GOLDEN=1 writes them anew.
#include "app/file_chooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/start_up.h"
#include "app/status_line.h"
#include "base/cp866.h"
#include "platform/dos/file_system.h"
#include "platform/services.h"
#include "platform/video/screen_dump.h"
#include "support/strings.h"
#include "tests/common/golden_files.h"
#include "tests/common/golden_screen.h"
#include "tests/common/host_files.h"
#include "tests/common/system_test.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace {

using namespace tolvern;
using namespace vantrel;

namespace fs = std::filesystem;

using test_support::U;

constexpr int kExitDone = 0;
constexpr int kExitKeysUsedUp = platform::kExitNoMoreKeys;

std::string Keys(const std::string& key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// "f0000.txt", "f0001.txt", ...
std::string Numbered(const std::string& stem, int i, int digits, const std::string& ext) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, i);
  return stem + buffer + ext;
}

class ChooserTest : public vga_test::VgaScreen {
 protected:
  ChooserTest() : VgaScreen(tolvern::SystemUnits()) {}

  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    fs::create_directory(c_);
    fs::create_directory(d_);
  }

  // Host entries on drive C: (or D:).
  void File(const std::string& rel, const fs::path& root) {
    fs::create_directories((root / rel).parent_path());
    test_support::WriteHostFile(root / rel, "x");
  }
  void File(const std::string& rel) { File(rel, c_); }
  void Dir(const std::string& rel, const fs::path& root) { fs::create_directories(root / rel); }
  void Dir(const std::string& rel) { Dir(rel, c_); }

  // The program as far as the main menu would be: the library started, the window template
  // styled, the background painted and the status line drawn; C: current, in `start`.
  void Begin(const std::string& start = "") {
    platform::MachineConfig config;
    config.mounts = {{'C', c_}, {'D', d_}};
    config.start_dir = c_ / start;
    Start(config);
    InitWindows();
    SetErrorBox(false);
    StyleMainWindow();
    golden::PaintBackground();
    RedrawStatusLine();
  }

  // Types the keys and runs the menu command until it returns or the keys are used up.
  int Run(const std::string& keys) {
    TypeKeys(keys);
    return ExitCodeOf(ChooseFileCommand);
  }

  // The listing on the window's rows, trimmed, up to the first row without an entry.
  static std::vector<std::string> Listed() {
    std::vector<std::string> rows;
    for (int y = 4; y <= 26; ++y) {
      const std::string row = U(TrimBlanks(ScreenText(20, 34, y)));
      if (row.empty()) break;
      rows.push_back(row);
    }
    return rows;
  }
  // The row (1..23) drawn in the selected colour, 0 when none.
  static int SelectedRow() {
    int found = 0;
    for (int y = 4; y <= 26; ++y)
      if (CellAt(20, y).Attribute == 31 && CellAt(34, y).Attribute == 31) found = y - 3;
    return found;
  }
  static std::string SelectedText() {
    const int row = SelectedRow();
    return row == 0 ? std::string() : U(TrimBlanks(ScreenText(20, 34, row + 3)));
  }

  static Text ScreenText(int x1, int x2, int y) {
    Text t;
    for (int x = x1; x <= x2; ++x) t.push_back(CellAt(x, y).Character);
    return t;
  }
  static const ShadowCell& CellAt(int x, int y) { return Vga.ShadowCells[x - 1][y - 1]; }

  static std::string CurrentDir() { return U(CurrentDirText()); }

  void ExpectGolden(const std::string& name) {
    const std::string dump = golden::Dump(*machine_);
    EXPECT_TRUE(test_support::MatchesGoldenText(
        test_support::SourcePath("tests/app/golden/chooser") / (name + ".txt"), dump));
  }

  // One scratch directory holds both drives: tests elsewhere count what the host's temporary
  // directory holds.
  test_support::ScratchDir scratch_{"chooser"};
  fs::path c_ = scratch_.path() / "c";
  fs::path d_ = scratch_.path() / "d";
};

// ---------------------------------------------------------------------------------------------
// The order of the listing

TEST_F(ChooserTest, ListsDirectoriesFirstThenFilesEachInByteOrderOfTheirTexts) {
  struct Case {
    const char* name;
    std::vector<std::string> dirs, files;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"'..' after names below the full stop, before letters and digits",
       {"alpha", "1st", "$cash", "-dash"},
       {},
       {"$CASH", "-DASH", "..", "1ST", "ALPHA"}},
      {"all directories before all files",
       {"zed", "mid"},
       {"a.txt", "0.bin", "zzz"},
       {"..", "MID", "ZED", "0.bin", "a.txt", "zzz"}},
      {"byte order of the shown texts: upper-case directories, lower-case files",
       {"_x", "zed", "ab", "a.b", "a"},
       {"_x.txt", "b.c", "B", "A1.TXT", "a.txt"},
       {"..", "A", "A.B", "AB", "ZED", "_X", "_x.txt", "a.txt", "a1.txt", "b", "b.c"}},
      {"hidden entries are listed under their aliases",
       {".cache", "plain"},
       {".hidden", "seen.txt"},
       {"..", "CACHE~1", "PLAIN", "hidden~1", "seen.txt"}},
      {"Cyrillic names after the Latin ones; Ё has no lower case",
       {"ёлка", "дом"},
       {"яблоко.txt", "ёж.txt", "zoo.txt"},
       {"..", "ДОМ", "ЁЛКА", "zoo.txt", "яблоко.txt", "Ёж.txt"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string start = "case" + std::to_string(++k);
    for (const std::string& d : c.dirs) Dir(start + "/" + d);
    for (const std::string& f : c.files) File(start + "/" + f);
    Begin(start);
    EXPECT_EQ(Run(""), kExitKeysUsedUp) << c.name;
    EXPECT_EQ(Listed(), c.listed) << c.name;
    EXPECT_EQ(SelectedRow(), 1) << c.name;
    ExpectNoError();
  }
}

TEST_F(ChooserTest, SortsFiftyThousandEntriesInTheListsOrderQuickly) {
  // Every file before every directory, each group backwards: the worst case of the exchange
  // sort, which takes about n * n steps.
  constexpr int kEntries = 50000;
  std::vector<ChooserEntry> list;
  for (int i = kEntries - 1; i >= 0; --i) {
    ChooserEntry e;
    const bool directory = i % 2 == 1;
    const std::string name = Numbered(directory ? "D" : "f", i / 2, 5, "");
    for (std::size_t j = 0; j < kChooserTextLength; ++j)
      e.text[j] = j < name.size() ? static_cast<std::uint8_t>(name[j]) : ' ';
    e.attributes = directory ? platform::kAttrDirectory : platform::kAttrArchive;
    list.push_back(e);
  }
  std::stable_partition(list.begin(), list.end(),
                        [](const ChooserEntry& e) { return !e.IsDirectory(); });

  const auto began = std::chrono::steady_clock::now();
  SortChooserList(list);
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_LT(took, std::chrono::seconds(1));

  ASSERT_EQ(list.size(), std::size_t{kEntries});
  for (std::size_t j = 0; j < list.size(); ++j) {
    const bool directory = j < kEntries / 2;
    ASSERT_EQ(list[j].IsDirectory(), directory) << j;
    const std::size_t i = directory ? j : j - kEntries / 2;
    ASSERT_EQ(U(TrimBlanks(list[j].Shown())),
              Numbered(directory ? "D" : "f", static_cast<int>(i), 5, ""))
        << j;
  }
}

TEST_F(ChooserTest, ADirectoryOfTwentyThousandEntriesIsReadWhole) {
  constexpr int kFiles = 19000;
  constexpr int kDirs = 1000;
  for (int i = 0; i < kFiles; ++i)
    test_support::WriteHostFile(c_ / Numbered("a", i, 5, ".txt"), "");
  for (int i = 0; i < kDirs; ++i) fs::create_directory(c_ / Numbered("z", i, 4, ""));
  Begin();
  const auto began = std::chrono::steady_clock::now();
  const std::vector<ChooserEntry> list = ReadChooserList();
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_LT(took, std::chrono::seconds(5));
  ASSERT_EQ(list.size(), std::size_t{kFiles + kDirs});
  EXPECT_EQ(U(TrimBlanks(list.front().Shown())), "Z0000");
  EXPECT_EQ(U(TrimBlanks(list[kDirs - 1].Shown())), "Z0999");
  EXPECT_EQ(U(TrimBlanks(list[kDirs].Shown())), "a00000.txt");
  EXPECT_EQ(U(TrimBlanks(list.back().Shown())), "a18999.txt");
}

// ---------------------------------------------------------------------------------------------
// Moving through the list

TEST_F(ChooserTest, MoreThanAThousandEntriesAreAllListedAndTheLastCanBePicked) {
  constexpr int kFiles = 1010;
  for (int i = 0; i < kFiles; ++i) File(Numbered("f", i, 4, ".txt"));
  Begin();
  EXPECT_EQ(Run(Keys("<Down>", kFiles - 1)), kExitKeysUsedUp);
  EXPECT_EQ(SelectedRow(), 23);
  EXPECT_EQ(SelectedText(), "f1009.txt");
  EXPECT_EQ(Listed().front(), "f0987.txt");

  Begin();
  EXPECT_EQ(Run(Keys("<Down>", kFiles + 5) + "<Enter>"), kExitDone);
  EXPECT_EQ(U(App.Settings.SourceName), "C:\\F1009.TXT");
  ExpectNoError();
}

TEST_F(ChooserTest, ScrollsByOneRowPastTheLastRowAndAboveTheTop) {
  for (int i = 0; i < 30; ++i) File(Numbered("f", i, 2, ""));
  struct Case {
    std::string keys;
    std::string first_row;
    int selected_row;
  };
  const Case cases[] = {
      {"<Up>", "f00", 1},
      {Keys("<Down>", 22), "f00", 23},
      {Keys("<Down>", 23), "f01", 23},
      {Keys("<Down>", 25), "f03", 23},
      {Keys("<Down>", 23) + Keys("<Up>", 22), "f01", 1},
      {Keys("<Down>", 23) + Keys("<Up>", 23), "f00", 1},
      {Keys("<Down>", 40), "f07", 23},
  };
  for (const Case& c : cases) {
    Begin();
    EXPECT_EQ(Run(c.keys), kExitKeysUsedUp);
    ASSERT_FALSE(Listed().empty());
    EXPECT_EQ(Listed().front(), c.first_row) << c.keys;
    EXPECT_EQ(Listed().size(), 23u) << c.keys;
    EXPECT_EQ(SelectedRow(), c.selected_row) << c.keys;
  }
}

TEST_F(ChooserTest, GoingUpHighlightsTheDirectoryJustLeft) {
  for (int i = 0; i < 30; ++i) Dir(Numbered("dir", i, 2, ""));
  File("dir01/inside.txt");
  struct Case {
    std::string keys;
    std::string current;
    std::string selected;
    int selected_row;
  };
  const Case cases[] = {
      // In the subdirectory, ".." is first and highlighted.
      {"<Down><Enter>", "C:\\DIR01\\", "..", 1},
      {"<Down><Enter><Enter>", "C:\\", "DIR01", 2},
      // The directory left lies below the first 23 rows: it comes up on the last row.
      {Keys("<Down>", 27) + "<Enter><Enter>", "C:\\", "DIR27", 23},
      // Down into a directory, up again and down into the next one.
      {"<Down><Enter><Enter><Down><Enter>", "C:\\DIR02\\", "..", 1},
  };
  for (const Case& c : cases) {
    Begin();
    EXPECT_EQ(Run(c.keys), kExitKeysUsedUp) << c.keys;
    EXPECT_EQ(CurrentDir(), c.current) << c.keys;
    EXPECT_EQ(SelectedText(), c.selected) << c.keys;
    EXPECT_EQ(SelectedRow(), c.selected_row) << c.keys;
  }
  // Started in a subdirectory, going up highlights it too.
  Begin("dir05");
  EXPECT_EQ(Run("<Enter>"), kExitKeysUsedUp);
  EXPECT_EQ(SelectedText(), "DIR05");
}

TEST_F(ChooserTest, SpaceThenALetterChangesDriveAnythingElseReadsTheDirectoryAgain) {
  Dir("work/sub");
  File("work/c.txt");
  File("d.txt", d_);
  Dir("ddir", d_);
  struct Case {
    const char* name;
    std::string key;
    std::string current;
    std::vector<std::string> listed;
  };
  const std::vector<std::string> work = {"..", "SUB", "c.txt"};
  const Case cases[] = {
      {"an existing drive", "d", "D:\\", {"DDIR", "d.txt"}},
      {"an existing drive in upper case", "D", "D:\\", {"DDIR", "d.txt"}},
      {"the current drive goes to its root", "c", "C:\\", {"WORK"}},
      {"a drive that does not exist", "q", "C:\\WORK\\", work},
      {"a Cyrillic letter", "д", "C:\\WORK\\", work},
      {"a digit", "5", "C:\\WORK\\", work},
      {"a second space", "<Space>", "C:\\WORK\\", work},
      {"an extended key", "<Down>", "C:\\WORK\\", work},
  };
  for (const Case& c : cases) {
    Begin("work");
    EXPECT_EQ(Run("<Down><Space>" + c.key), kExitKeysUsedUp) << c.name;
    EXPECT_EQ(CurrentDir(), c.current) << c.name;
    EXPECT_EQ(Listed(), c.listed) << c.name;
    EXPECT_EQ(SelectedRow(), 1) << c.name;
    // The window was drawn anew: the prompt and its frame are gone, the title is back.
    EXPECT_EQ(U(ScreenText(24, 29, 3)), " Файл ") << c.name;
    EXPECT_EQ(CellAt(19, 7).Character, 0xBA) << c.name;
    EXPECT_EQ(CellAt(35, 7).Character, 0xBA) << c.name;
    EXPECT_EQ(U(ScreenText(19, 35, 27)), "╚═[пробел]-диск═╝") << c.name;
    ExpectNoError();
  }
}

// ---------------------------------------------------------------------------------------------
// Picking a file, leaving

TEST_F(ChooserTest, EnterOnAFileMakesItsFullPathTheSource) {
  File("docs/plan.txt");
  File("docs/my notes.txt");
  struct Case {
    std::string keys;
    std::string source;
    std::string host_name;
  };
  const Case cases[] = {
      {"<Down><Enter>", "C:\\DOCS\\MYNOTE~1.TXT", "my notes.txt"},
      {"<Down><Down><Enter>", "C:\\DOCS\\PLAN.TXT", "plan.txt"},
      {"<Enter><Down><Enter><Down><Enter>", "C:\\DOCS\\MYNOTE~1.TXT", "my notes.txt"},
  };
  for (const Case& c : cases) {
    Begin("docs");
    App.Settings.FirstSegment = 0xA000;
    App.Settings.LastSegment = 0xAFFF;
    EXPECT_EQ(Run(c.keys), kExitDone) << c.keys;
    EXPECT_EQ(U(App.Settings.SourceName), c.source) << c.keys;
    EXPECT_EQ(App.Settings.FirstSegment, 0) << c.keys;
    EXPECT_EQ(App.Settings.LastSegment, 0) << c.keys;
    EXPECT_EQ(fs::path(machine().dos().HostPathOf(App.Settings.SourceName)),
              c_ / "docs" / c.host_name)
        << c.keys;
    EXPECT_EQ(U(TrimBlanks(ScreenText(1, 80, 30))), "Файл: " + c.source) << c.keys;
    ExpectNoError();
  }
}

TEST_F(ChooserTest, EscKeepsTheSourceAndTheDirectoryChangedAndPutsTheScreenBack) {
  Dir("work/inner");
  Begin("work");
  App.Settings.SourceName = "C:\\OLD.BIN"_cp866;
  FillArea(1, 30, 80, 30, 'x', 7);  // the status line must be drawn again
  // Everything but the status line as it was before the chooser opened.
  Text before[29];
  for (int y = 1; y <= 29; ++y) before[y - 1] = ScreenText(1, 80, y);

  const std::uint32_t heap = platform::HeapAvail();

  EXPECT_EQ(Run("<Down><Enter><Esc>"), kExitDone);
  EXPECT_EQ(U(App.Settings.SourceName), "C:\\OLD.BIN");
  EXPECT_EQ(CurrentDir(), "C:\\WORK\\INNER\\");
  EXPECT_EQ(platform::HeapAvail(), heap);
  EXPECT_EQ(U(TrimBlanks(ScreenText(1, 80, 30))), "Файл: C:\\OLD.BIN");
  for (int y = 1; y <= 29; ++y) EXPECT_EQ(U(ScreenText(1, 80, y)), U(before[y - 1])) << y;
  EXPECT_EQ(WindowStackDepth(), 0);
  ExpectNoError();
}

TEST_F(ChooserTest, AnEmptyRootShowsOnlyTheReadingNoteAndEnterDoesNothing) {
  Begin();
  EXPECT_EQ(Run(""), kExitKeysUsedUp);
  EXPECT_EQ(U(ScreenText(20, 34, 4)), "Чтение диска...");
  EXPECT_EQ(CellAt(20, 4).Attribute, 31);

  // Read again, the window is drawn anew and stays empty.
  Begin();
  EXPECT_EQ(Run("<Space>d"), kExitKeysUsedUp);
  EXPECT_EQ(CurrentDir(), "D:\\");
  EXPECT_TRUE(Listed().empty());

  Begin();
  EXPECT_EQ(Run("<Down><Enter><Up><Enter><Space>d<Enter><Esc>"), kExitDone);
  EXPECT_TRUE(App.Settings.SourceName.empty());
  ExpectNoError();
}

// ---------------------------------------------------------------------------------------------
// Paths too long for a text

class LongPathTest : public ChooserTest {
 protected:
  // Directories of eight characters: at depth n the directory's text "C:\...\" is 3 + 9n long,
  // so depth 28 fills a text exactly.
  static std::string Depth(int n) {
    std::string path;
    for (int i = 0; i < n; ++i) {
      if (i > 0) path += '/';
      path += Numbered("level", i, 3, "");
    }
    return path;
  }
  static std::string DosDepth(int n) {
    std::string path = "C:\\";
    for (int i = 0; i < n; ++i) path += Numbered("LEVEL", i, 3, "") + "\\";
    return path;
  }
};

TEST_F(LongPathTest, ADirectoryWhosePathWouldNotFitIsNotEntered) {
  Dir(Depth(29) + "/deeper");
  File(Depth(28) + "/x");
  ASSERT_EQ(DosDepth(28).size(), 255u);
  Begin(Depth(27));
  // At depth 28 the text is full: LEVEL028 below stays closed, and so does x.
  EXPECT_EQ(Run("<Down><Enter><Down><Enter>"), kExitKeysUsedUp);
  EXPECT_EQ(CurrentDir(), DosDepth(28));
  EXPECT_EQ(SelectedText(), "LEVEL028");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"..", "LEVEL028", "x"}));

  Begin(Depth(27));
  EXPECT_EQ(Run("<Down><Enter><Down><Enter><Down><Enter><Esc>"), kExitDone);
  EXPECT_EQ(CurrentDir(), DosDepth(28));
  EXPECT_TRUE(App.Settings.SourceName.empty());
  ExpectNoError();
}

TEST_F(LongPathTest, AFileWhosePathWouldNotFitIsNotPicked) {
  // Depth 27: the directory's text is 246 long, leaving room for names of up to 9 characters.
  struct Case {
    std::string file;
    bool picked;
  };
  const Case cases[] = {{"abcde.txt", true}, {"abcdef.txt", false}, {"abcdefgh.txt", false}};
  for (const Case& c : cases) File(Depth(27) + "/" + c.file);
  int place = 1;  // after ".."
  for (const Case& c : cases) {
    Begin(Depth(27));
    App.Settings.SourceName = "C:\\OLD.BIN"_cp866;
    EXPECT_EQ(Run(Keys("<Down>", place++) + "<Enter><Esc>"), kExitDone) << c.file;
    std::string dos_file = c.file;
    for (char& ch : dos_file) ch = static_cast<char>(std::toupper(ch));
    EXPECT_EQ(U(App.Settings.SourceName), c.picked ? DosDepth(27) + dos_file : "C:\\OLD.BIN")
        << c.file;
    if (c.picked) {
      EXPECT_EQ(fs::path(machine().dos().HostPathOf(App.Settings.SourceName)),
                c_ / Depth(27) / c.file);
    }
    ExpectNoError();
  }
}

TEST_F(LongPathTest, StartingBelowThePathLimitOpensInADirectoryThatFits) {
  // The start directory's text is cut at 255: right after a backslash, or inside a name.
  struct Case {
    std::string prefix;  // host directories above the levels
    int fitting_depth;   // levels in the deepest directory whose text fits
  };
  const Case cases[] = {{"", 28}, {"ab/", 27}};
  for (const Case& c : cases) {
    const std::string dos_prefix = c.prefix.empty() ? "" : "AB\\";
    File(c.prefix + Depth(c.fitting_depth) + "/f.txt");
    Dir(c.prefix + Depth(33));
    Begin(c.prefix + Depth(33));
    ASSERT_EQ(platform::GetCurrentDir(0).size(), 255u);  // cut
    EXPECT_EQ(Run("<Down><Down><Enter><Esc>"), kExitDone) << c.prefix;
    const std::string dir = "C:\\" + dos_prefix + DosDepth(c.fitting_depth).substr(3);
    EXPECT_EQ(CurrentDir(), dir) << c.prefix;
    if (dir.size() + 5 <= 255) {
      EXPECT_EQ(U(App.Settings.SourceName), dir + "F.TXT") << c.prefix;
      EXPECT_EQ(fs::path(machine().dos().HostPathOf(App.Settings.SourceName)),
                c_ / (c.prefix + Depth(c.fitting_depth)) / "f.txt");
    } else {
      EXPECT_TRUE(App.Settings.SourceName.empty()) << c.prefix;
    }
    ExpectNoError();
  }
}

// ---------------------------------------------------------------------------------------------
// The screens

TEST_F(ChooserTest, ScreensMatchTheirGoldenDumps) {
  Dir("docs/archive");
  Dir("docs/letters");
  File("docs/plan.txt");
  for (int i = 0; i < 30; ++i) File(Numbered("docs/note", i, 2, ".txt"));

  Begin("docs");
  EXPECT_EQ(Run(""), kExitKeysUsedUp);
  ExpectGolden("first_listing");
  EXPECT_TRUE(PixelsMatchCells());

  Begin("docs");
  EXPECT_EQ(Run(Keys("<Down>", 26)), kExitKeysUsedUp);
  ExpectGolden("scrolled");

  Begin("docs");
  EXPECT_EQ(Run("<Down><Down><Space>"), kExitKeysUsedUp);
  ExpectGolden("drive_prompt");
  EXPECT_TRUE(PixelsMatchCells());
  ExpectNoError();
}

}  // namespace
