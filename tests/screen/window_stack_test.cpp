// The window stack: open windows in the order opened, removal from anywhere, the capacity and
// its limits, and what the active area follows.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/state_stack.h"
#include "screen/windows.h"
#include "tests/common/windows_fixture.h"

using namespace base;

namespace window_test {
namespace {

using namespace vantrel;
using test_support::U;

// Fixture for the stack tests: it adds a reading of the whole stack, to compare order as well as
// depth, and a way to make the next heap request fail.
class WindowStack : public WindowScreen {
 protected:
  // The windows on the stack, the first opened first.
  static std::vector<Window*> Stacked() {
    std::vector<Window*> stacked;
    // WindowOnStack counts from 1, so the loop runs up to and including the depth. An empty stack
    // gives an empty vector.
    for (std::uint16_t k = 1; k <= WindowStackDepth(); ++k) stacked.push_back(WindowOnStack(k));
    return stacked;
  }

  // Takes every byte the heap still has.
  static void UseUpTheHeap() {
    while (platform::HeapMaxAvail() > 0) platform::HeapAlloc(platform::HeapMaxAvail());
  }
};

TEST_F(WindowStack, ClosingInReverseOrderRestoresTheScreenAndTheAreas) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window a, b, c;
  // InitWindow comes before opening, as it fills the record from the template in
  // Windows.MainWindow.
  for (Window* w : {&a, &b, &c}) InitWindow(*w);
  OpenWindowAt(5, 5, 40, 20, a);
  OpenWindowAt(10, 8, 50, 15, b);
  OpenWindowAt(30, 12, 70, 25, c);
  ExpectNoError();
  EXPECT_EQ(Stacked(), (std::vector<Window*>{&a, &b, &c}));
  EXPECT_TRUE(ActiveAreaIs(30, 12, 70, 25));

  CloseWindow(c);
  EXPECT_TRUE(ActiveAreaIs(10, 8, 50, 15));
  CloseWindow(b);
  EXPECT_TRUE(ActiveAreaIs(5, 5, 40, 20));
  CloseWindow(a);
  ExpectNoError();
  // With no window left the active area is the whole 80x30 screen.
  EXPECT_TRUE(ActiveAreaIs(1, 1, 80, 30));
  EXPECT_TRUE(Stacked().empty());
  EXPECT_TRUE(Picture() == before);
}

TEST_F(WindowStack, AWindowClosesFromTheMiddleOfTheStack) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window a, b, c;
  for (Window* w : {&a, &b, &c}) InitWindow(*w);
  // Side by side, so that each one's saved cells are its own.
  OpenWindowAt(3, 5, 20, 10, a);
  OpenWindowAt(28, 5, 45, 10, b);
  OpenWindowAt(53, 5, 70, 10, c);
  CloseWindow(b);
  ExpectNoError();
  EXPECT_EQ(Stacked(), (std::vector<Window*>{&a, &c}));
  // B was not on top, so removing it leaves the active area with C.
  EXPECT_TRUE(ActiveAreaIs(53, 5, 70, 10));
  CloseWindow(a);
  EXPECT_EQ(Stacked(), (std::vector<Window*>{&c}));
  EXPECT_TRUE(ActiveAreaIs(53, 5, 70, 10));
  CloseWindow(c);
  ExpectNoError();
  EXPECT_TRUE(Picture() == before);
}

