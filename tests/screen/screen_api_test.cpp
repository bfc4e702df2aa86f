/*
 * Exercises the text-mode screen API by drawing into a test machine's display memory and comparing
 * the bytes, the recorded error and the active area with what each call should leave. A typical
 * test sets an active area and a mode, calls an operation, then takes the recorded error so that
 * the next step starts with none pending. Positions are 1-based and either count from the active
 * area's top-left cell or, in absolute mode, from the screen's. The API checks a position and then
 * goes through the driver table in ScreenApi, which some tests replace or clear. The file-level
 * g_buffer and g_calls are shared between tests, so each test that reads them prepares them first.
 */
#include "screen/screen_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "support/error_registry.h"
#include "tests/common/screen_fixture.h"

using namespace base;

namespace {

using namespace vantrel;
using screen_test::ScreenMachine;

class ScreenApiTest : public ScreenMachine {};

bool SameArea(const ScreenArea& a, const ScreenArea& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Formats the corners as "left,top-right,bottom", for example "11,6-30,15", so that a failed
// SameArea check shows the area it found.
std::string AreaText(const ScreenArea& a) {
  return std::to_string(a.left) + "," + std::to_string(a.top) + "-" + std::to_string(a.right) +
         "," + std::to_string(a.bottom);
}

// The relative cases work in a 20x10 area whose top-left cell is screen (11, 6).
constexpr ScreenArea kArea{11, 6, 30, 15};
constexpr ScreenArea kWholeScreen{1, 1, 80, 25};

// One call that must fail, with the mode it runs in and the error it must record. The operation is
// a plain function pointer, so its lambda cannot capture and has to reach shared data such as
// g_buffer directly. The name becomes part of the test name, so it must be unique and hold only
// characters that GoogleTest accepts there.
struct RefusedCase {
  const char* name;
  bool absolute;
  void (*op)();
  ErrorClass error_class;
  const char* message;
};

// Holds a saved rectangle: a width byte, a height byte, then a character and an attribute byte for
// each cell. The size is that of a full 80x25 screen, 2 + 80 * 25 * 2 = 4002 bytes, so a larger
// rectangle must not be read into it.
std::uint8_t g_buffer[2 + 80 * 25 * 2];

// Writes the two header bytes and leaves the cells as they are. WriteScreen takes its rectangle's
// size from this header, so this is enough to choose the size it tries to draw.
void SetSavedRect(std::uint8_t width, std::uint8_t height) {
  g_buffer[0] = width;
  g_buffer[1] = height;
}

// Relative cases run in kArea, where column x becomes screen column x + 10 and row y becomes y +
// 5. "abc" at column 19 would cover 29..31 and so passes the right edge at 30. Corners are tested
// for position before order: FillArea from column 25 to 0 is both outside and swapped, and reports
// the position. FillBox turns a width into a right column of x + width - 1, so width 0 at column 5
// gives 4, a swapped pair inside the area, while at column 1 it gives 0, which is already outside.
const RefusedCase kRefused[] = {
    {"PrintRunningOnePastTheRightEdge", false, [] { Print("abc"_cp866, 19, 1, 7); },
     kErrorCoordinates, "( вызов Print )"},
    {"PrintAtColumnZero", false, [] { Print("a"_cp866, 0, 1, 7); }, kErrorCoordinates,
     "( вызов Print )"},
    {"PrintAtRowZero", false, [] { Print("a"_cp866, 1, 0, 7); }, kErrorCoordinates,
     "( вызов Print )"},
    {"PrintBelowTheArea", false, [] { Print("a"_cp866, 1, 11, 7); }, kErrorCoordinates,
     "( вызов Print )"},
    {"PutCharRightOfTheArea", false, [] { PutChar('x', 21, 1, 7); }, kErrorCoordinates,
     "( вызов Print )"},
    {"VPrintRunningPastTheBottom", false, [] { VPrint("abc"_cp866, 1, 9, 7); }, kErrorCoordinates,
     "( вызов VPrint )"},
    {"GetCharLeftOfTheArea", false, [] { GetChar(0, 1); }, kErrorCoordinates, "( вызов GetChar )"},
    {"FillAreaColumnsSwapped", false, [] { FillArea(5, 5, 4, 5, 'x', 7); }, kErrorBadCombination,
     "( несуществующая область экрана )"},
    {"FillAreaRowsSwapped", false, [] { FillArea(5, 5, 5, 4, 'x', 7); }, kErrorBadCombination,
     "( несуществующая область экрана )"},
    {"FillAreaSecondCornerOutside", false, [] { FillArea(1, 1, 21, 10, 'x', 7); },
     kErrorCoordinates, "( вызов FillArea )"},
    {"FillAreaBothOutsideAndSwappedIsAPositionError", false, [] { FillArea(25, 1, 0, 1, 'x', 7); },
     1, "( вызов FillArea )"},
    {"FillBoxOfWidthZeroInsideTheArea", false, [] { FillBox(5, 5, 0, 1, 'x', 7); },
     kErrorBadCombination, "( несуществующая область экрана )"},
    {"FillBoxOfWidthZeroAtTheLeftEdge", false, [] { FillBox(1, 1, 0, 1, 'x', 7); },
     kErrorCoordinates, "( вызов FillArea )"},
    {"RecolorBelowTheArea", false, [] { Recolor(1, 1, 20, 11, 7); }, kErrorCoordinates,
     "( вызов FillArea )"},
    {"ReadScreenLeftOfTheArea", false, [] { ReadScreen(0, 1, 2, 2, g_buffer); }, kErrorCoordinates,
     "( вызов ReadScreen )"},
    {"WriteScreenOneColumnPastTheRightEdge", false,
     [] {
       // A width of 10 starting at column 12 ends at column 21, one past the 20 columns of the
       // area.
       SetSavedRect(10, 3);
       WriteScreen(12, 1, g_buffer);
     },
     1, "( вызов WriteScreen )"},
    {"WriteScreenOfWidthZero", false,
     [] {
       // Width 0 at column 5 puts the right column at 4. Both columns lie inside the area, so the
       // swapped order is what gets reported.
       SetSavedRect(0, 3);
       WriteScreen(5, 1, g_buffer);
     },
     7, "( несуществующая область экрана )"},
    // 250 + 11 - 1 wraps to column 4, left of the area.
    {"ColumnWrappingPast255", false, [] { Print("a"_cp866, 250, 1, 7); }, kErrorCoordinates,
     "( вызов Print )"},
    {"RowWrappingPast255", false, [] { VPrint("a"_cp866, 1, 252, 7); }, kErrorCoordinates,
     "( вызов VPrint )"},
    {"AbsolutePrintPastTheScreen", true, [] { Print("abc"_cp866, 79, 1, 7); }, kErrorCoordinates,
     "( вызов Print )"},
    {"AbsoluteVPrintPastTheLastRow", true, [] { VPrint("ab"_cp866, 1, 25, 7); }, kErrorCoordinates,
     "( вызов VPrint )"},
    {"AbsoluteRowZero", true, [] { FillArea(1, 0, 5, 5, 'x', 7); }, kErrorCoordinates,
     "( вызов FillArea )"},
    {"AbsoluteColumnZero", true, [] { GetChar(0, 5); }, kErrorCoordinates, "( вызов GetChar )"},
};

class RefusedOperation : public ScreenApiTest, public ::testing::WithParamInterface<RefusedCase> {};

// Runs one table entry and checks that a refusal has no side effects: display memory, the buffer,
// the area and the mode must all be as before. The area can be compared with kArea unchanged
// because it lies wholly on the screen, so the check has nothing to pull in.
TEST_P(RefusedOperation, ReportsAndDrawsNothing) {
  const RefusedCase& c = GetParam();
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  SetAbsolute(c.absolute);
  Scribble();
  const std::vector<std::uint8_t> before = Snapshot();
  // Marks the cell bytes with a known value so that a ReadScreen that copies before it checks
  // would show up. The header is skipped, since the WriteScreen cases set it themselves inside the
  // operation.
  std::fill(std::begin(g_buffer) + 2, std::end(g_buffer), 0xEE);

  c.op();

  const auto error = TakeError();
  EXPECT_EQ(error.error_class, c.error_class);
  EXPECT_EQ(error.message, c.message);
  EXPECT_TRUE(Snapshot() == before) << "display memory changed";
  EXPECT_EQ(g_buffer[2], 0xEE) << "the buffer was written";
  EXPECT_TRUE(SameArea(GetActiveArea(), kArea)) << AreaText(GetActiveArea());
  EXPECT_EQ(GetAbsolute(), c.absolute);
}

// Names each instance after its table entry, so a failure points to the case and not to an index.
INSTANTIATE_TEST_SUITE_P(Screen, RefusedOperation, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenApiTest, StartsOnTheWholeTextScreenInRelativeMode) {
  EXPECT_EQ(GetMaxCols(), 80);
  EXPECT_EQ(GetMaxRows(), 25);
  EXPECT_TRUE(SameArea(GetActiveArea(), kWholeScreen)) << AreaText(GetActiveArea());
  EXPECT_FALSE(GetAbsolute());
  EXPECT_EQ(ScreenApi.Driver.WriteRow, TextModeDriver.WriteRow);
  EXPECT_EQ(ScreenApi.CellMemory, platform::TextVideoMemory(false));
}

// Each position is shifted by the area's corner: (1, 1) lands on screen (11, 6), (20, 8) on (30,
// 13) and (18, 10) on (28, 15). The text "xyz" going down from row 8 ends exactly on the area's
// last row, 10, which is still accepted.
TEST_F(ScreenApiTest, RelativePositionsCountFromTheAreasTopLeftCell) {
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  Print("abc"_cp866, 1, 1, 0x1E);
  VPrint("xyz"_cp866, 20, 8, 0x2F);
  PutChar('!', 18, 10, 0x4F);
  EXPECT_EQ(TakeError().error_class, kErrorNone);

  EXPECT_EQ(RowText(11, 13, 6), "abc"_cp866);
  EXPECT_EQ(AttrAt(11, 6), 0x1E);
  EXPECT_EQ(AttrAt(13, 6), 0x1E);
  EXPECT_EQ(ColumnText(30, 13, 15), "xyz"_cp866);
  EXPECT_EQ(AttrAt(30, 15), 0x2F);
  EXPECT_EQ(CharAt(28, 15), '!');
  EXPECT_EQ(GetChar(1, 1), 'a');
  EXPECT_EQ(GetChar(20, 10), 'z');
  // The driver works in screen positions and knows nothing of the area, so the middle letter of
  // "xyz" is addressed as (30, 14) here and not as (20, 9).
  EXPECT_EQ(ScreenApi.Driver.GetAttrAt(30, 14), 0x2F);
}

// With kArea still active, both calls reach cells outside it, up to the screen's last column and
// row. The fill stops at row 24 so that row 25 keeps the scribbled text and shows where the
// rectangle ended.
TEST_F(ScreenApiTest, AbsolutePositionsAreScreenPositionsWhateverTheArea) {
  Scribble();
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  SetAbsolute(true);
  Print("ab"_cp866, 79, 25, 0x70);
  FillArea(1, 1, 80, 24, '#', 0x1F);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(79, 80, 25), "ab"_cp866);
  EXPECT_EQ(RowText(1, 80, 1), Text::Repeat(80, '#'));
  EXPECT_EQ(CharAt(80, 24), '#');
  EXPECT_EQ(AttrAt(1, 1), 0x1F);
  EXPECT_EQ(CharAt(1, 25), '0') << "row 25 was outside the fill";
}

// An empty text covers no cell, so it is accepted even at (0, 0) and (255, 255), where a
// one-letter text would be refused. This holds in both modes and for both directions.
TEST_F(ScreenApiTest, EmptyTextsDrawAndReportNothingAnywhere) {
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  Scribble();
  const auto before = Snapshot();
  for (const bool absolute : {false, true}) {
    SetAbsolute(absolute);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {255, 255}}) {
      Print(Text{}, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7);
      VPrint(Text{}, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7);
      EXPECT_EQ(TakeError().error_class, kErrorNone) << x << "," << y;
    }
  }
  EXPECT_TRUE(Snapshot() == before);
}

