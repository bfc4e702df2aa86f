/*
 * Checks the stack that saves and restores screen settings: its limits, what a pop brings back,
 * what it leaves alone, and what resizing does to the entries. Some tests change settings inside a
 * ScreenStateBracket, whose scope adds one entry and gives the saved state back when it closes;
 * others call PushScreenState and PopScreenState directly to reach a chosen depth. The settings
 * live in shared objects such as ErrorRegistry, ScreenApi, MemoryBlocks and Strings, so within a
 * test a changed value stays until a pop or the test itself puts it back.
 */
#include "screen/state_stack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/cp866.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"
#include "tests/common/screen_fixture.h"
#include "tests/common/screen_state_bracket.h"

using namespace base;

namespace {

using namespace vantrel;
using screen_test::ScreenMachine;
using test_support::ScreenStateBracket;

class StateStackTest : public ScreenMachine {};

// Gives ErrorHook a non-null value, so that the nullptr expected after the pop proves the hook was
// restored.
void SomeHook(ErrorClass&, Text&) {}

ScreenArea Area() {
  return GetActiveArea();
}
// Argument-dependent lookup does not find an operator in this unnamed namespace from inside the
// gtest templates, which is why areas are compared with EXPECT_TRUE(a == b) and not with
// EXPECT_EQ.
bool operator==(const ScreenArea& a, const ScreenArea& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(StateStackTest, StartsEmptyWithRoomForTen) {
  EXPECT_EQ(StateStackCapacity(), 10);
  EXPECT_EQ(StateStackDepth(), 0);
  EXPECT_EQ(ScreenStates.MaxStackDepth, 1074);
}

TEST_F(StateStackTest, PopBringsBackCoordinateModeAndArea) {
  SetActiveArea(2, 3, 60, 20);
  {
    const ScreenStateBracket bracket;
    SetAbsolute(true);
    SetActiveArea(5, 5, 10, 10);
  }
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_FALSE(GetAbsolute());
  EXPECT_TRUE(Area() == (ScreenArea{2, 3, 60, 20}));
  EXPECT_EQ(StateStackDepth(), 0);
}

TEST_F(StateStackTest, PopRestoresEverySavedSettingAndNothingElse) {
  // These values differ from the ones set inside the bracket, so a setting that the pop forgets is
  // noticed: colour 79 against 112, beep frequency 440 against 1000.
  SetErrorBox(false);
  SetErrorColor(79);
  SetActiveArea(4, 4, 40, 20);
  ErrorRegistry.BeepFrequency = 440;
  ErrorRegistry.BeepDuration = 120;
  ScreenApi.RowDelay = 0;
  ScreenApi.CharDelay = 0;
  std::uint8_t* const cells = ScreenApi.CellMemory;
  const Text suffixes = Strings.RadixSuffixes;
  const Text digits = Strings.RadixDigits;
  {
    const ScreenStateBracket bracket;
    ASSERT_EQ(StateStackDepth(), 1);

    ErrorRegistry.ErrorHook = SomeHook;
    SetErrorBox(true);
    SetErrorColor(112);
    ErrorRegistry.BeepFrequency = 1000;
    ErrorRegistry.BeepDuration = 5;
    ScreenApi.CellMemory = platform::TextVideoMemory(true);
    ScreenApi.RowDelay = 7;
    ScreenApi.CharDelay = 3;
    SetAbsolute(true);
    SetActiveArea(1, 1, 2, 2);
    MemoryBlocks.ClearPointerOnFailure = true;
    Strings.RadixSuffixes = "................"_cp866;
    Strings.RadixDigits = "0123456789abcdef"_cp866;
    // Not part of a saved state.
    SetMaxCoords(70, 20);
    // Set again after the limits change, so the area at the pop is certain to differ from the
    // saved 4,4-40,20.
    SetActiveArea(1, 1, 2, 2);
    ScreenApi.Underline = true;
    ScreenApi.Overline = true;
  }

  EXPECT_EQ(ErrorRegistry.ErrorHook, nullptr);
  EXPECT_FALSE(GetErrorBox());
  EXPECT_EQ(GetErrorColor(), 79);
  EXPECT_EQ(ErrorRegistry.BeepFrequency, 440);
  EXPECT_EQ(ErrorRegistry.BeepDuration, 120);
  EXPECT_EQ(ScreenApi.CellMemory, cells);
  EXPECT_EQ(ScreenApi.RowDelay, 0);
  EXPECT_EQ(ScreenApi.CharDelay, 0);
  EXPECT_FALSE(GetAbsolute());
  EXPECT_TRUE(Area() == (ScreenArea{4, 4, 40, 20}));
  EXPECT_FALSE(MemoryBlocks.ClearPointerOnFailure);
  EXPECT_EQ(Strings.RadixSuffixes, suffixes);
  EXPECT_EQ(Strings.RadixDigits, digits);

  EXPECT_EQ(GetMaxCols(), 70);
  EXPECT_EQ(GetMaxRows(), 20);
  EXPECT_TRUE(ScreenApi.Underline);
  EXPECT_TRUE(ScreenApi.Overline);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  // The pop leaves these two flags on, so the test has to switch them off itself.
  ScreenApi.Underline = false;
  ScreenApi.Overline = false;
}

TEST_F(StateStackTest, AnErrorRecordedInsideABracketIsStillPendingAfterIt) {
  SetErrorBox(true);
  {
    const ScreenStateBracket bracket;
    SetErrorBox(false);
    RegisterError(kErrorNoMemory, "( вызов SetMenuVars )"_cp866);
  }
  // The box setting returns to its value at the push, while the error recorded in between
  // survives: pending errors are not part of a saved state.
  EXPECT_TRUE(GetErrorBox());
  SetErrorBox(false);
  ASSERT_TRUE(ErrorPending());
  const auto error = TakeError();
  EXPECT_EQ(error.error_class, kErrorNoMemory);
  EXPECT_EQ(error.message, "( вызов SetMenuVars )");
}

TEST_F(StateStackTest, NestedBracketsUnwindInnermostFirst) {
  // Fills all ten entries, each with its own area: entry i runs from i,i to i+20,i+10, so the last
  // one is 10,10-30,20.
  for (std::uint8_t i = 1; i <= 10; ++i) {
    SetActiveArea(i, i, static_cast<std::uint8_t>(i + 20), static_cast<std::uint8_t>(i + 10));
    PushScreenState();
  }
  EXPECT_EQ(StateStackDepth(), 10);
  // The unsigned counter may count down here because the loop ends when i reaches 0, before it
  // could wrap around.
  for (std::uint8_t i = 10; i >= 1; --i) {
    PopScreenState();
    EXPECT_EQ(AreaLeft(), i);
    EXPECT_EQ(AreaBottom(), i + 10);
  }
  EXPECT_EQ(TakeError().error_class, kErrorNone);
}

TEST_F(StateStackTest, AnAreaSavedOnALargerScreenIsPulledInWhenUsed) {
  {
    const ScreenStateBracket bracket;  // the whole 80x25 screen
    SetMaxCoords(40, 12);
  }
  EXPECT_TRUE(Area() == (ScreenArea{1, 1, 80, 25})) << "written back untested";
  // The pop restored 80x25 although the limits are now 40x12. The first screen access cuts the
  // area down to the limits and records no error.
  GetChar(1, 1);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_TRUE(Area() == (ScreenArea{1, 1, 40, 12}));
}

TEST_F(StateStackTest, GrowingKeepsTheEntriesAndCuttingBelowTheDepthEmpties) {
  for (std::uint8_t i = 1; i <= 5; ++i) {
    SetActiveArea(i, 1, 30, 10);
    PushScreenState();
  }
  SetStateStackSize(StateStackDepth() + 3);
  EXPECT_EQ(StateStackCapacity(), 8);
  EXPECT_EQ(StateStackDepth(), 5);
  for (std::uint8_t i = 5; i >= 1; --i) {
    PopScreenState();
    EXPECT_EQ(AreaLeft(), i);
  }
  for (int i = 0; i < 5; ++i) PushScreenState();
  // Five entries do not fit in two, and the whole stack is dropped: the depth becomes 0, not 2,
  // and no error is recorded.
  SetStateStackSize(2);
  EXPECT_EQ(StateStackCapacity(), 2);
  EXPECT_EQ(StateStackDepth(), 0);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
}

}  // namespace
