// Drawing, opening and closing windows: the shadow pieces and their order, frames, titles and
// marks, what each SaveMode leaves behind, and the failures while a window is drawn.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "screen/windows.h"
#include "tests/common/windows_fixture.h"

using namespace base;

namespace window_test {
namespace {

using namespace vantrel;

// One FillRect the driver was asked for.
struct Fill {
  // Inclusive corners in screen coordinates. They are wider than the driver's bytes, so values
  // from Rect fit without narrowing.
  int x1, y1, x2, y2;
  std::uint8_t ch;
  ColorAttr attr;
  // Compares every field, so comparing two lists also checks the order of the fills.
  friend bool operator==(const Fill&, const Fill&) = default;
};

// GoogleTest finds this by argument lookup. The braces turn bytes into numbers, which would
// otherwise print as characters.
void PrintTo(const Fill& f, std::ostream* os) {
  *os << "(" << f.x1 << "," << f.y1 << ")-(" << f.x2 << "," << f.y2 << ") ch " << int{f.ch}
      << " attr " << int{f.attr};
}

// Shared state, because the recording function is a free function with the driver's signature and
// has no object to keep it in.
std::vector<Fill> recorded_fills;

// Calls vga::FillRect directly, since the driver entry now leads back here and going through it
// would recurse.
void RecordingFillRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                       std::uint8_t ch, ColorAttr attr) {
  recorded_fills.push_back(Fill{x1, y1, x2, y2, ch, attr});
  vga::FillRect(x1, y1, x2, y2, ch, attr);
}

constexpr std::uint8_t kShadowMark = '#';
constexpr ColorAttr kShadowColor = 0x4F;

class WindowDrawing : public WindowScreen {
 protected:
  // From now on every FillRect is recorded (and drawn).
  static void RecordFills() {
    // Clearing first lets one test record several openings. Recording stays on afterwards, so
    // fills made while closing are also noted.
    recorded_fills.clear();
    ScreenApi.Driver.FillRect = RecordingFillRect;
  }