// The active area is the whole screen here, so relative and screen positions are the same. The
// digits left by Scribble follow the column in these rows, with '1' in column 2 and '6' in column
// 7, which makes the cells next to the filled box easy to recognise.
TEST_F(ScreenApiTest, FillsAndRecoloursExactlyTheirRectangle) {
  Scribble();
  FillBox(3, 2, 4, 2, '*', 0x4E);  // columns 3..6, rows 2..3
  EXPECT_EQ(RowText(2, 7, 2), "1****6"_cp866);
  EXPECT_EQ(RowText(2, 7, 3), "1****6"_cp866);
  EXPECT_EQ(CharAt(3, 4), '2');
  EXPECT_EQ(AttrAt(2, 2), 0x07);
  EXPECT_EQ(AttrAt(6, 3), 0x4E);

  Print("text"_cp866, 10, 5, 0x07);
  // Covers three of the four letters of "text", so column 13 must keep attribute 0x07 while the
  // characters stay as printed.
  Recolor(10, 5, 12, 5, 0x5A);
  EXPECT_EQ(RowText(10, 13, 5), "text"_cp866);
  EXPECT_EQ(AttrAt(10, 5), 0x5A);
  EXPECT_EQ(AttrAt(12, 5), 0x5A);
  EXPECT_EQ(AttrAt(13, 5), 0x07);

  FillArea(1, 7, 1, 7, 0, 0x33);  // character 0 keeps the character
  EXPECT_EQ(CharAt(1, 7), '0');
  EXPECT_EQ(AttrAt(1, 7), 0x33);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
}