// A and B overlap here and the lower one is closed first, so the order in which cells were saved
// no longer matches the order in which they are put back.
TEST_F(WindowStack, ClosingOutOfOrderWritesTheSavedCellsOverLaterWindows) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Window a, b;
  InitWindow(a);
  InitWindow(b);
  OpenWindowAt(10, 5, 30, 12, a);
  OpenWindowAt(20, 8, 40, 15, b);
  const ScreenPicture both = Picture();
  CloseWindow(a);
  // A's whole area shows what lay under A, where B covered it too.
  const ScreenPicture now = Picture();
  // A's whole area is its rectangle with the extents 1 left, 2 right, 1 top and 2 bottom: columns
  // 10 - 1 = 9 to 30 + 2 = 32, rows 5 - 1 = 4 to 12 + 2 = 14.
  for (int y = 4; y <= 14; ++y)
    for (int x = 9; x <= 32; ++x)
      ASSERT_EQ(now.cells[(y - 1) * 80 + x - 1], before.cells[(y - 1) * 80 + x - 1])
          << x << "," << y;
  // The rest of B is still drawn.
  EXPECT_EQ(now.cells[(16 - 1) * 80 + 41 - 1], both.cells[(16 - 1) * 80 + 41 - 1]);
  EXPECT_TRUE(ActiveAreaIs(20, 8, 40, 15));
  // B saved its cells while A was drawn, so the screen is not compared with the first picture
  // after this.
  CloseWindow(b);
  ExpectNoError();
}

TEST_F(WindowStack, PopWindowTakesAWindowFromAnywhereAndKeepsTheOrder) {
  std::array<Window, 4> ws;
  for (std::size_t i = 0; i < ws.size(); ++i) {
    InitWindow(ws[i]);
    const auto x = static_cast<std::uint8_t>(5 + 10 * i);
    SetWindowRect(x, 5, static_cast<std::uint8_t>(x + 5), 9, ws[i]);
    // The windows are pushed without being opened, which tests the stack apart from drawing. Their
    // left columns are 5, 15, 25 and 35, so the active area tells which one is on top.
    PushWindow(ws[i]);
  }
  PopWindow(ws[1]);
  ExpectNoError();
  EXPECT_EQ(Stacked(), (std::vector<Window*>{&ws[0], &ws[2], &ws[3]}));
  EXPECT_TRUE(ActiveAreaIs(35, 5, 40, 9));
  // Now the top itself goes, and the active area falls to ws[2], since ws[1] has already left.
  PopWindow(ws[3]);
  EXPECT_EQ(Stacked(), (std::vector<Window*>{&ws[0], &ws[2]}));
  EXPECT_TRUE(ActiveAreaIs(25, 5, 30, 9));
  PopWindow(ws[0]);
  PopWindow(ws[2]);
  EXPECT_TRUE(Stacked().empty());
  EXPECT_TRUE(ActiveAreaIs(1, 1, 80, 30));
}

TEST_F(WindowStack, PopWindowOfAWindowNotOnTheStackAlwaysEndsTheProgram) {
  TypeEnterOnEveryWait();
  Window on, off;
  InitWindow(on);
  InitWindow(off);
  PushWindow(on);
  // With the box off an ordinary error is only recorded and the call returns. An exit with 20 here
  // therefore comes from the fatal way out.
  ASSERT_FALSE(GetErrorBox());
  EXPECT_EQ(ExitCodeOf([&off] { PopWindow(off); }), 20);
  EXPECT_EQ(U(ErrorRegistry.LastErrorMessage), "( PopWindow не нашел окно )");
  EXPECT_EQ(Stacked(), (std::vector<Window*>{&on}));
}

TEST_F(WindowStack, TheTwentyFirstWindowIsOpenButNotOnTheStack) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  std::array<Window, 21> ws;
  for (std::size_t i = 0; i < 20; ++i) {
    InitWindow(ws[i]);
    // The last of these, i = 19, spans columns 59 to 62 and rows 3 to 24. Its shadow then ends at
    // column 64 and row 26, so all twenty fit on the screen.
    OpenWindowAt(static_cast<std::uint8_t>(2 + 3 * i), 3, static_cast<std::uint8_t>(5 + 3 * i),
                 static_cast<std::uint8_t>(5 + i), ws[i]);
  }
  ExpectNoError();
  ASSERT_EQ(WindowStackDepth(), 20);

  InitWindow(ws[20]);
  OpenWindowAt(30, 20, 60, 25, ws[20]);
  // The error is reported, yet the window has been opened: it is drawn and active, and only the
  // stack entry is lacking.
  ExpectError(kErrorTooManyWindows, Text{});
  EXPECT_TRUE(ws[20].IsOpen);
  EXPECT_EQ(WindowStackDepth(), 20);
  EXPECT_TRUE(ActiveAreaIs(30, 20, 60, 25));

  // It closes like any other, and the window on top becomes active again.
  CloseWindow(ws[20]);
  ExpectNoError();
  EXPECT_FALSE(ws[20].IsOpen);
  // This is the rectangle of ws[19], the twentieth window and the top of the stack.
  EXPECT_TRUE(ActiveAreaIs(59, 3, 62, 24));
  // The index is unsigned, so it is tested before it is lowered: the body sees 19 down to 0. The
  // windows overlap, so only the reverse order brings the first picture back.
  for (std::size_t i = 20; i-- > 0;) CloseWindow(ws[i]);
  ExpectNoError();
  EXPECT_TRUE(Picture() == before);
}

