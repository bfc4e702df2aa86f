// The status line of the built tolvern after each source command: the file picked in the
// chooser, the memory range typed in its dialog, or nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

class StatusLine : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    Put("data.bin", "data");
    Put("sub/deep.bin", "deep");
  }
};

TEST_F(StatusLine, ShowsTheSourceEachCommandLeaves) {
  // Each command closes its pull-down with Esc, so the next starts in the bar. C:\ lists SUB,
  // then data.bin; C:\SUB lists "..", then deep.bin.
  const std::string file = kFromFile + "<Down><Enter><Esc>";
  const std::string deep = kFromFile + "<Enter><Down><Enter><Esc>";
  const auto range = [](const std::string& digits) {
    return kFromMemory + digits + "<Enter><Esc>";
  };
  struct Case {
    std::string keys;
    Text shown;  // row 30 from column 2, without trailing blanks
  };
  const Case cases[] = {
      {"", ""_cp866},
      {file, "Файл: C:\\DATA.BIN"_cp866},
      {deep, "Файл: C:\\SUB\\DEEP.BIN"_cp866},
      {range("00400050"), "Сегменты 40 - 50"_cp866},
      {range("00400040"), "Сегменты 40 - 40"_cp866},
      {range("a000afff"), "Сегменты A000 - AFFF"_cp866},
      // One source at a time, and the row redrawn whole: nothing of the longer text remains.
      {deep + range("00400040"), "Сегменты 40 - 40"_cp866},
      {range("a000afff") + file, "Файл: C:\\DATA.BIN"_cp866},
      // 0000-0000 cannot be told from no source.
      {file + range("00000000"), ""_cp866},
      {range("a000afff") + range("00000000"), ""_cp866},
      // Esc leaves the source as it was, in the chooser and in the range dialog.
      {file + kFromMemory + "1234<Esc><Esc>", "Файл: C:\\DATA.BIN"_cp866},
      {range("00400050") + kFromFile + "<Down><Esc><Esc>", "Сегменты 40 - 50"_cp866},
      {range("00400050") + kFromMemory + "A000<Enter><Esc><Esc>", "Сегменты 40 - 50"_cp866},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const TolvernRun run = Run(c.keys);
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
    const Screen s(run.dump);
    EXPECT_EQ(s.Code(1, 30), ' ');
    EXPECT_EQ(U(s.Row(30)), U(c.shown.empty() ? c.shown : " "_cp866 + c.shown));
    EXPECT_TRUE(s.AllAttr(1, 30, 80, 30, 112));
  }
}

TEST_F(StatusLine, ALongPathIsCutToEndAtColumn79) {
  // C:\DIRECTO1\...\DIRECTO8\FILE.BIN: 89 characters with "Файл: ", picked through the
  // chooser, which enters each directory (".." first, then the one below).
  fs::path dir;
  std::string keys = kFromFile + "<Enter>";
  for (int i = 1; i <= 8; ++i) {
    dir /= "directo" + std::to_string(i);
    if (i > 1) keys += "<Down><Enter>";
  }
  Put(dir / "file.bin", "x");
  const TolvernRun run = Run(keys + "<Down><Enter><Esc>");
  const Text shown = Screen(run.dump).Row(30);
  EXPECT_EQ(
      U(shown),
      U(" Файл: C:\\DIRECTO1\\DIRECTO2\\DIRECTO3\\DIRECTO4\\DIRECTO5\\DIRECTO6\\DIRECTO7\\DIRECT"_cp866));
  EXPECT_EQ(shown.size(), 79u);
}

}  // namespace
}  // namespace program_test