// Follows a 3x2 rectangle through saving, overwriting and two restores, one in place and one
// elsewhere. Its third column is not printed on, so the copy must also carry cells that were
// already on the screen.
TEST_F(ScreenApiTest, ReadScreenThenWriteScreenRestoresTheRectangle) {
  Scribble();
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  Print("ab"_cp866, 2, 2, 0x12);  // screen (12, 7)
  Print("cd"_cp866, 2, 3, 0x34);
  const std::uint8_t right_top = CharAt(14, 7);
  const std::uint8_t right_bottom = CharAt(14, 8);
  std::uint8_t buffer[2 + 3 * 2 * 2];
  // Stops the test before ReadScreen if the driver's size differs from the 14 bytes of the local
  // buffer, since the read could otherwise run past its end.
  ASSERT_EQ(ScreenApi.Driver.SaveRectSize(12, 7, 14, 8), sizeof buffer);
  ReadScreen(2, 2, 4, 3, buffer);
  // The layout is width, height, then the cells row by row from the top, each as character
  // followed by attribute.
  const std::uint8_t expected[] = {3,    2,   'a',  0x12, 'b',  0x12,         right_top,
                                   0x07, 'c', 0x34, 'd',  0x34, right_bottom, 0x07};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), buffer));

  const auto saved = Snapshot();
  // Overwrites the whole area, so the restore has something to undo and attribute 0x70 later marks
  // cells that WriteScreen left alone.
  FillArea(1, 1, 20, 10, ' ', 0x70);
  WriteScreen(2, 2, buffer);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  for (int y = 7; y <= 8; ++y)
    for (int x = 12; x <= 14; ++x)
      for (int b = 0; b < 2; ++b) {
        // Byte offset of a cell in an 80-column screen with two bytes per cell. Screen (12, 7)
        // gives (6 * 80 + 11) * 2 = 982 for the character and 983 for the attribute.
        const std::size_t at = ((y - 1) * 80 + x - 1) * 2 + b;
        EXPECT_EQ(Memory()[at], saved[at]) << x << "," << y;
      }

  WriteScreen(10, 5, buffer);  // a copy at screen (20, 10)
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(20, 22, 10), Text("ab"_cp866) + right_top);
  EXPECT_EQ(RowText(20, 22, 11), Text("cd"_cp866) + right_bottom);
  EXPECT_EQ(AttrAt(21, 11), 0x34);
  EXPECT_EQ(AttrAt(22, 11), 0x07);
  EXPECT_EQ(AttrAt(23, 11), 0x70) << "wrote past the saved width";
  EXPECT_EQ(AttrAt(20, 12), 0x70) << "wrote past the saved height";
}

