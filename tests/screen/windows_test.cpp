// Window records and their settings: the template, copies of it, extents, SaveMode rules,
// moving, titles and the shadow width.
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>

#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "tests/common/windows_fixture.h"

using namespace base;

namespace window_test {
namespace {

using namespace vantrel;
using test_support::U;

// The stack holds plain pointers, and an open window also owns its SavedCells. Settings are copied
// with CopyWindowSettings instead, which takes neither.
static_assert(!std::is_copy_constructible_v<Window> && !std::is_copy_assignable_v<Window> &&
                  !std::is_move_constructible_v<Window>,
              "an open window must stay where the window stack refers to it");
// A virtual function added to Window would break this.
static_assert(std::is_standard_layout_v<Window>);

// A letter after the frame characters can change the frame's width: with 'd' the sides take two
// columns, while 'x' has no effect on the extents.
const Text kFrameDoubled = FrameDouble + 'd';
const Text kFrameOtherLetter = FrameDouble + 'x';

class WindowSettings : public WindowScreen {};

// Answers true where the default hook answers false. The tests compare its address and do not call
// it.
bool HookThatEnds(KeyCode, Window&) {
  return true;
}

// ---------------------------------------------------------------------------------------------
// The template and its copies

struct TemplateCase {
  const char* name;
  platform::Adapter adapter;
  bool vga_driver;
  ColorAttr attr, shadow_attr, title_attr;
  std::int8_t justify;
  std::uint8_t shadow_width, ext_right;
};

void PrintTo(const TemplateCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes its adapter from the parameter, so the machine can be started only inside the test body.
class TemplateAtStart : public vga_test::VgaScreen,
                        public ::testing::WithParamInterface<TemplateCase> {
 protected:
  // Left empty on purpose: the inherited set-up would run before the test has chosen its adapter.
  void SetUp() override {}
};

TEST_P(TemplateAtStart, InitWindowsSetsTheLibraryStyleAndAnEmptyStackOfTwenty) {
  const TemplateCase& c = GetParam();
  platform::MachineConfig config;
  config.adapter = c.adapter;
  // The machine must be up before InitWindows, whose colours and shadow width follow from the
  // screen it finds.
  Start(config, c.vga_driver);
  InitWindows();

  const Window& m = Windows.MainWindow;
  EXPECT_EQ(m.Kind, 1);
  EXPECT_EQ(m.X1, 4);
  EXPECT_EQ(m.Y1, 4);
  EXPECT_EQ(m.X2, 5);
  EXPECT_EQ(m.Y2, 5);
  EXPECT_EQ(m.Frame, FrameDouble);
  EXPECT_EQ(m.FillChar, ' ');
  EXPECT_EQ(m.Attr, c.attr);
  EXPECT_EQ(m.SaveMode, kLeaveArea);
  // 0x38 is 0x20 + 0x10 + 0x08: the right, bottom right and bottom pieces of the shadow.
  EXPECT_EQ(m.ShadowFlags, 0x38);
  EXPECT_EQ(m.ShadowChar, 0);
  EXPECT_EQ(m.ShadowAttr, c.shadow_attr);
  EXPECT_EQ(m.ShadowWidth, c.shadow_width);
  EXPECT_EQ(m.ExtLeft, 1);
  // One column of frame and the shadow's width: 1 + 1 = 2 on the VGA, 1 + 2 = 3 in monochrome. The
  // bottom extent is 2 on both, as the width counts for columns only.
  EXPECT_EQ(m.ExtRight, c.ext_right);
  EXPECT_EQ(m.ExtTop, 1);
  EXPECT_EQ(m.ExtBottom, 2);
  EXPECT_EQ(m.Title, Text{});
  EXPECT_EQ(m.Mark, Text{} + 0xFF);
  EXPECT_EQ(m.TitleJustify, c.justify);
  EXPECT_EQ(m.TitleAttr, c.title_attr);
  EXPECT_FALSE(m.IsOpen);
  EXPECT_EQ(m.KeyHook, &DefaultKeyHook);
  EXPECT_EQ(m.SavedCells, nullptr);

  EXPECT_EQ(Windows.WindowStackSize, 20);
  EXPECT_EQ(Windows.WindowStack.Dim1, 20);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_TRUE(GetErrorBox());
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(StateStackDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, TemplateAtStart,
    ::testing::Values(
        // Yellow on blue with a white on black shadow, the title's last character 3 left of
        // the interior's right edge.
        TemplateCase{"Vga", platform::Adapter::kVga, true, 30, 15, 30, -3, 1, 2},
        // Monochrome text mode 7 on 80x25: side shadows two columns wide.
        TemplateCase{"Monochrome", platform::Adapter::kMda, false, 15, 112, 112, 0, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSettings, MainWindowHandlesNoKey) {
  Window w;
  InitWindow(w);
  // False means that the key was not handled.
  for (const KeyCode key : {kKeyEnter, kKeyEsc, kKeyUp, KeyCode{'a'}})
    EXPECT_FALSE(Windows.MainWindow.KeyHook(key, w)) << key;
}

TEST_F(WindowSettings, InitWindowMakesAClosedCopyOfTheTemplate) {
  // The template is changed first, so that the comparison below cannot pass on values the window
  // might have had anyway.
  SetWindowTitle(" Файл "_cp866, Text{} + 0x7F + 0x07, 2, 122, Windows.MainWindow);
  Windows.MainWindow.KeyHook = HookThatEnds;
  Window w;
  InitWindow(w);
  ExpectNoError();
  // The comparison is made on WindowFields, the part that both records share.
  EXPECT_TRUE(static_cast<const WindowFields&>(w) == Windows.MainWindow);
  EXPECT_FALSE(w.IsOpen);
  EXPECT_EQ(w.SavedCells, nullptr);
  EXPECT_EQ(w.KeyHook, &HookThatEnds);
}

// Only settings are copied. If the copy took the pointer too, two windows would own the same saved
// cells.
TEST_F(WindowSettings, ACopyOfAnOpenWindowIsClosedAndOwnsNoSavedCells) {
  Window open;
  InitWindow(open);
  OpenWindowAt(10, 5, 30, 8, open);
  ASSERT_TRUE(open.IsOpen);
  ASSERT_NE(open.SavedCells, nullptr);
  Window copy;
  CopyWindowSettings(open, copy);
  ExpectNoError();
  EXPECT_FALSE(copy.IsOpen);
  EXPECT_EQ(copy.SavedCells, nullptr);
  EXPECT_EQ(copy.X1, 10);
  EXPECT_EQ(copy.Y2, 8);
  EXPECT_EQ(copy.Frame, FrameDouble);
  CloseWindow(open);
}

// The template is the source of InitWindow's copy, so it cannot also be the target. The changed
// title shows that the refusal does not put the template back to its first state.
TEST_F(WindowSettings, InitWindowRefusesTheTemplateItself) {
  SetWindowTitle("t"_cp866, Text{}, 0, 122, Windows.MainWindow);
  const WindowFields before = Windows.MainWindow;
  InitWindow(Windows.MainWindow);
  ExpectError(kErrorNotPossible, "( попытка инициировать MainWindow )"_cp866);
  EXPECT_TRUE(before == Windows.MainWindow);
}

TEST_F(WindowSettings, InitWindowRefusesAnOpenWindow) {
  Window w;
  InitWindow(w);
  OpenWindowAt(10, 5, 30, 8, w);
  const WindowFields before = w;
  // Gives the template a title that the open window lacks, so that even a partial copy would show
  // in the comparison.
  SetWindowTitle("другой"_cp866, Text{}, 0, 122, Windows.MainWindow);
  InitWindow(w);
  ExpectError(kErrorNotPossible, "( попытка инициировать открытое окно )"_cp866);
  EXPECT_TRUE(before == w);
  // The refused call has not disturbed the stack either.
  EXPECT_EQ(WindowOnStack(1), &w);
  CloseWindow(w);
  ExpectNoError();
}

// ---------------------------------------------------------------------------------------------
// Extents and the whole area

struct ExtentCase {
  const char* name;
  Text frame;
  std::uint8_t flags;
  std::uint8_t left, right, top, bottom;
};

void PrintTo(const ExtentCase& c, std::ostream* os) {
  *os << c.name;
}

class Extents : public WindowScreen, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(Extents, FollowFromTheFrameAndTheShadowPieces) {
  const ExtentCase& c = GetParam();
  Window w;
  InitWindow(w);
  // The rectangle lies far from all edges, so even the widest extents, three columns and two rows,
  // stay on the screen and the call is accepted.
  SetWindowRect(20, 10, 40, 15, w);
  SetWindow(c.frame, ' ', 112, kSaveCells, c.flags, 0, 112, w);
  ExpectNoError();
  EXPECT_EQ(w.ShadowWidth, 1);
  EXPECT_EQ(w.ExtLeft, c.left);
  EXPECT_EQ(w.ExtRight, c.right);
  EXPECT_EQ(w.ExtTop, c.top);
  EXPECT_EQ(w.ExtBottom, c.bottom);
}

// The flag bits go round the window against the clock, from 0x01 at the top left to 0x80 at the
// top, and a corner piece widens both sides it touches. The widest case adds up to 2 frame columns
// + 1 shadow column = 3 at each side, and 1 + 1 = 2 rows above and below.
INSTANTIATE_TEST_SUITE_P(
    Frames, Extents,
    ::testing::Values(ExtentCase{"NoFrame", Text{}, 0, 0, 0, 0, 0},
                      ExtentCase{"Double", FrameDouble, 0, 1, 1, 1, 1},
                      ExtentCase{"DoubledCorners", FrameDark, 0, 2, 2, 1, 1},
                      ExtentCase{"DoubledSides", kFrameDoubled, 0, 2, 2, 1, 1},
                      ExtentCase{"OtherLetter", kFrameOtherLetter, 0, 1, 1, 1, 1},
                      ExtentCase{"TopLeft", FrameDouble, 0x01, 2, 1, 2, 1},
                      ExtentCase{"Left", FrameDouble, 0x02, 2, 1, 1, 1},
                      ExtentCase{"BottomLeft", FrameDouble, 0x04, 2, 1, 1, 2},
                      ExtentCase{"Bottom", FrameDouble, 0x08, 1, 1, 1, 2},
                      ExtentCase{"BottomRight", FrameDouble, 0x10, 1, 2, 1, 2},
                      ExtentCase{"Right", FrameDouble, 0x20, 1, 2, 1, 1},
                      ExtentCase{"TopRight", FrameDouble, 0x40, 1, 2, 2, 1},
                      ExtentCase{"Top", FrameDouble, 0x80, 1, 1, 2, 1},
                      ExtentCase{"DropShadow", FrameDouble, 0x38, 1, 2, 1, 2},
                      ExtentCase{"AllPiecesNoFrame", Text{}, 0xFF, 1, 1, 1, 1},
                      ExtentCase{"AllPiecesDoubled", FrameDark, 0xFF, 3, 3, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSettings, HouseStyleWindowSavesExactlyItsWholeArea) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  EXPECT_EQ(w.ExtLeft, 1);
  EXPECT_EQ(w.ExtRight, 2);
  EXPECT_EQ(w.ExtTop, 1);
  EXPECT_EQ(w.ExtBottom, 2);
  // (9, 4) to (32, 10): 24 x 7 cells of 3 bytes, as they were before the window came.
  ASSERT_NE(w.SavedCells, nullptr);
  // Two bytes of width and height come first, then three bytes a cell: 24 * 7 * 3 + 2 = 506.
  EXPECT_EQ(w.SavedBytes, 24 * 7 * 3 + 2);
  ASSERT_EQ(w.SavedCells[0], 24);
  ASSERT_EQ(w.SavedCells[1], 7);
  // The cells follow the two size bytes row by row, so one pointer moving on by 3 keeps pace with
  // both loops.
  const std::uint8_t* cell = w.SavedCells + 2;
  for (int y = 4; y <= 10; ++y)
    for (int x = 9; x <= 32; ++x, cell += 3) {
      const auto& want = before.cells[(y - 1) * 80 + (x - 1)];
      ASSERT_EQ(cell[0], want[0]) << x << "," << y;
      ASSERT_EQ(cell[1], want[1]) << x << "," << y;
      ASSERT_EQ(cell[2], want[2]) << x << "," << y;
    }
  CloseWindow(w);
  EXPECT_TRUE(Picture() == before);
}

TEST_F(WindowSettings, ShadowWidthFollowsTheScreenSize) {
  Window w;
  InitWindow(w);
  SetWindowRect(10, 5, 30, 8, w);

  // Twenty-five rows give a shadow two columns wide, so each side takes 1 + 2 = 3 columns.
  SetMaxCoords(80, 25);
  SetWindow(FrameDouble, ' ', 112, kSaveCells, kDropShadow | kShadowLeft, 0, 112, w);
  ExpectNoError();
  EXPECT_EQ(w.ShadowWidth, 2);
  EXPECT_EQ(w.ExtLeft, 3);
  EXPECT_EQ(w.ExtRight, 3);

  SetMaxCoords(80, 30);
  // The same settings are made again after the change of size, because it is SetWindow that works
  // out the width and extents.
  SetWindow(FrameDouble, ' ', 112, kSaveCells, kDropShadow | kShadowLeft, 0, 112, w);
  EXPECT_EQ(w.ShadowWidth, 1);
  EXPECT_EQ(w.ExtLeft, 2);
  EXPECT_EQ(w.ExtRight, 2);
}

TEST_F(WindowSettings, OnEightyByTwentyFiveTheRightShadowIsTwoColumnsWide) {
  SetMaxCoords(80, 25);
  // The background has attribute 120 and the shadow 0x07, so a cell's attribute alone tells
  // whether the shadow has reached it.
  FillArea(1, 1, 80, 25, 0xB1, 120);
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, kSaveCells, kDropShadow, 0, 0x07, w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  // Right of the frame's side (column 31) two shadow columns from the interior's first row
  // down to the shadow row.
  for (int y = 5; y <= 10; ++y) {
    // The frame's bottom is in row 9. In row 10 column 31 belongs to the shadow, so the frame's
    // attribute is not expected there.
    if (y <= 9) {
      EXPECT_EQ(CellAt(31, y).Attribute, 112) << y;
    }
    EXPECT_EQ(CellAt(32, y).Attribute, 0x07) << y;
    EXPECT_EQ(CellAt(33, y).Attribute, 0x07) << y;
    // Column 34 is the first one past the shadow and keeps the background.
    EXPECT_EQ(CellAt(34, y).Attribute, 120) << y;
  }
  // Row 4 holds the top of the frame. The right-hand piece starts a row lower, so the background
  // still shows beside the frame here.
  EXPECT_EQ(CellAt(32, 4).Attribute, 120);
  EXPECT_EQ(CellAt(33, 4).Attribute, 120);
  CloseWindow(w);
}

// ---------------------------------------------------------------------------------------------
// SetWindow

struct OffScreenCase {
  const char* name;
  std::uint8_t x1, y1, x2, y2;
  Text frame;
  std::uint8_t flags;
  ErrorClass error_class;
  const char* message;
};

void PrintTo(const OffScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class SetWindowOffScreen : public WindowScreen,
                           public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(SetWindowOffScreen, KeepsTheOldSettingsAndTheirExtents) {
  const OffScreenCase& c = GetParam();
  Window w;
  InitWindow(w);
  SetWindowRect(c.x1, c.y1, c.x2, c.y2, w);
  // Taken after the rectangle is set, so the comparison covers what SetWindow alone might have
  // changed.
  const WindowFields before = w;
  // Every argument differs from what a window normally has, so a setting stored before the check
  // would be noticed.
  SetWindow(c.frame, '.', 31, kLeaveArea, c.flags, '#', 79, w);
  const auto error = TakeError();
  EXPECT_EQ(error.error_class, c.error_class);
  EXPECT_EQ(error.message, c.message);
  EXPECT_TRUE(before == w);
  // A refusal must also leave nothing on the state stack and absolute coordinates switched off.
  EXPECT_EQ(StateStackDepth(), 0);
  EXPECT_FALSE(GetAbsolute());
}

// The whole area counts, not just the interior. RightEdge needs column 79 + 2 = 81 of 80, and
// BottomEdge needs row 29 + 2 = 31 of 30. A right side left of the left one has an error class of
// its own.
INSTANTIATE_TEST_SUITE_P(Areas, SetWindowOffScreen,
                         ::testing::Values(
                             // Doubled sides reach column 0.
                             OffScreenCase{"LeftEdge", 2, 5, 20, 8, FrameDark, 0x38,
                                           kErrorCoordinates, "( вызов SetWindow )"},
                             // A top shadow reaches row 0.
                             OffScreenCase{"TopEdge", 10, 2, 20, 8, FrameDouble, 0x80,
                                           kErrorCoordinates, "( вызов SetWindow )"},
                             OffScreenCase{"RightEdge", 10, 5, 79, 8, FrameDouble, 0x38,
                                           kErrorCoordinates, "( вызов SetWindow )"},
                             OffScreenCase{"BottomEdge", 10, 5, 20, 29, FrameDouble, 0x38,
                                           kErrorCoordinates, "( вызов SetWindow )"},
                             OffScreenCase{"RightOfLeft", 10, 5, 5, 8, FrameDouble, 0x38,
                                           kErrorBadCombination,
                                           "( несуществующая область экрана )"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change of SaveMode between two calls of SetWindow, on a window that is open or closed at the
// time of the second.
struct SaveModeCase {
  bool open;
  std::uint8_t from, to;
  bool accepted;
};

void PrintTo(const SaveModeCase& c, std::ostream* os) {
  *os << (c.open ? "open " : "closed ") << int{c.from} << " to " << int{c.to};
}

class SaveModeSwitch : public WindowScreen, public ::testing::WithParamInterface<SaveModeCase> {};

// Only an open window is bound by its mode. Mode 0 holds saved cells and modes 1 and 2 do not, so
// an open window may change between 1 and 2 but neither to nor from 0.
TEST_P(SaveModeSwitch, AnOpenWindowKeepsWhetherItHoldsSavedCells) {
  const SaveModeCase& c = GetParam();
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, c.from, kDropShadow, 0, 112, w);
  SetWindowRect(10, 5, 30, 8, w);
  if (c.open) OpenWindow(w);
  ExpectNoError();
  const WindowFields before = w;

  // Frame, colours and shadow change together with the mode. On a refusal all of them have to stay
  // as they were, which the comparison with the earlier fields shows.
  SetWindow(kFrameDoubled, '.', 31, c.to, 0xFF, '#', 79, w);

  if (c.accepted) {
    ExpectNoError();
    EXPECT_EQ(w.SaveMode, c.to);
    EXPECT_EQ(w.Frame, kFrameDoubled);
    EXPECT_EQ(w.ShadowFlags, 0xFF);
    // Two columns of doubled frame and one of shadow.
    EXPECT_EQ(w.ExtLeft, 3);
  } else {
    ExpectError(kErrorNotPossible, "( несогласованы режимы SaveMode )"_cp866);
    EXPECT_TRUE(before == w);
  }
  // Holds for both outcomes: SetWindow leaves the state stack balanced.
  EXPECT_EQ(StateStackDepth(), 0);
  if (c.open) CloseWindow(w);
  ExpectNoError();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SaveModeSwitch,
    ::testing::Values(SaveModeCase{true, 0, 0, true}, SaveModeCase{true, 0, 1, false},
                      SaveModeCase{true, 0, 2, false}, SaveModeCase{true, 1, 0, false},
                      SaveModeCase{true, 1, 2, true}, SaveModeCase{true, 2, 1, true},
                      SaveModeCase{true, 2, 0, false}, SaveModeCase{false, 0, 2, true},
                      SaveModeCase{false, 2, 0, true}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in a test name, so the text from
      // PrintTo, which has spaces, cannot serve here.
      return std::string(info.param.open ? "Open" : "Closed") + std::to_string(info.param.from) +
             "To" + std::to_string(info.param.to);
    });

// All three setters are called with values that would be plain to see if drawn, over a busy
// screen. A closed window just stores them until it is opened.
TEST_F(WindowSettings, SettingsOfAClosedWindowDrawNothing) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window w;
  InitWindow(w);
  SetWindowRect(10, 5, 30, 8, w);
  SetWindow(FrameDouble, '.', 31, kClearArea, 0xFF, '#', 79, w);
  SetWindowTitle("заголовок"_cp866, "ab"_cp866, 1, 122, w);
  SetWindowRect(20, 6, 40, 9, w);
  ExpectNoError();
  EXPECT_TRUE(Picture() == before);
}

// ---------------------------------------------------------------------------------------------
// SetWindowRect on open windows

class MoveOpenWindow : public WindowScreen, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(MoveOpenWindow, IsRefusedUnlessItLeavesTheScreenAlone) {
  PaintBusyScreen();
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, GetParam(), kDropShadow, 0, 112, w);
  OpenWindowAt(10, 5, 30, 8, w);
  ExpectNoError();
  const ScreenPicture open = Picture();
  SetWindowRect(40, 15, 60, 18, w);
  // The two spaces before the closing bracket are part of the expected message.
  ExpectError(kErrorNotPossible, "( смена координат открытого окна  )"_cp866);
  EXPECT_EQ(w.X1, 10);
  EXPECT_EQ(w.Y1, 5);
  EXPECT_EQ(w.X2, 30);
  EXPECT_EQ(w.Y2, 8);
  EXPECT_TRUE(Picture() == open);
  CloseWindow(w);
}

INSTANTIATE_TEST_SUITE_P(SaveModes, MoveOpenWindow, ::testing::Values(kSaveCells, kClearArea));

TEST_F(WindowSettings, MovingAnOpenSaveModeTwoWindowRedrawsItAndLeavesTheOldDrawing) {
  FillArea(1, 1, 80, 30, 0xB1, 120);
  Window w;
  InitWindow(w);
  SetWindow(FrameDouble, ' ', 112, kLeaveArea, kDropShadow, 0, 0x07, w);
  OpenWindowAt(10, 5, 30, 8, w);
  const ScreenPicture first = Picture();
  SetWindowRect(40, 15, 60, 18, w);
  ExpectNoError();
  EXPECT_EQ(w.X1, 40);
  // The new place has the frame, interior and shadow; the old one is untouched.
  EXPECT_EQ(CellAt(39, 14).Character, 0xC9);
  // The frame lies one cell outside the interior, so its bottom right corner is at (60 + 1, 18 +
  // 1).
  EXPECT_EQ(CellAt(61, 19).Character, 0xBC);
  EXPECT_EQ(CellAt(50, 16).Character, ' ');
  // The shadow starts right of the frame, at column 60 + 2, in the interior's first row.
  EXPECT_EQ(CellAt(62, 15).Attribute, 0x07);
  const ScreenPicture second = Picture();
  // Covers the whole old area with its frame and shadow: columns 9 to 32 and rows 4 to 10.
  for (int y = 4; y <= 10; ++y)
    for (int x = 9; x <= 32; ++x)
      EXPECT_EQ(second.cells[(y - 1) * 80 + x - 1], first.cells[(y - 1) * 80 + x - 1]);
  // The stack still holds it; moving does not activate it.
  EXPECT_EQ(WindowOnStack(1), &w);
  EXPECT_TRUE(ActiveAreaIs(10, 5, 30, 8));
  CloseWindow(w);
}

// ---------------------------------------------------------------------------------------------
// SetWindowTitle

struct TitleCase {
  const char* name;
  std::size_t title_length;
  std::int8_t justify;
  ErrorClass error_class;  // kErrorNone: accepted
  const char* message;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name;
}

class TitleSettings : public WindowScreen, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleSettings, RefuseTooWideTitlesAndJustificationsOutOfRange) {
  const TitleCase& c = GetParam();
  Window w;
  InitWindow(w);
  // Gives the window a valid title, mark and justification first, so that a refusal has something
  // to preserve.
  SetWindowTitle("old"_cp866, "m"_cp866, 2, 122, w);
  const WindowFields before = w;
  const Text title = Text::Repeat(c.title_length, 'T');
  // The mark has four characters, one more than is kept. That alone is no error: it is cut, while
  // a title that is too long is refused.
  SetWindowTitle(title, "abcd"_cp866, c.justify, 31, w);
  if (c.error_class == kErrorNone) {
    ExpectNoError();
    EXPECT_EQ(w.Title, title);
    EXPECT_EQ(w.TitleJustify, c.justify);
    EXPECT_EQ(w.TitleAttr, 31);
    EXPECT_EQ(w.Mark, "abc"_cp866);  // cut to 3
  } else {
    const auto error = TakeError();
    EXPECT_EQ(error.error_class, c.error_class);
    EXPECT_EQ(error.message, c.message);
    EXPECT_TRUE(before == w);
  }
}

// Both limits are tested on either side: 80 characters pass and 81 do not, and justifications run
// from -80 to 80. TooWideFirst breaks both rules and expects the title's error, so the length is
// checked before the justification.
INSTANTIATE_TEST_SUITE_P(Titles, TitleSettings,
                         ::testing::Values(TitleCase{"Eighty", 80, 0, kErrorNone, ""},
                                           TitleCase{"EightyOne", 81, 0, kErrorTextTooLong,
                                                     "( заголовок слишком широк )"},
                                           TitleCase{"JustifyMinus80", 5, -80, kErrorNone, ""},
                                           TitleCase{"Justify80", 5, 80, kErrorNone, ""},
                                           TitleCase{"JustifyMinus81", 5, -81, kErrorBadParameter,
                                                     "( некорректный параметр TitleJustify )"},
                                           TitleCase{"Justify81", 5, 81, kErrorBadParameter,
                                                     "( некорректный параметр TitleJustify )"},
                                           TitleCase{"TooWideFirst", 81, 81, kErrorTextTooLong,
                                                     "( заголовок слишком широк )"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test