  // Every cell outside (x1, y1)-(x2, y2) is as in `before`.
  void ExpectUnchangedOutside(const ScreenPicture& before, int x1, int y1, int x2, int y2) {
    // A failed assertion leaves this helper but not the calling test, so the first differing cell
    // is reported once and the test goes on.
    const ScreenPicture now = Picture();
    for (int y = 1; y <= 30; ++y)
      for (int x = 1; x <= 80; ++x) {
        if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
        ASSERT_EQ(now.cells[(y - 1) * 80 + x - 1], before.cells[(y - 1) * 80 + x - 1])
            << "cell " << x << "," << y;
      }
  }
};

// ---------------------------------------------------------------------------------------------
// Shadow pieces

struct Rect {
  int x1, y1, x2, y2;
};

struct PieceCase {
  const char* name;
  Text frame;
  bool small_screen;            // 80 x 25: side shadows two columns wide
  // Bits 0 to 7 run from the top-left corner down the left side, along the bottom, up the right
  // side and back along the top. A corner is two strips that share a cell, and their order matters
  // in the comparison.
  std::vector<Rect> pieces[8];  // by bit of ShadowFlags, for the interior (20,10)-(40,15)
};

void PrintTo(const PieceCase& c, std::ostream* os) {
  *os << c.name;
}

// Around the interior (20,10)-(40,15) a single frame takes columns 19 to 41 and rows 9 to 16, so
// its shadow lies in columns 18 and 42 and rows 8 and 17. Without a frame the shadow touches the
// interior. Doubled sides push it out to columns 17 and 43. The small screen keeps the single
// frame but widens the side shadow to columns 17-18 and 42-43. The NoFrame sides are not mirror
// images, so these values can't be made by reflection.
const PieceCase kPieceCases[] = {
    {"Double",
     FrameDouble,
     false,
     {{{18, 8, 20, 8}, {18, 8, 18, 9}},
      {{18, 10, 18, 15}},
      {{18, 17, 20, 17}, {18, 16, 18, 17}},
      {{20, 17, 40, 17}},
      {{42, 16, 42, 17}, {40, 17, 42, 17}},
      {{42, 10, 42, 15}},
      {{40, 8, 42, 8}, {42, 8, 42, 9}},
      {{20, 8, 40, 8}}}},
    {"NoFrame",
     Text{},
     false,
     {{{19, 9, 20, 9}, {19, 9, 19, 10}},
      {{19, 10, 19, 15}},
      {{19, 16, 20, 16}, {19, 15, 19, 16}},
      {{21, 16, 39, 16}},
      {{41, 15, 41, 16}, {40, 16, 41, 16}},
      {{41, 11, 41, 14}},
      {{40, 9, 41, 9}, {41, 9, 41, 10}},
      {{21, 9, 39, 9}}}},
    {"DoubledSides",
     FrameDark,
     false,
     {{{17, 8, 20, 8}, {17, 8, 17, 9}},
      {{17, 10, 17, 15}},
      {{17, 17, 20, 17}, {17, 16, 17, 17}},
      {{19, 17, 41, 17}},
      {{43, 16, 43, 17}, {40, 17, 43, 17}},
      {{43, 10, 43, 15}},
      {{40, 8, 43, 8}, {43, 8, 43, 9}},
      {{19, 8, 41, 8}}}},
    {"DoubleOn80x25",
     FrameDouble,
     true,
     {{{17, 8, 20, 8}, {17, 8, 18, 9}},
      {{17, 10, 18, 15}},
      {{17, 17, 20, 17}, {17, 16, 18, 17}},
      {{21, 17, 39, 17}},
      {{42, 16, 43, 17}, {40, 17, 43, 17}},
      {{42, 10, 43, 15}},
      {{40, 8, 43, 8}, {42, 8, 43, 9}},
      {{21, 8, 39, 8}}}},
};

class ShadowPieces : public WindowDrawing, public ::testing::WithParamInterface<PieceCase> {
 protected:
  // Opens a window with the case's frame and the given pieces and returns the fills drawn.
  std::vector<Fill> FillsOfOpening(std::uint8_t flags) {
    const PieceCase& c = GetParam();
    if (c.small_screen) SetMaxCoords(80, 25);
    Window w;
    InitWindow(w);
    SetWindowRect(20, 10, 40, 15, w);
    // kLeaveArea matters here: closing comes before the list is returned, and a mode that fills
    // the area on closing could add entries to it.
    SetWindow(c.frame, ' ', 112, kLeaveArea, flags, kShadowMark, kShadowColor, w);
    RecordFills();
    OpenWindow(w);
    // An ASSERT would not compile here, because the function returns a value.
    EXPECT_FALSE(ErrorPending()) << ErrorRegistry.LastErrorClass;
    CloseWindow(w);
    return recorded_fills;
  }

  static void Append(std::vector<Fill>& fills, const std::vector<Rect>& rects) {
    for (const Rect& r : rects)
      fills.push_back({r.x1, r.y1, r.x2, r.y2, kShadowMark, kShadowColor});
  }