// The size is 2 + width * height * 2 with both corners included. Columns 5..14 and rows 3..5 make
// 10 x 3 cells, so 2 + 60 = 62.
TEST_F(ScreenApiTest, SaveRectSizeCountsTwoBytesPerCellAndTheHeader) {
  EXPECT_EQ(TextModeDriver.SaveRectSize(1, 1, 1, 1), 4);
  EXPECT_EQ(TextModeDriver.SaveRectSize(1, 1, 80, 25), 4002);
  EXPECT_EQ(TextModeDriver.SaveRectSize(5, 3, 14, 5), 62);
}

// A zero in either argument is refused and changes neither the screen size nor the active area. An
// accepted size also replaces the active area with the whole new screen; a smaller area is set
// first so that this reset is visible.
TEST_F(ScreenApiTest, SetMaxCoordsSetsTheScreenAndMakesItActive) {
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  SetMaxCoords(80, 0);
  EXPECT_EQ(TakeError().error_class, kErrorBadParameter);
  SetMaxCoords(0, 30);
  const auto error = TakeError();
  EXPECT_EQ(error.error_class, kErrorBadParameter);
  EXPECT_EQ(error.message, "( в SetMaxCoords передан 0 )");
  EXPECT_EQ(GetMaxCols(), 80);
  EXPECT_EQ(GetMaxRows(), 25);
  EXPECT_TRUE(SameArea(GetActiveArea(), kArea));

  SetMaxCoords(40, 12);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(GetMaxCols(), 40);
  EXPECT_EQ(GetMaxRows(), 12);
  EXPECT_TRUE(SameArea(GetActiveArea(), (ScreenArea{1, 1, 40, 12})));
  EXPECT_EQ(AreaWidth(), 40);
  EXPECT_EQ(AreaHeight(), 12);
}

