/*
 * Sets the source name and segment range in the application's settings, redraws the status line,
 * then reads row 30 back from the VGA driver's shadow cells. The cases cover what text is shown,
 * where a long one is cut, and that a redraw from inside a window leaves the active area as it
 * was.
 */
#include "app/status_line.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "base/cp866.h"
#include "screen/lines.h"
#include "tests/common/system_test.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace {

using namespace tolvern;
using namespace vantrel;
using test_support::U;

class StatusLineTest : public vga_test::VgaScreen {
 protected:
  StatusLineTest() : VgaScreen(tolvern::SystemUnits()) {}

  // Row 30 as shown: its characters, and whether every cell is in colour 112.
  static Text Row30() {
    Text t;
    // The cells are indexed column first and from zero, so [29] is row 30 and index i of the
    // result holds column i + 1.
    for (int x = 1; x <= 80; ++x) t.push_back(Vga.ShadowCells[x - 1][29].Character);
    return t;
  }
  static bool Row30InStatusColor() {
    for (int x = 1; x <= 80; ++x)
      if (Vga.ShadowCells[x - 1][29].Attribute != 112) return false;
    return true;
  }
};

TEST_F(StatusLineTest, ShowsTheChosenSource) {
  struct Case {
    const char* name;
    Text source;
    std::int32_t first, last;
    Text shown;  // from column 2
  };
  const Case cases[] = {
      {"none", Text{}, 0, 0, Text{}},
      {"the range 0000-0000 is no source", Text{}, 0, 0, Text{}},
      {"a file", "C:\\WORK\\DATA.BIN"_cp866, 0, 0, "Файл: C:\\WORK\\DATA.BIN"_cp866},
      {"a range without leading zeros", Text{}, 0x40, 0x40, "Сегменты 40 - 40"_cp866},
      {"a range", Text{}, 0xA000, 0xAFFF, "Сегменты A000 - AFFF"_cp866},
  };
  for (const Case& c : cases) {
    FillArea(1, 30, 80, 30, 'x', 7);  // leftovers the redraw must clear
    // All three settings are assigned for each case because App outlives the loop pass; a file
    // name left from one case would otherwise carry into the range cases.
    App.Settings.SourceName = c.source;
    App.Settings.FirstSegment = c.first;
    App.Settings.LastSegment = c.last;
    RedrawStatusLine();
    // One blank, the text and the padding make 80 cells: "Сегменты 40 - 40" has 16 characters, so
    // 1 + 16 + 63.
    const Text want = " "_cp866 + c.shown + Text::Repeat(79 - c.shown.size(), ' ');
    EXPECT_EQ(U(Row30()), U(want)) << c.name;
    EXPECT_TRUE(Row30InStatusColor()) << c.name;
    ExpectNoError();
  }
}

TEST_F(StatusLineTest, ALongPathIsCutAfter78CharactersEndingAtColumn79) {
  // With the six characters of "Файл: " this makes 6 + 3 + 100 = 109, well past the 78 that fit.
  App.Settings.SourceName = "C:\\"_cp866 + Text::Repeat(100, 'A');
  RedrawStatusLine();
  const Text row = Row30();
  EXPECT_EQ(row[78 - 1], 'A');  // column 79: the 78th character
  EXPECT_EQ(row[79], ' ');      // column 80 stays blank
  EXPECT_EQ(U(Text(row.data() + 1, 6)), "Файл: ");
}

TEST_F(StatusLineTest, ReachesRow30FromInsideAWindowAndLeavesItsAreaAlone) {
  // The area covers rows 5 to 8, so row 30 lies outside it.
  SetActiveArea(10, 5, 30, 8);
  App.Settings.FirstSegment = 0x40;
  App.Settings.LastSegment = 0x50;
  RedrawStatusLine();
  EXPECT_EQ(U(Text(Row30().data() + 1, 16)), "Сегменты 40 - 50");
  EXPECT_EQ(AreaLeft(), 10);
  EXPECT_EQ(AreaBottom(), 8);
  EXPECT_FALSE(GetAbsolute());
  ExpectNoError();
}

}  // namespace