  // The fill expected last in each opening, with the character and colour given to SetWindow
  // above. Frames do not appear in the lists, as they are not drawn through FillRect.
  static constexpr Fill kInterior{20, 10, 40, 15, ' ', 112};
};

TEST_P(ShadowPieces, EachPieceFillsItsOwnRectangles) {
  // Opens at the same place eight times. Cells that already hold the right contents make no
  // difference, because a request is recorded before the driver sees it.
  for (int bit = 0; bit < 8; ++bit) {
    std::vector<Fill> want;
    Append(want, GetParam().pieces[bit]);
    want.push_back(kInterior);
    EXPECT_EQ(FillsOfOpening(static_cast<std::uint8_t>(1u << bit)), want) << "bit " << bit;
  }
}

TEST_P(ShadowPieces, AllPiecesAreDrawnInTheirOrderBeforeTheInterior) {
  std::vector<Fill> want;
  // The left side from top to bottom, then the right side from top to bottom, then the top and the
  // bottom. This is not the order of the bits.
  for (const int bit : {0, 1, 2, 6, 5, 4, 7, 3}) Append(want, GetParam().pieces[bit]);
  want.push_back(kInterior);
  EXPECT_EQ(FillsOfOpening(0xFF), want);
}

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Frames, ShadowPieces, ::testing::ValuesIn(kPieceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NarrowCase {
  // Right edge of an interior that starts at column 20, so 20, 21 and 22 give widths of one, two
  // and three.
  std::uint8_t x2;
  std::vector<Rect> top_and_bottom;
};

void PrintTo(const NarrowCase& c, std::ostream* os) {
  *os << "X2 " << int{c.x2};
}

class NarrowShadow : public WindowDrawing, public ::testing::WithParamInterface<NarrowCase> {};

// A window too narrow for a strip is no error: the strip is left out and the interior is still
// filled. Two columns give the top strip alone, three give both.
TEST_P(NarrowShadow, TopNeedsTwoColumnsAndBottomThree) {
  Window w;
  InitWindow(w);
  SetWindowRect(20, 10, GetParam().x2, 15, w);
  SetWindow(FrameDouble, ' ', 112, kLeaveArea, kShadowTop | kShadowBottom, kShadowMark,
            kShadowColor, w);
  RecordFills();
  OpenWindow(w);
  ExpectNoError();
  std::vector<Fill> want;
  for (const Rect& r : GetParam().top_and_bottom)
    want.push_back({r.x1, r.y1, r.x2, r.y2, kShadowMark, kShadowColor});
  want.push_back({20, 10, GetParam().x2, 15, ' ', 112});
  EXPECT_EQ(recorded_fills, want);
  CloseWindow(w);
}

INSTANTIATE_TEST_SUITE_P(Widths, NarrowShadow,
                         ::testing::Values(NarrowCase{20, {}}, NarrowCase{21, {{20, 8, 21, 8}}},
                                           NarrowCase{22, {{20, 8, 22, 8}, {20, 17, 22, 17}}}));

// No DrawWindow is called after the move: the test relies on SetWindowRect redrawing a window that
// is open. With X2 at 79 the frame ends in column 80 and the right shadow falls in column 81.
TEST_F(WindowDrawing, AnErrorStopsTheDrawingAfterThePieceThatRaisedIt) {
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, kLeaveArea, 0xFF, kShadowMark, kShadowColor, w);
  OpenWindowAt(20, 10, 40, 15, w);
  ASSERT_FALSE(ErrorPending());
  RecordFills();
  // Moved so far right that the top-right corner, the fourth piece drawn, leaves the screen.
  SetWindowRect(20, 10, 79, 15, w);
  // Three pieces make five fills: two for the top-left corner, one for the left side and two for
  // the bottom-left corner. The left edge has not moved, so the first case's rectangles still
  // apply. The refused fill is missing because it never reaches the driver.
  std::vector<Fill> want;
  for (const Rect& r : kPieceCases[0].pieces[0])
    want.push_back({r.x1, r.y1, r.x2, r.y2, kShadowMark, kShadowColor});
  want.push_back({18, 10, 18, 15, kShadowMark, kShadowColor});
  want.push_back({18, 17, 20, 17, kShadowMark, kShadowColor});
  want.push_back({18, 16, 18, 17, kShadowMark, kShadowColor});
  EXPECT_EQ(recorded_fills, want);
  ExpectError(kErrorCoordinates, "( вызов FillArea )"_cp866);
  // Closed and off the stack; no frame was drawn at the new place. The caller's area is as it
  // was before the call.
  EXPECT_FALSE(w.IsOpen);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_TRUE(ActiveAreaIs(20, 10, 40, 15));
  // Cell (80, 9) is where the moved frame would have its top-right corner, 0xBB.
  EXPECT_NE(CellAt(80, 9).Character, 0xBB);
  // The state saved for drawing has to be popped on the error path too.
  EXPECT_EQ(StateStackDepth(), 0);
}

TEST_F(WindowDrawing, AnErrorPendingBeforehandClosesTheWindowWithoutDrawing) {
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, kLeaveArea, 0, 0, 112, w);
  OpenWindowAt(20, 10, 40, 15, w);
  // Taken with the window open, because closing on an error must leave the window's picture on the
  // screen.
  const ScreenPicture before = Picture();
  RecordFills();
  RegisterError(kErrorBadParameter, "( чужая ошибка )"_cp866);
  DrawWindow(w);
  // The earlier error must survive, not be replaced by one from DrawWindow.
  ExpectError(kErrorBadParameter, "( чужая ошибка )"_cp866);
  EXPECT_TRUE(recorded_fills.empty());
  EXPECT_TRUE(Picture() == before);
  EXPECT_FALSE(w.IsOpen);
  EXPECT_EQ(WindowStackDepth(), 0);
}