// A corner pair is refused when right is less than left or bottom less than top, here by one in
// each case. Equal corners are allowed and give an area of width 1.
TEST_F(ScreenApiTest, SetActiveAreaRefusesInvertedCornersAndKeepsTheOldArea) {
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  for (const ScreenArea bad : {ScreenArea{10, 5, 9, 5}, ScreenArea{10, 5, 10, 4}}) {
    SetActiveArea(bad.left, bad.top, bad.right, bad.bottom);
    const auto error = TakeError();
    EXPECT_EQ(error.error_class, kErrorCoordinates);
    EXPECT_EQ(error.message, "( невозможное окно )");
    EXPECT_TRUE(SameArea(GetActiveArea(), kArea)) << AreaText(GetActiveArea());
  }
  SetActiveArea(7, 7, 7, 7);  // one cell is a window
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(AreaWidth(), 1);
}

// SetActiveArea stores corners beyond the screen as given. The next operation that checks a
// position trims the right and bottom edges to the screen, so AreaRight can report 90 until then
// and 80 afterwards.
TEST_F(ScreenApiTest, AnAreaBeyondTheScreenIsPulledInByTheNextCheck) {
  SetActiveArea(3, 4, 90, 40);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(AreaRight(), 90) << "the area is not tested when set";
  EXPECT_EQ(AreaBottom(), 40);

  EXPECT_EQ(GetChar(1, 1), CharAt(3, 4));
  EXPECT_TRUE(SameArea(GetActiveArea(), (ScreenArea{3, 4, 80, 25}))) << AreaText(GetActiveArea());
  EXPECT_EQ(TakeError().error_class, kErrorNone);

  // Pulled in even by a check that then fails.
  SetActiveArea(3, 4, 90, 40);
  // Column 80 of an area starting at 3 is screen column 82, so the text is refused, yet the edges
  // have been trimmed by then.
  Print("abc"_cp866, 80, 1, 7);
  EXPECT_EQ(TakeError().error_class, kErrorCoordinates);
  EXPECT_TRUE(SameArea(GetActiveArea(), (ScreenArea{3, 4, 80, 25}))) << AreaText(GetActiveArea());
}