struct StackSizeCase {
  const char* name;
  int open_windows;
  std::uint16_t n;
  ErrorClass error_class;  // kErrorNone: accepted
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the type.
void PrintTo(const StackSizeCase& c, std::ostream* os) {
  *os << c.name;
}

class StackSize : public WindowStack, public ::testing::WithParamInterface<StackSizeCase> {};

TEST_P(StackSize, KeepsTheOpenWindowsOrRefuses) {
  const StackSizeCase& c = GetParam();
  std::array<Window, 3> ws;
  for (int i = 0; i < c.open_windows; ++i) {
    InitWindow(ws[i]);
    OpenWindowAt(static_cast<std::uint8_t>(5 + 20 * i), 5, static_cast<std::uint8_t>(15 + 20 * i),
                 10, ws[i]);
  }
  // Taken before the call, because the entries must survive a change of size as well as a refused
  // one.
  const std::vector<Window*> stacked = Stacked();
  SetWindowStackSize(c.n);
  if (c.error_class == kErrorNone) {
    ExpectNoError();
    EXPECT_EQ(Windows.WindowStackSize, c.n);
    EXPECT_EQ(Windows.WindowStack.Dim1, c.n);
  } else {
    const auto error = TakeError();
    EXPECT_EQ(error.error_class, c.error_class);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(Windows.WindowStackSize, 20);
    EXPECT_EQ(Windows.WindowStack.Dim1, 20);
  }
  EXPECT_EQ(Stacked(), stacked);
  for (int i = c.open_windows; i-- > 0;) CloseWindow(ws[i]);
  ExpectNoError();
}

// The pairs sit on both sides of each limit: 1074 is accepted and 1075 is not, and with three
// windows open a stack of 3 is accepted and one of 2 is not.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StackSize,
    ::testing::Values(StackSizeCase{"Largest", 0, 1074, kErrorNone, ""},
                      StackSizeCase{"TooLarge", 0, 1075, kErrorBadParameter,
                                    "( запрос невозможного стека окон )"},
                      StackSizeCase{"GrowWithWindowsOpen", 3, 25, kErrorNone, ""},
                      StackSizeCase{"ExactlyTheOpenWindows", 3, 3, kErrorNone, ""},
                      StackSizeCase{"BelowTheOpenWindows", 3, 2, kErrorBadParameter,
                                    "( попытка затереть часть стека окон )"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowStack, WithoutMemoryForALargerStackTheProgramEnds) {
  TypeEnterOnEveryWait();
  UseUpTheHeap();
  ASSERT_FALSE(GetErrorBox());
  EXPECT_EQ(ExitCodeOf([] { SetWindowStackSize(1074); }), 20);
  EXPECT_EQ(U(ErrorRegistry.LastErrorMessage), "( нет памяти для стека окон )");
  // The old stack of 20 is still in place when the larger one cannot be had.
  EXPECT_EQ(Windows.WindowStack.Dim1, 20);
}

TEST_F(WindowStack, WithoutMemoryForTheStackAtStartTheProgramEnds) {
  TypeEnterOnEveryWait();
  UseUpTheHeap();
  EXPECT_EQ(ExitCodeOf(InitWindows), 20);
}

}  // namespace
}  // namespace window_test