// Works out what each of the 2400 cells should hold from the picture before opening, so a stray
// write anywhere fails the test.
TEST_F(WindowDrawing, DropShadowRecoloursTheColumnRightAndTheRowBelow) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  EXPECT_TRUE(PixelsMatchCells());

  // Returns a copy of the character, attribute and flags, in the order used for got and want.
  const auto cell = [&before](int x, int y) { return before.cells[(y - 1) * 80 + x - 1]; };
  for (int y = 1; y <= 30; ++y)
    for (int x = 1; x <= 80; ++x) {
      const ShadowCell& now = CellAt(x, y);
      const std::array<std::uint8_t, 3> got{now.Character, now.Attribute, now.CellFlags};
      std::array<std::uint8_t, 3> want = cell(x, y);
      const bool frame_column = (x == 9 || x == 31) && y >= 4 && y <= 9;
      const bool frame_row = (y == 4 || y == 9) && x >= 9 && x <= 31;
      // The mark lies on the frame's top row, so it must be tested before the frame.
      if (x == 10 && y == 4) {
        want = {kHouseMark, 112, 0};
      } else if (frame_row || frame_column) {
        // Corners where a frame column meets row 4 or 9, the vertical piece between them, and the
        // horizontal piece in the other columns.
        const std::uint8_t ch = x == 9    ? (y == 4   ? 0xC9
                                             : y == 9 ? 0xC8
                                                      : 0xBA)
                                : x == 31 ? (y == 4   ? 0xBB
                                             : y == 9 ? 0xBC
                                                      : 0xBA)
                                          : 0xCD;
        want = {ch, 112, 0};
      } else if (x >= 10 && x <= 30 && y >= 5 && y <= 8) {
        want = {' ', 112, 0};
      } else if ((x == 32 && y >= 5 && y <= 10) || (y == 10 && x >= 10 && x <= 32)) {
        // The shadow starts one cell in from the frame's corner: column 32 from row 5 and row 10
        // from column 10. Line flags are cleared there, while the character comes from the old
        // picture.
        want = {want[0], 112, 0};  // the character stays, recoloured
      }
      ASSERT_EQ(got, want) << "cell " << x << "," << y;
    }
  CloseWindow(w);
  EXPECT_TRUE(Picture() == before);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

struct StyleCase {
  const char* name;
  Text frame;
  std::uint8_t flags;
  // Zero is the value with which FillArea recolours and keeps the characters; the other cases
  // overwrite them.
  std::uint8_t shadow_char;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << c.name;
}

class SavedBackground : public WindowDrawing, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(SavedBackground, ComesBackExactlyCellsAndPixels) {
  const StyleCase& c = GetParam();
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  // Read before the window exists, so that the equality at the end shows the saved block was
  // freed.
  const std::uint32_t free_before = platform::HeapAvail();
  // Differs from the whole screen, so the later check can tell activating the whole screen from
  // returning to the caller's area.
  SetActiveArea(3, 3, 70, 25);

  Window w;
  InitWindow(w);
  SetWindow(c.frame, ' ', 112, kSaveCells, c.flags, c.shadow_char, 0x4E, w);
  SetWindowTitle(" Окно "_cp866, "ab"_cp866, 0, 122, w);
  OpenWindowAt(20, 10, 40, 15, w);
  ExpectNoError();
  EXPECT_TRUE(ActiveAreaIs(20, 10, 40, 15));
  // Leaves underlined cells inside the window, starting at screen cell (21, 11). Closing must
  // bring back the old flags as well as characters and colours.
  ScreenApi.Underline = true;
  Print("внутри"_cp866, 2, 2, 31);
  ScreenApi.Underline = false;
  CloseWindow(w);