// An area that cannot be pulled onto the screen, or that begins at 0, never lets a cell off the
// screen through while errors are only recorded.
TEST_F(ScreenApiTest, AnAreaOffTheScreenLetsNoCellOffTheScreenThrough) {
  struct Case {
    const char* name;
    ScreenArea area;
  };
  // All four areas have ordered corners, so SetActiveArea accepts them. Position (1, 1) then maps
  // to the area's own corner, which is off the screen: column 85, row 27, column 0 or row 0.
  // Trimming the far edges cannot help, because the near edge is the one at fault.
  const Case cases[] = {
      {"LeftEdgeRightOfTheScreen", {85, 2, 90, 5}},
      {"TopEdgeBelowTheScreen", {2, 27, 5, 30}},
      {"StartsAtColumnZero", {0, 2, 10, 5}},
      {"StartsAtRowZero", {2, 0, 10, 5}},
  };
  for (const Case& c : cases) {
    SetActiveArea(c.area.left, c.area.top, c.area.right, c.area.bottom);
    ASSERT_EQ(TakeError().error_class, kErrorNone) << c.name;
    Scribble();
    const auto before = Snapshot();
    Print("a"_cp866, 1, 1, 7);
    const auto error = TakeError();
    EXPECT_EQ(error.error_class, kErrorCoordinates) << c.name;
    EXPECT_EQ(error.message, "( вызов Print )") << c.name;
    EXPECT_TRUE(Snapshot() == before) << c.name << ": display memory changed";
  }
}

// The attribute is back * 16 + fore, so 15 on 7 gives 127 and 15 on 1 gives 31. The foreground may
// be 0..15 and the background 0..7; if either is out of range the result is 46 and a colour error
// is recorded.
TEST_F(ScreenApiTest, MakeAttrChecksBothColors) {
  struct Case {
    std::uint8_t fore, back;
    ColorAttr expected;
    ErrorClass error_class;
  };
  const Case cases[] = {{15, 7, 127, kErrorNone},    {0, 0, 0, kErrorNone},
                        {15, 1, 31, kErrorNone},     {0, 7, 112, kErrorNone},
                        {16, 0, 46, kErrorColor},    {0, 8, 46, kErrorColor},
                        {255, 255, 46, kErrorColor}, {15, 8, 46, kErrorColor}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeAttr(c.fore, c.back), c.expected) << int{c.fore} << "," << int{c.back};
    const auto error = TakeError();
    EXPECT_EQ(error.error_class, c.error_class) << int{c.fore} << "," << int{c.back};
    if (c.error_class != kErrorNone) {
      EXPECT_EQ(error.message, "");
    }
  }
}

// A driver that counts the calls of each slot and passes them to the text-mode driver.
std::array<int, 9> g_calls;

// The entries are matched to ScreenDriver's members by position, so their order must follow that
// struct, and each index in g_calls must agree with the slot it counts. The lambdas capture
// nothing, which is why the counters live at file level.
const ScreenDriver kCountingDriver = {
    [](std::uint8_t x, std::uint8_t y) {
      ++g_calls[0];
      return TextModeDriver.GetCharAt(x, y);
    },
    [](std::uint8_t x, std::uint8_t y) {
      ++g_calls[1];
      return TextModeDriver.GetAttrAt(x, y);
    },
    [](const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr a) {
      ++g_calls[2];
      TextModeDriver.WriteRow(s, x, y, a);
    },
    [](const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr a) {
      ++g_calls[3];
      TextModeDriver.WriteColumn(s, x, y, a);
    },
    [](std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t ch,
       ColorAttr a) {
      ++g_calls[4];
      TextModeDriver.FillRect(x1, y1, x2, y2, ch, a);
    },
    [](std::uint16_t mode) {
      ++g_calls[5];
      TextModeDriver.SetVideoMode(mode);
    },
    [](std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t* b) {
      ++g_calls[6];
      TextModeDriver.SaveRect(x1, y1, x2, y2, b);
    },
    [](std::uint8_t x, std::uint8_t y, const std::uint8_t* b) {
      ++g_calls[7];
      TextModeDriver.RestoreRect(x, y, b);
    },
    [](std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
      ++g_calls[8];
      return TextModeDriver.SaveRectSize(x1, y1, x2, y2);
    },
};

// Checks that each operation goes through exactly one slot, with no extra calls for single cells
// or for the saved size. Print and PutChar share the row slot, and FillArea, Recolor and FillBox
// share the fill slot.
TEST_F(ScreenApiTest, EachOperationMakesOneDriverCallWithScreenPositions) {
  struct Case {
    const char* name;
    void (*op)();
    int slot;
  };
  const Case cases[] = {
      {"GetChar", [] { GetChar(2, 2); }, 0},
      {"Print", [] { Print("hello"_cp866, 2, 2, 7); }, 2},
      {"PutChar", [] { PutChar('h', 2, 2, 7); }, 2},
      {"VPrint", [] { VPrint("hello"_cp866, 2, 2, 7); }, 3},
      {"FillArea", [] { FillArea(1, 1, 20, 10, 'x', 7); }, 4},
      {"Recolor", [] { Recolor(1, 1, 20, 10, 7); }, 4},
      {"FillBox", [] { FillBox(1, 1, 20, 10, ' ', 7); }, 4},
      {"ReadScreen", [] { ReadScreen(1, 1, 20, 10, g_buffer); }, 6},
      {"WriteScreen", [] { WriteScreen(1, 1, g_buffer); }, 7},
  };
  SetActiveArea(kArea.left, kArea.top, kArea.right, kArea.bottom);
  ScreenApi.Driver = kCountingDriver;
  // Gives WriteScreen a 20x10 rectangle, which fits the area exactly when placed at (1, 1).
  SetSavedRect(20, 10);
  for (const Case& c : cases) {
    g_calls.fill(0);
    c.op();
    EXPECT_EQ(TakeError().error_class, kErrorNone) << c.name;
    std::array<int, 9> expected{};
    expected[c.slot] = 1;
    EXPECT_EQ(g_calls, expected) << c.name;
  }
  // Refused calls reach no slot.
  g_calls.fill(0);
  // Five letters from column 17 would end at 21, and the fill below also ends at 21, one past the
  // area's width of 20.
  Print("hello"_cp866, 17, 2, 7);
  FillArea(1, 1, 21, 10, 'x', 7);
  EXPECT_EQ(g_calls, (std::array<int, 9>{}));
  TakeLastError();
}

// Changing the mode through the driver also refreshes the API's state: size, active area and cell
// memory. Mode 3 selects the colour text memory and mode 7 the monochrome one, and drawing after
// the change must land in the newly selected memory.
TEST_F(ScreenApiTest, SetVideoModeSizesTheScreenFromTheNewTextMode) {
  SetMaxCoords(40, 12);
  SetActiveArea(2, 2, 10, 10);
  ScreenApi.Driver.SetVideoMode(3);
  EXPECT_EQ(GetMaxCols(), 80);
  EXPECT_EQ(GetMaxRows(), 25);
  EXPECT_TRUE(SameArea(GetActiveArea(), kWholeScreen)) << AreaText(GetActiveArea());
  EXPECT_EQ(ScreenApi.CellMemory, platform::TextVideoMemory(false));

  ScreenApi.Driver.SetVideoMode(7);
  ASSERT_EQ(platform::BiosVideoMode(), 7);
  EXPECT_EQ(ScreenApi.CellMemory, platform::TextVideoMemory(true));
  Print("mono"_cp866, 1, 1, 0x07);
  EXPECT_EQ(Text(platform::TextVideoMemory(true), 1), "m"_cp866);
  // Each cell takes two bytes, so the fourth letter of "mono" is at offset 3 * 2 = 6.
  EXPECT_EQ(platform::TextVideoMemory(true)[6], 'o');
  EXPECT_EQ(TakeError().error_class, kErrorNone);
}