  ExpectNoError();
  EXPECT_TRUE(PixelsMatchCells());
  EXPECT_TRUE(Picture() == before);
  EXPECT_EQ(platform::HeapAvail(), free_before);
  EXPECT_EQ(host_errors_, "");
  // Closing the last window activates the whole screen.
  EXPECT_TRUE(ActiveAreaIs(1, 1, 80, 30));
  EXPECT_EQ(StateStackDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, SavedBackground,
                         ::testing::Values(StyleCase{"House", FrameDouble, kDropShadow, 0},
                                           StyleCase{"AllPiecesDoubled", FrameDark, 0xFF, '#'},
                                           StyleCase{"NoFrame", Text{}, 0xFF, 0xB0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowDrawing, ClosingSaveModeOneFillsTheWholeArea) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  // The fill character and colour differ from the usual blank, which shows that closing uses the
  // window's own background for the entire area.
  SetWindow(FrameDouble, '.', 0x1E, kClearArea, 0xFF, '#', 0x4F, w);
  OpenWindowAt(20, 10, 40, 15, w);
  CloseWindow(w);
  ExpectNoError();
  // Whole area (18, 8) to (42, 17), frame and shadow included.
  for (int y = 8; y <= 17; ++y)
    for (int x = 18; x <= 42; ++x) {
      ASSERT_EQ(CellAt(x, y).Character, '.') << x << "," << y;
      ASSERT_EQ(CellAt(x, y).Attribute, 0x1E) << x << "," << y;
    }
  ExpectUnchangedOutside(before, 18, 8, 42, 17);
  EXPECT_TRUE(PixelsMatchCells());
  EXPECT_EQ(WindowStackDepth(), 0);
}

TEST_F(WindowDrawing, ClosingSaveModeTwoLeavesTheWindowOnTheScreen) {
  PaintBusyScreen();
  Window below;
  InitWindow(below);
  // A window underneath makes the stack matter: closing the upper one must activate this interior
  // rather than the whole screen.
  OpenWindowAt(5, 5, 60, 20, below);
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, kLeaveArea, kDropShadow, 0, 112, w);
  OpenWindowAt(20, 10, 40, 15, w);
  const ScreenPicture open = Picture();
  CloseWindow(w);
  ExpectNoError();
  EXPECT_TRUE(Picture() == open);
  EXPECT_FALSE(w.IsOpen);
  EXPECT_EQ(WindowStackDepth(), 1);
  EXPECT_TRUE(ActiveAreaIs(5, 5, 60, 20));
  CloseWindow(below);
}

TEST_F(WindowDrawing, OpeningKeepsTheCallersModeAndActivatesTheInterior) {
  SetActiveArea(2, 2, 70, 25);
  SetAbsolute(true);
  Window w;
  InitWindow(w);
  OpenWindowAt(10, 5, 30, 8, w);
  // Opening changes the active area but not the coordinate mode, and takes back whatever it pushed
  // on the state stack.
  EXPECT_TRUE(GetAbsolute());
  EXPECT_TRUE(ActiveAreaIs(10, 5, 30, 8));
  EXPECT_EQ(StateStackDepth(), 0);
  SetAbsolute(false);
  CloseWindow(w);
  EXPECT_TRUE(ActiveAreaIs(1, 1, 80, 30));
}

TEST_F(WindowDrawing, RedrawingClearsTheInteriorAndKeepsTheCallersArea) {
  Window w;
  InitWindow(w);
  OpenWindowAt(10, 5, 30, 8, w);
  Print("listing"_cp866, 1, 1, 112);
  // The caller's area and mode are changed after opening, so a redraw that activated the interior,
  // as opening does, would be noticed.
  SetActiveArea(2, 2, 50, 20);
  SetAbsolute(true);
  DrawWindow(w);
  ExpectNoError();
  // The text started at (1, 1) of the interior, which is screen cell (10, 5), so a blank there
  // shows the redraw cleared it.
  EXPECT_EQ(CellAt(10, 5).Character, ' ');
  EXPECT_TRUE(ActiveAreaIs(2, 2, 50, 20));
  EXPECT_TRUE(GetAbsolute());
  EXPECT_EQ(StateStackDepth(), 0);
  SetAbsolute(false);
  CloseWindow(w);
}

TEST_F(WindowDrawing, ClosedWindowsAreNeitherDrawnNorClosed) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  SetWindowRect(10, 5, 30, 8, w);
  // The two refusals have different messages, and neither may touch the screen.
  DrawWindow(w);
  ExpectError(kErrorNotPossible, "( попытка восстановить закрытое окно )"_cp866);
  CloseWindow(w);
  ExpectError(kErrorNotPossible, "( попытка закрыть неоткрытое окно )"_cp866);
  EXPECT_TRUE(Picture() == before);
}