// Writing waits CharDelay for each cell and RowDelay for each row, and a vertical text counts as
// one row: four letters take 4 * 2 + 5 = 13 ms. Reading and refused calls take no time.
TEST_F(ScreenApiTest, TheTextDriverPausesAfterEachCellAndEachRow) {
  struct Case {
    const char* name;
    void (*op)();
    std::uint64_t ms;  // with CharDelay 2 and RowDelay 5
  };
  // The order matters for ReadScreen and WriteScreen: the read leaves a 3x2 rectangle in g_buffer,
  // and the write's expected 6 cells and 2 rows come from that header.
  const Case cases[] = {
      {"Print", [] { Print("abc"_cp866, 1, 1, 7); }, 3 * 2 + 5},
      {"VPrint", [] { VPrint("abcd"_cp866, 1, 1, 7); }, 4 * 2 + 5},
      {"FillArea", [] { FillArea(1, 1, 3, 2, 'x', 7); }, 6 * 2 + 2 * 5},
      {"ReadScreen", [] { ReadScreen(1, 1, 3, 2, g_buffer); }, 0},
      {"WriteScreen", [] { WriteScreen(5, 5, g_buffer); }, 6 * 2 + 2 * 5},
      {"GetChar", [] { GetChar(1, 1); }, 0},
      {"Refused", [] { Print("abc"_cp866, 79, 1, 7); }, 0},
  };
  ScreenApi.CharDelay = 2;
  ScreenApi.RowDelay = 5;
  for (const Case& c : cases) {
    const std::uint64_t start = machine_->clock().NowMs();
    c.op();
    EXPECT_EQ(machine_->clock().NowMs() - start, c.ms) << c.name;
  }
  TakeLastError();
}

TEST_F(ScreenApiTest, InitScreenApiTakesTheAdaptersMemoryAndThePageOffset) {
  machine_->memory().Poke(0x44E, 0xA0);  // page start 0x10A0: only the low byte counts
  machine_->memory().Poke(0x44F, 0x10);
  // Absolute mode and an empty driver table are set first, so the checks below show that
  // InitScreenApi resets both.
  SetAbsolute(true);
  ScreenApi.Driver = ScreenDriver{};
  InitScreenApi();
  EXPECT_EQ(ScreenApi.CellMemory, platform::TextVideoMemory(false) + 0xA0);
  EXPECT_FALSE(GetAbsolute());
  EXPECT_EQ(ScreenApi.Driver.FillRect, TextModeDriver.FillRect);
  PutChar('p', 1, 1, 7);
  // The first cell of the screen is now 0xA0 bytes into the text memory, so drawing follows the
  // page offset as well.
  EXPECT_EQ(platform::TextVideoMemory(false)[0xA0], 'p');

  platform::MachineConfig mono;
  mono.adapter = platform::Adapter::kMda;
  // Starts again with a monochrome adapter. The test makes no further InitScreenApi call, so the
  // checks below rely on Start having set up the screen API.
  Start(mono);
  ASSERT_EQ(platform::BiosVideoMode(), 7);
  EXPECT_EQ(ScreenApi.CellMemory, platform::TextVideoMemory(true));
  EXPECT_EQ(GetMaxCols(), 80);
  EXPECT_EQ(GetMaxRows(), 25);
}

// A screen set larger than the 32 KiB of text memory wraps inside it instead of writing over
// whatever lies behind the display memory.
TEST_F(ScreenApiTest, AnOversizedScreenStaysInsideTheTextMemory) {
  std::uint8_t* const live = machine_->memory().live();
  // Copies the 64 KiB after the colour text memory and the 32 KiB before it, to compare once the
  // drawing is done. Without wrapping, 255 * 255 cells would take 130050 bytes from 0xB8000 and
  // run well into the first of these ranges.
  const std::vector<std::uint8_t> behind(live + 0xC0000, live + 0xD0000);
  const std::vector<std::uint8_t> mono(live + 0xB0000, live + 0xB8000);
  SetMaxCoords(255, 255);
  SetAbsolute(true);
  FillArea(1, 1, 255, 255, 'w', 0x1F);
  // A 255x100 rectangle needs 2 + 255 * 100 * 2 = 51002 bytes, more than the text memory holds, so
  // the read has to wrap too. Written back from row 101, it starts at offset 51000, already past
  // the end of that memory.
  std::vector<std::uint8_t> saved(TextModeDriver.SaveRectSize(1, 1, 255, 100));
  ReadScreen(1, 1, 255, 100, saved.data());
  WriteScreen(1, 101, saved.data());
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_TRUE(std::equal(behind.begin(), behind.end(), live + 0xC0000));
  EXPECT_TRUE(std::equal(mono.begin(), mono.end(), live + 0xB0000));
  EXPECT_EQ(saved[2], 'w');
  // The fill put the same character in every cell, so this holds even though several screen
  // positions share one memory cell after wrapping.
  EXPECT_EQ(GetChar(255, 255), 'w');
}

}  // namespace