TEST_F(WindowDrawing, OpeningAnOpenWindowIsRefused) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  OpenWindowAt(10, 5, 30, 8, w);
  // A second save would capture the window itself and lose the background, so the pointer must
  // stay the same and closing must still restore the first picture.
  std::uint8_t* const saved = w.SavedCells;
  OpenWindow(w);
  ExpectError(kErrorNotPossible, "( попытка открыть открытое окно )"_cp866);
  EXPECT_EQ(w.SavedCells, saved);
  EXPECT_EQ(WindowStackDepth(), 1);
  CloseWindow(w);
  ExpectNoError();
  EXPECT_TRUE(Picture() == before);
}

// The window may be given a new frame and shadow while it is open; closing still puts back
// what was saved, at the place it came from, and frees the block it had.
TEST_F(WindowDrawing, ClosingAfterTheExtentsChangedPutsBackWhatWasSaved) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  const std::uint32_t free_before = platform::HeapAvail();
  Window w;
  InitWindow(w);
  OpenWindowAt(20, 10, 40, 15, w);
  // The house style saved 24 by 9 cells, but the new frame and shadow cover 27 by 10, from (17, 8)
  // to (43, 17). Closing must work from the size and place recorded when saving, not from the new
  // extents.
  SetWindow(FrameDark, ' ', 112, kSaveCells, 0xFF, '#', 0x4F, w);
  DrawWindow(w);
  ExpectNoError();
  CloseWindow(w);
  ExpectNoError();
  EXPECT_EQ(host_errors_, "");
  EXPECT_EQ(platform::HeapAvail(), free_before);
  // The house area (19, 9) to (42, 17) is back; what the larger drawing covered outside it
  // stays, as after any redraw.
  const ScreenPicture now = Picture();
  for (int y = 9; y <= 17; ++y)
    for (int x = 19; x <= 42; ++x)
      ASSERT_EQ(now.cells[(y - 1) * 80 + x - 1], before.cells[(y - 1) * 80 + x - 1])
          << x << "," << y;
  EXPECT_TRUE(PixelsMatchCells());
}

TEST_F(WindowDrawing, AWindowOffTheScreenDoesNotOpenAndTheProgramGoesOn) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  const std::uint32_t free_before = platform::HeapAvail();
  Window w;
  InitWindow(w);
  // The template's settings passed SetWindow; the new place is not tested: the shadow
  // column would be 81.
  SetWindowRect(70, 5, 79, 8, w);
  OpenWindow(w);
  // The place is found bad only on opening. The checks below show that the failed attempt leaves
  // no block, stack entry, changed area or altered cell behind.
  EXPECT_EQ(TakeError().error_class, kErrorCoordinates);
  EXPECT_FALSE(w.IsOpen);
  EXPECT_EQ(w.SavedCells, nullptr);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_TRUE(ActiveAreaIs(1, 1, 80, 30));
  EXPECT_TRUE(Picture() == before);
  EXPECT_EQ(platform::HeapAvail(), free_before);
  EXPECT_FALSE(GetErrorBox());
}

class SmallHeap : public WindowScreen {
 protected:
  // Replaces the base set-up instead of calling it, because the heap size must be in the
  // configuration before the machine starts. With the error box off, errors can be examined rather
  // than ending the program.
  void SetUp() override {
    platform::MachineConfig config;
    config.heap_bytes = 4096;
    Start(config);
    InitWindows();
    SetErrorBox(false);
    SetHouseStyle();
  }
};

// The interior is 76 by 26, and the frame and shadow extend it to 79 by 29. That is 2291 cells at
// three bytes each plus two, well over the 4096-byte heap. The failure must restore the caller's
// area, and the same Window must remain usable afterwards.
TEST_F(SmallHeap, WithoutMemoryForTheSavedCellsTheWindowStaysClosed) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  SetActiveArea(2, 2, 70, 20);
  Window w;
  InitWindow(w);
  // The whole area (1, 1) to (79, 29) needs 6875 bytes.
  OpenWindowAt(2, 2, 77, 27, w);
  ExpectError(kErrorNoMemory, "( нет памяти под окно )"_cp866);
  EXPECT_FALSE(w.IsOpen);
  EXPECT_EQ(w.SavedCells, nullptr);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_TRUE(ActiveAreaIs(2, 2, 70, 20));
  EXPECT_EQ(StateStackDepth(), 0);
  EXPECT_TRUE(Picture() == before);

  // A smaller one fits.
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  EXPECT_TRUE(w.IsOpen);
  CloseWindow(w);
  EXPECT_TRUE(Picture() == before);
}

// ---------------------------------------------------------------------------------------------
// Title and mark

Text FrameTop(std::size_t inner) {
  // Starting from an empty Text makes each plus an append; two plain numbers would be added
  // together instead.
  return Text{} + 0xC9 + Text::Repeat(inner, 0xCD) + 0xBB;
}

// Reads the driver's cells from x1 to x2 inclusive, so it says nothing about the pixels.
Text RowAt(int x1, int x2, int y) {
  Text t;
  for (int x = x1; x <= x2; ++x) t.push_back(Vga.ShadowCells[x - 1][y - 1].Character);
  return t;
}

struct PlacementCase {
  std::int8_t justify;
  // A screen column, not an offset in the frame row, so 9 is the frame's left corner.
  int first_column;  // of the title "ABC"
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << "TitleJustify " << int{c.justify};
}

class TitlePlacement : public WindowDrawing, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TitlePlacement, TitleThenMarkOnTheTopFrameRow) {
  const PlacementCase& c = GetParam();
  Window w;
  InitWindow(w);
  SetWindowTitle("ABC"_cp866, Text{} + kHouseMark, c.justify, kHouseTitleAttr, w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  // Frame row 4 runs from column 9 to 31.
  Text want = FrameTop(21);
  // Index 0 of the row is column 9. The title goes in first and the mark second, so a title
  // starting at column 10 loses its A and shows only B and C after the mark.
  for (int i = 0; i < 3; ++i) want[c.first_column - 9 + i] = static_cast<std::uint8_t>('A' + i);
  want[10 - 9] = kHouseMark;
  EXPECT_EQ(test_support::U(RowAt(9, 31, 4)), test_support::U(want));
  for (int x = 9; x <= 31; ++x) {
    // Column 10 is excluded because the mark keeps the frame's colour even where the title has
    // passed under it.
    const bool title = x >= c.first_column && x < c.first_column + 3 && x != 10;
    EXPECT_EQ(CellAt(x, 4).Attribute, title ? kHouseTitleAttr : kHouseAttr) << x;
  }
  EXPECT_TRUE(ActiveAreaIs(10, 5, 30, 8));
  CloseWindow(w);
}

// Zero centres: (23 - 3) / 2 is 10 cells after column 9, giving 19. A positive value counts from
// column 9, so 5 starts at 14. A negative one sets the last column relative to X2, so -4 ends at
// 26 and starts at 24, and -19 reaches the corner itself.
INSTANTIATE_TEST_SUITE_P(Justify, TitlePlacement,
                         ::testing::Values(PlacementCase{0, 19},     // centred on 23 cells
                                           PlacementCase{1, 10},     // from X1, under the mark
                                           PlacementCase{5, 14},     // from X1 - 1 + 5
                                           PlacementCase{19, 28},    // ends at X2
                                           PlacementCase{-1, 27},    // ends at X2 - 1
                                           PlacementCase{-4, 24},    // ends at X2 - 4
                                           PlacementCase{-19, 9}));  // over the corner

TEST_F(WindowDrawing, EmptyTitleAndMarkLeaveThePlainFrame) {
  Window w;
  InitWindow(w);
  SetWindowTitle(Text{}, Text{}, 0, kHouseTitleAttr, w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  EXPECT_EQ(test_support::U(RowAt(9, 31, 4)), test_support::U(FrameTop(21)));
  CloseWindow(w);
}

// The mark is not limited to one character: it runs right from X1 over the frame, leaving the
// corner before it and the line after it intact.
TEST_F(WindowDrawing, AMarkOfThreeStartsAboveTheFirstInteriorColumn) {
  Window w;
  InitWindow(w);
  SetWindowTitle(Text{}, Text{} + 0x7F + 0x07 + '!', 0, kHouseTitleAttr, w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  EXPECT_EQ(CellAt(9, 4).Character, 0xC9);
  EXPECT_EQ(CellAt(10, 4).Character, 0x7F);
  EXPECT_EQ(CellAt(11, 4).Character, 0x07);
  EXPECT_EQ(CellAt(12, 4).Character, '!');
  EXPECT_EQ(CellAt(13, 4).Character, 0xCD);
  CloseWindow(w);
}

struct BadTitleCase {
  const char* name;
  std::uint8_t x2;  // interior (10, 5) to (x2, 8)
  // Zero in the mark's case, so that the mark alone causes the error.
  std::size_t title_length;
  std::int8_t justify;
  Text mark;
};

void PrintTo(const BadTitleCase& c, std::ostream* os) {
  *os << c.name;
}

class TitleThatDoesNotFit : public WindowDrawing,
                            public ::testing::WithParamInterface<BadTitleCase> {};

TEST_P(TitleThatDoesNotFit, IsReportedWhenDrawnAndTheRestIsDrawn) {
  const BadTitleCase& c = GetParam();
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  SetWindowTitle(Text::Repeat(c.title_length, 'T'), c.mark, c.justify, kHouseTitleAttr, w);
  // The title is accepted before the final width is known; the fit is tested when the window is
  // drawn.
  ExpectNoError();
  SetWindowRect(10, 5, c.x2, 8, w);
  OpenWindow(w);
  ExpectError(kErrorUnclassified, "( некорректный заголовок окна )"_cp866);
  // Unlike a shadow that leaves the screen, a bad title does not close the window, so it must
  // still be closed to restore the background.
  EXPECT_TRUE(w.IsOpen);
  // The frame and the interior are there; no title character made it.
  EXPECT_EQ(CellAt(9, 4).Character, 0xC9);
  EXPECT_EQ(CellAt(c.x2 + 1, 4).Character, 0xBB);
  EXPECT_EQ(CellAt(10, 5).Character, ' ');
  for (int x = 9; x <= c.x2 + 1; ++x) EXPECT_NE(CellAt(x, 4).Character, 'T') << x;
  EXPECT_EQ(StateStackDepth(), 0);
  EXPECT_FALSE(GetErrorBox());
  CloseWindow(w);
  ExpectNoError();
  EXPECT_TRUE(Picture() == before);
}

// With X2 at 27 the frame row is columns 9 to 28. Thirty characters exceed its 20 cells, a justify
// of 15 would cover 24 to 33, and -15 would cover 3 to 12. With X2 at 10 the row ends at 11, but
// the mark would reach 12.
INSTANTIATE_TEST_SUITE_P(Titles, TitleThatDoesNotFit,
                         ::testing::Values(
                             // A frame row of 20 cells.
                             BadTitleCase{"ThirtyCentred", 27, 30, 0, Text{} + 0xFF},
                             BadTitleCase{"PastTheRightEnd", 27, 10, 15, Text{} + 0xFF},
                             BadTitleCase{"BeforeTheLeftEnd", 27, 10, -15, Text{} + 0xFF},
                             // A frame row of 3 cells and a mark of 3 from its second.
                             BadTitleCase{"MarkTooLong", 10, 0, 0, "abc"_cp866}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same failure that is survivable with the error box off ends the program with code 20 once it
// is on. Enter is supplied for any wait on the way, and the message can still be read from the
// registry after the exit.
TEST_F(WindowDrawing, ATitleThatDoesNotFitEndsTheProgramWhenErrorsAreShown) {
  TypeEnterOnEveryWait();
  Window w;
  InitWindow(w);
  SetWindowTitle(Text::Repeat(30, 'T'), Text{}, 0, kHouseTitleAttr, w);
  SetWindowRect(10, 5, 27, 8, w);
  SetErrorBox(true);
  EXPECT_EQ(ExitCodeOf([&w] { OpenWindow(w); }), 20);
  EXPECT_EQ(test_support::U(ErrorRegistry.LastErrorMessage), "( некорректный заголовок окна )");
}

}  // namespace
}  // namespace window_test
