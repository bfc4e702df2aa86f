// Building menus: MainMenu and its initialiser, InitMenu's copy of it, the item table, the item
// texts, the adders and PlaceMenu.
#include "ui/menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/lines.h"
#include "tests/common/menus_fixture.h"

using namespace base;

namespace menu_test {
namespace {

using namespace vantrel;
using test_support::U;

// Builds menus without running them and checks the record after the steps. The working order is
// InitMenu, SetMenuVars, the adders, then PlaceMenu: the table must exist before an adder can fill
// a slot, and the texts must be in ItemText before a size can be worked out from them. Cursor,
// Items and ItemText are the state these steps share, and the heap holds the table and the saved
// screen area. Failures are read back through ExpectError, after which the tests check what the
// menu kept.
class MenuBuilding : public MenuScreen {
 protected:
  // Takes the largest free block again and again until none is left, so that a heap split into
  // several pieces is used up too. The blocks are not given back here, so a later allocation in
  // the same test has to fail.
  static void UseUpTheHeap() {
    while (platform::HeapMaxAvail() > 0) platform::HeapAlloc(platform::HeapMaxAvail());
  }
};

// Never run by these tests: only its address matters, which is compared with the payload of an
// action item.
void Nothing() {}

// Takes the length from the list, so a byte 0 inside the text counts like any other. The ItemText
// expectations depend on that, as they contain such bytes between the item texts.
Text Bytes(std::initializer_list<std::uint8_t> bytes) {
  return Text(bytes.begin(), bytes.size());
}

// ---------------------------------------------------------------------------------------------
// MainMenu at start-up

struct StartCase {
  const char* name;
  platform::Adapter adapter;
  // Expected both as NormalColor and as DisabledColor, since a disabled item starts out in the
  // normal colour.
  ColorAttr normal;
};

// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

// Built on UiTest and not on MenuBuilding, because the test boots the machine itself with the
// adapter of its case and runs the last initialisers by hand.
class MainMenuAtStart : public test_support::UiTest,
                        public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainMenuAtStart, InitMenusSetsTheLibraryDefaults) {
  platform::MachineConfig config;
  config.adapter = GetParam().adapter;
  Boot(config);
  StartUpTo(InitDetection);
  // InitVgaDriver ends the program when VGA is not the active adapter, so the monochrome case has
  // to stay on the text-mode driver.
  if (GetParam().adapter == platform::Adapter::kVga) InitVgaDriver();
  InitWindows();
  // Switched off first, so that the EXPECT_TRUE after InitMenus shows that the initialiser itself
  // turned the box on.
  SetErrorBox(false);
  InitMenus();
  EXPECT_TRUE(GetErrorBox());
  EXPECT_FALSE(ErrorPending());

  const Menu& m = Menus.MainMenu;
  // The casts limit the comparison to the WindowFields part of the record. The expected side comes
  // from a fresh InitWindow, so the test follows the window defaults without listing them a second
  // time.
  EXPECT_EQ(static_cast<const WindowFields&>(m.Win), [] {
    Window w;
    InitWindow(w);
    return static_cast<WindowFields>(w);
  }()) << "the window part is a closed copy of MainWindow";
  EXPECT_EQ(m.Win.Kind, kPlainWindowKind) << "Kind 2 only comes with InitMenu";
  EXPECT_EQ(m.Capacity, 0);
  EXPECT_EQ(m.Items, nullptr);
  EXPECT_EQ(m.Cursor, 0);
  EXPECT_EQ(m.LastItem, 0);
  EXPECT_EQ(m.CheckValue, 0u);
  // A menu without items still holds one byte 0: the separator in front of the first text. The
  // adders append a text and its closing 0 behind it.
  EXPECT_EQ(m.ItemText, Bytes({0}));
  EXPECT_EQ(m.SelectedColor, 15);
  EXPECT_EQ(m.NormalColor, GetParam().normal);
  EXPECT_EQ(m.DisabledColor, GetParam().normal);
  EXPECT_EQ(m.LeftMargin, 1);
  EXPECT_EQ(m.RightMargin, 1);
  EXPECT_EQ(m.EscCloses, 1);
  EXPECT_EQ(m.ArrowsStay, 0);
  EXPECT_EQ(m.OnMark, 0xFB);
  EXPECT_EQ(m.OffMark, ' ');
  EXPECT_EQ(m.MarkPos, 1);
  EXPECT_EQ(m.CheckMode, 0);
  EXPECT_EQ(m.Orientation, 1);
}

INSTANTIATE_TEST_SUITE_P(Adapters, MainMenuAtStart,
                         ::testing::Values(StartCase{"Vga", platform::Adapter::kVga, 31},
                                           StartCase{"MonochromeText", platform::Adapter::kMda,
                                                     112}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// InitMenu

TEST_F(MenuBuilding, InitMenuCopiesMainMenuAndKeepsThatStyleWhateverMainMenuBecomes) {
  // The margins, ArrowsStay and EscCloses get values other than their start-up ones, so a field
  // that InitMenu failed to copy would show up as its default.
  Menu& main = Menus.MainMenu;
  main.Orientation = 1;
  SetMenuColors(main, 31, 112, 120);
  SetCheckMarks(main, 0xFE, 0xF8, 2, 1);
  main.LeftMargin = 2;
  main.RightMargin = 3;
  main.ArrowsStay = 1;
  main.EscCloses = 0;
  // CheckValue, LastItem and the one item added below belong to a run or to the table. They are
  // filled in only to show further down that the copy starts without them.
  main.CheckValue = 7;
  main.LastItem = 4;
  SetMenuVars(main, 2);
  AddExit(main, "Да"_cp866);

  Menu m;
  InitMenu(m);
  ExpectNoError();
  // CopyWindowSettings gives what a window copy should carry over; the kind is then the one field
  // set by hand, because InitMenu marks its window as a menu.
  Window expected;
  CopyWindowSettings(main.Win, expected);
  expected.Kind = kMenuKind;
  EXPECT_EQ(static_cast<const WindowFields&>(m.Win), static_cast<const WindowFields&>(expected));
  EXPECT_EQ(m.Win.Mark, kMenuMark);
  EXPECT_EQ(m.Win.SaveMode, kLeaveArea);

  // MainMenu changes afterwards; the menu keeps what it took.
  main.Orientation = 0;
  // Had the menu kept a reference to MainMenu instead of values, these new settings would show
  // through in the expectations below.
  SetMenuColors(main, 1, 2, 3);
  SetCheckMarks(main, 'a', 'b', 3, 0);
  SetWindow(Text{}, '.', 15, kClearArea, 0, 0, 0, main.Win);

  EXPECT_EQ(m.Orientation, 1);
  EXPECT_EQ(m.SelectedColor, 31);
  EXPECT_EQ(m.NormalColor, 112);
  EXPECT_EQ(m.DisabledColor, 120);
  EXPECT_EQ(m.OnMark, 0xFE);
  EXPECT_EQ(m.OffMark, 0xF8);
  EXPECT_EQ(m.MarkPos, 2);
  EXPECT_EQ(m.CheckMode, 1);
  EXPECT_EQ(m.LeftMargin, 2);
  EXPECT_EQ(m.RightMargin, 3);
  EXPECT_EQ(m.ArrowsStay, 1);
  EXPECT_EQ(m.EscCloses, 0);
  EXPECT_EQ(m.Win.Frame, FrameDouble);
  // Not taken over: the items and the state of a run.
  EXPECT_EQ(m.Capacity, 0);
  EXPECT_EQ(m.Items, nullptr);
  EXPECT_EQ(m.Cursor, 0);
  // Neither the 4 set in MainMenu nor its start-up 0: InitMenu puts LastItem on the first item
  // itself.
  EXPECT_EQ(m.LastItem, 1);
  EXPECT_EQ(m.CheckValue, 0u);
  EXPECT_EQ(m.ItemText, Bytes({0}));
  EXPECT_FALSE(m.Win.IsOpen);
  EXPECT_EQ(m.Win.SavedCells, nullptr);
}

// With MainMenu as both source and target there is nothing to copy its window from, so that part
// comes from Windows.MainWindow. The style fields stay, as Orientation 0 shows, while the table
// and the texts are dropped.
TEST_F(MenuBuilding, InitMenuOnMainMenuTakesTheWindowTemplateAndEmptiesItsItems) {
  Menu& main = Menus.MainMenu;
  SetMenuVars(main, 1);
  AddExit(main, "x"_cp866);
  main.Orientation = 0;
  InitMenu(main);
  EXPECT_EQ(main.Win.Kind, kMenuKind);
  EXPECT_EQ(main.Win.Frame, Windows.MainWindow.Frame);
  EXPECT_EQ(main.Win.SaveMode, Windows.MainWindow.SaveMode);
  EXPECT_EQ(main.Orientation, 0) << "its own fields stay";
  EXPECT_EQ(main.Capacity, 0);
  EXPECT_EQ(main.ItemText, Bytes({0}));
}

// A menu built again gives its table and its saved area back to the heap.
TEST_F(MenuBuilding, BuildingAMenuAgainReleasesItsMemory) {
  // The yardstick for the whole test: after the last InitMenu the free heap must be back at
  // exactly this figure, so one block left behind by any step in between makes the test fail.
  const std::uint32_t free_before = platform::HeapAvail();
  Menu m;
  BuildPullDown(
      m, 3, [](Menu& m) { AddExit(m, "Выход"_cp866); }, 5, 5);
  EXPECT_LT(platform::HeapAvail(), free_before);
  // Called twice in a row, as PlaceMenu is below, so that each has to replace a block it allocated
  // itself and not just the one from BuildPullDown.
  SetMenuVars(m, 4);
  SetMenuVars(m, 4);
  PlaceMenu(m, 6, 6);
  PlaceMenu(m, 6, 6);
  InitMenu(m);
  ExpectNoError();
  EXPECT_EQ(platform::HeapAvail(), free_before);
  EXPECT_TRUE(host_errors_.empty()) << host_errors_;
}

// ---------------------------------------------------------------------------------------------
// The item table and the adders

TEST_F(MenuBuilding, SetMenuVarsGivesATableOfEmptySlots) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 3);
  ExpectNoError();
  ASSERT_NE(m.Items, nullptr);
  EXPECT_EQ(m.Capacity, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.Items[i].Kind, kEmptySlot);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(m.Items[i].Payload));
  }
  // A capacity of 0 is a valid request: it releases the table and leaves Items null without
  // allocating a new one.
  SetMenuVars(m, 0);
  EXPECT_EQ(m.Items, nullptr);
  EXPECT_EQ(m.Capacity, 0);
}

TEST_F(MenuBuilding, AddersFillTheSlotsInOrderAndLayOutTheTexts) {
  Menu m, target;
  InitMenu(m);
  InitMenu(target);
  SetMenuVars(m, 5);
  // The value has its highest and lowest bits set, so a payload narrowed on its way into the slot
  // would not compare equal.
  AddCheck(m, "X"_cp866, 0x80000001u);
  AddSubmenu(m, "YY"_cp866, target.Win);
  AddAction(m, "Z"_cp866, Nothing);
  AddExit(m, Text{});
  AddLine(m, HSingleInDouble);
  ExpectNoError();
  EXPECT_EQ(m.Cursor, 5);
  // Each text is followed by a byte 0, so the empty exit text shows as two zeros in a row. The
  // line contributes just the middle byte of its pattern, 0xC4; the full pattern is in the slot's
  // payload.
  EXPECT_EQ(m.ItemText, Bytes({0, 'X', 0, 'Y', 'Y', 0, 'Z', 0, 0, 0xC4, 0}));
  EXPECT_EQ(m.Items[0].Kind, kCheckItem);
  EXPECT_EQ(std::get<std::uint32_t>(m.Items[0].Payload), 0x80000001u);
  EXPECT_EQ(m.Items[1].Kind, kSubmenuItem);
  EXPECT_EQ(std::get<Window*>(m.Items[1].Payload), &target.Win);
  EXPECT_EQ(m.Items[2].Kind, kActionItem);
  EXPECT_EQ(std::get<MenuAction>(m.Items[2].Payload), &Nothing);
  EXPECT_EQ(m.Items[3].Kind, kExitItem);
  EXPECT_EQ(m.Items[4].Kind, kLineItem);
  EXPECT_EQ(std::get<LinePattern>(m.Items[4].Payload).AsText(), HSingleInDouble);

  EXPECT_EQ(MenuItemText(m, 1), "X"_cp866);
  EXPECT_EQ(MenuItemText(m, 2), "YY"_cp866);
  EXPECT_EQ(MenuItemText(m, 4), Text{});
  EXPECT_EQ(MenuItemText(m, 5), Bytes({0xC4}));
  EXPECT_EQ(MenuItemText(m, 6), Text{});
  // Items count from 1, and the column is the index of the text's first byte in ItemText: X at 1,
  // YY at 3, Z at 6. An item past the last text gives 0.
  EXPECT_EQ(MenuItemColumn(m, 1), 1);
  EXPECT_EQ(MenuItemColumn(m, 2), 3);
  EXPECT_EQ(MenuItemColumn(m, 3), 6);
  EXPECT_EQ(MenuItemColumn(m, 7), 0);
}

TEST_F(MenuBuilding, AnAdderBeyondTheCapacityChangesNothingButTheCount) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 3);
  AddExit(m, "X"_cp866);
  AddExit(m, "YY"_cp866);
  AddExit(m, "Z"_cp866);
  // Kept to compare after the failed adder: a refused item must not leave its text behind, or the
  // texts would no longer match the slots.
  const Text texts = m.ItemText;
  EXPECT_EQ(texts, Bytes({0, 'X', 0, 'Y', 'Y', 0, 'Z', 0}));
  AddCheck(m, "W"_cp866, 1);
  ExpectError(kErrorNotPossible, "( слишком много пунктов меню )"_cp866);
  // Cursor counts the refused item as well, so it may exceed Capacity and is not a safe index into
  // Items.
  EXPECT_EQ(m.Cursor, 4);
  EXPECT_EQ(m.ItemText, texts);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Items[i].Kind, kExitItem);
  // Every later adder fails the same way, even an empty line.
  AddLine(m, Text{});
  ExpectError(kErrorNotPossible, "( слишком много пунктов меню )"_cp866);
  EXPECT_EQ(m.Cursor, 5);

  // InitMenu alone leaves a capacity of 0, so without SetMenuVars even the first adder is refused.
  Menu none;
  InitMenu(none);
  AddAction(none, "a"_cp866, Nothing);
  ExpectError(kErrorNotPossible, "( слишком много пунктов меню )"_cp866);
  EXPECT_EQ(none.ItemText, Bytes({0}));
}

// The count stops at 255, so that a full table of 255 is never written past or over.
TEST_F(MenuBuilding, TheAdderCountNeverWrapsIntoTheTable) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 255);
  // Empty texts keep ItemText within reach: 255 closing zeros and the leading one make 256 bytes,
  // one more than it holds, and the loss of the last raises no error.
  for (int i = 0; i < 255; ++i) AddCheck(m, Text{}, static_cast<std::uint32_t>(i));
  ExpectNoError();
  // Two adders go past the end because a count that wrapped to 0 would let a following one write
  // at the start of the table. Slot 0 still being a check item proves that this did not happen.
  AddExit(m, Text{});
  ExpectError(kErrorNotPossible, "( слишком много пунктов меню )"_cp866);
  AddExit(m, Text{});
  ExpectError(kErrorNotPossible, "( слишком много пунктов меню )"_cp866);
  EXPECT_EQ(m.Cursor, 255);
  EXPECT_EQ(m.Items[0].Kind, kCheckItem);
  EXPECT_EQ(m.Items[254].Kind, kCheckItem);
  EXPECT_EQ(std::get<std::uint32_t>(m.Items[254].Payload), 254u);
}

struct LineCase {
  const char* name;
  Text pattern;
  // Always three bytes, whatever the length of the pattern given; the middle one also becomes the
  // item text.
  Text stored;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LinePatterns : public MenuBuilding, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinePatterns, AddLineCompletesThePatternAndShowsItsMiddle) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 1);
  AddLine(m, GetParam().pattern);
  ExpectNoError();
  EXPECT_EQ(m.Items[0].Kind, kLineItem);
  EXPECT_EQ(std::get<LinePattern>(m.Items[0].Payload).AsText(), GetParam().stored);
  EXPECT_EQ(m.ItemText, Bytes({0, GetParam().stored[1], 0}));
}

// Short patterns grow by repeating their last byte: C3 C4 becomes C3 C4 C4, and a lone CD becomes
// CD CD CD. Longer ones lose what follows the third byte, so the BA in the last case disappears.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LinePatterns,
    ::testing::Values(
        LineCase{"ThreeUnchanged", HSingleInDouble, HSingleInDouble},
        LineCase{"TwoRepeatTheMiddle", Bytes({0xC3, 0xC4}), Bytes({0xC3, 0xC4, 0xC4})},
        LineCase{"OneRepeated", Bytes({0xCD}), Bytes({0xCD, 0xCD, 0xCD})},
        LineCase{"LongerCutToThree", Bytes({0xC7, 0xC4, 0xB6, 0xBA}), HSingleInDouble}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty line keeps its slot, empty, and an empty text, so later texts stay with their slots.
TEST_F(MenuBuilding, AnEmptyLineReportsAndLeavesAnEmptySlot) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 3);
  AddExit(m, "A"_cp866);
  AddLine(m, Text{});
  ExpectError(kErrorBadParameter, "( пустая линия )"_cp866);
  AddExit(m, "B"_cp866);
  // Unlike an adder beyond the capacity, the failed line uses up a real slot. ItemText is then 0 A
  // 0 0 B 0, which keeps B as the third text.
  EXPECT_EQ(m.Cursor, 3);
  EXPECT_EQ(m.Items[1].Kind, kEmptySlot);
  EXPECT_EQ(m.Items[2].Kind, kExitItem);
  EXPECT_EQ(MenuItemText(m, 3), "B"_cp866);
}

TEST_F(MenuBuilding, ItemTextIsCutAt255Bytes) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 3);
  // With the leading and closing zeros this makes 202 bytes. Of the 60 bytes that follow only 53
  // fit, and without a closing 0 the second text reads as empty, although its column 202 is still
  // found.
  AddExit(m, Text::Repeat(200, 'a'));
  AddExit(m, Text::Repeat(60, 'b'));  // its end and its closing byte 0 are lost
  AddExit(m, "c"_cp866);
  ExpectNoError();
  EXPECT_EQ(m.ItemText.size(), 255u);
  EXPECT_EQ(MenuItemText(m, 1), Text::Repeat(200, 'a'));
  EXPECT_EQ(MenuItemText(m, 2), Text{});
  EXPECT_EQ(MenuItemColumn(m, 2), 202);
  EXPECT_EQ(MenuItemColumn(m, 3), 0);

  // An empty ItemText gets its first byte 0 back.
  m.ItemText = Text{};
  SetMenuVars(m, 1);
  // An adder takes its slot from Cursor, so it goes back to 0 to make the item land in the new
  // one-slot table.
  m.Cursor = 0;
  AddExit(m, "d"_cp866);
  EXPECT_EQ(m.ItemText, Bytes({0, 'd', 0}));
}

// ---------------------------------------------------------------------------------------------
// PlaceMenu

TEST_F(MenuBuilding, PlaceMenuSizesAPullDownToItsLongestTextAndCentresIt) {
  // The longest text has 13 characters, and the margins of 1 make the interior 15 columns wide, 33
  // to 47. Position 0 asks for centring, which counts frame and shadow: the area of 18 columns
  // leaves 31 free on either side of the 80.
  Menu m;
  BuildPullDown(
      m, 3,
      [](Menu& m) {
        AddExit(m, "Из файла..."_cp866);
        AddLine(m, HSingleInDouble);
        AddExit(m, "Тринадцать 13"_cp866);
      },
      0, 0);
  ExpectNoError();
  EXPECT_EQ(m.Win.X1, 33);
  EXPECT_EQ(m.Win.Y1, 14);
  EXPECT_EQ(m.Win.X2, 47);
  EXPECT_EQ(m.Win.Y2, 16);
  // Frame and drop shadow: the whole area is (32, 13) to (49, 18).
  ASSERT_NE(m.Win.SavedCells, nullptr);
  EXPECT_EQ(m.Win.SavedBytes, ScreenApi.Driver.SaveRectSize(32, 13, 49, 18));
}

TEST_F(MenuBuilding, PlaceMenuSizesABarToItsItemText) {
  Menu bar;
  InitMenu(bar);
  bar.Orientation = 0;
  // An empty frame text gives a window without frame or shadow, which is why the saved area
  // further down is exactly the interior.
  SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, bar.Win);
  SetMenuVars(bar, 6);
  for (const Text& t : {Bytes({' ', 0x0E, 0x0F, ' '}), " Откуда "_cp866, " Что "_cp866,
                        " Куда "_cp866, " Сделать "_cp866, " Выход "_cp866})
    AddExit(bar, t);
  // The six texts have 39 characters and there are 7 zeros. With both margins at 1 the bar is as
  // wide as ItemText is long, hence columns 1 to 46.
  ASSERT_EQ(bar.ItemText.size(), 46u);
  PlaceMenu(bar, 1, 1);
  ExpectNoError();
  EXPECT_EQ(bar.Win.X1, 1);
  EXPECT_EQ(bar.Win.Y1, 1);
  EXPECT_EQ(bar.Win.X2, 46);
  EXPECT_EQ(bar.Win.Y2, 1);
  EXPECT_EQ(bar.Win.SavedBytes, ScreenApi.Driver.SaveRectSize(1, 1, 46, 1));

  // 37 bytes of ItemText, margins 1 and 1: columns 1 to 37.
  Menu small;
  InitMenu(small);
  small.Orientation = 0;
  SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, small.Win);
  SetMenuVars(small, 2);
  AddExit(small, Text::Repeat(20, 'a'));
  AddExit(small, Text::Repeat(14, 'b'));
  ASSERT_EQ(small.ItemText.size(), 37u);
  PlaceMenu(small, 1, 1);
  ExpectNoError();
  EXPECT_EQ(small.Win.X1, 1);
  EXPECT_EQ(small.Win.Y1, 1);
  EXPECT_EQ(small.Win.X2, 37);
  EXPECT_EQ(small.Win.Y2, 1);
}

// The interior is kept wherever frame and shadow fall, and the saved area sized for the whole
// area: RunMenu is the one that refuses a menu off the screen. The house style has a double
// frame and a drop shadow one column wide: the area reaches one column and row before the
// interior, two after it.
TEST_F(MenuBuilding, PlaceMenuKeepsTheInteriorWhereFrameOrShadowLeaveTheScreen) {
  const auto bar = [](Menu& m) {
    InitMenu(m);
    m.Orientation = 0;
    SetMenuVars(m, 2);
    AddExit(m, Text::Repeat(20, 'a'));
    AddExit(m, Text::Repeat(14, 'b'));  // 37 bytes of ItemText
  };
  const auto pull_down = [](int items, int width) {
    // Captures by value, because the returned function is called later from the case table, when
    // the arguments of pull_down are gone.
    return [items, width](Menu& m) {
      InitMenu(m);
      SetMenuVars(m, static_cast<std::uint8_t>(items));
      for (int i = 0; i < items; ++i)
        AddExit(m, Text::Repeat(static_cast<std::size_t>(width), 'w'));
    };
  };
  const struct {
    const char* name;
    std::function<void(Menu&)> build;
    // The position asked for, where 0 means centred; the four ints below are the interior
    // expected. Width 77 with margins is 79, so from column 5 it reaches 83, and centred it starts
    // at column 1 because the 82 columns of the area do not fit.
    std::uint8_t x, y;
    int x1, y1, x2, y2;
  } cases[] = {
      {"framed bar at (1, 1)", bar, 1, 1, 1, 1, 37, 1},
      {"wider than the screen", pull_down(1, 77), 5, 5, 5, 5, 83, 5},
      {"centred, frame and shadow too wide", pull_down(1, 77), 0, 3, 1, 3, 79, 3},
      {"centred, as tall as the screen", pull_down(30, 1), 0, 0, 39, 1, 41, 30},
      {"shadow past the last column", pull_down(1, 2), 76, 26, 76, 26, 79, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    c.build(m);
    PlaceMenu(m, c.x, c.y);
    ExpectNoError();
    EXPECT_EQ(m.Win.X1, c.x1);
    EXPECT_EQ(m.Win.Y1, c.y1);
    EXPECT_EQ(m.Win.X2, c.x2);
    EXPECT_EQ(m.Win.Y2, c.y2);
    ASSERT_NE(m.Win.SavedCells, nullptr);
    // The corners may lie outside the screen, as 0 for a bar at (1, 1) or 85 for the one ending at
    // 83. They still fit the 8-bit parameters, so the casts lose nothing.
    EXPECT_EQ(m.Win.SavedBytes, ScreenApi.Driver.SaveRectSize(static_cast<std::uint8_t>(c.x1 - 1),
                                                              static_cast<std::uint8_t>(c.y1 - 1),
                                                              static_cast<std::uint8_t>(c.x2 + 2),
                                                              static_cast<std::uint8_t>(c.y2 + 2)));
  }
  EXPECT_TRUE(host_errors_.empty()) << host_errors_;
}

// Only an interior whose corners lie beyond the 8-bit positions cannot be kept: PlaceMenu
// refuses it and leaves the menu where it was, without a saved area.
TEST_F(MenuBuilding, PlaceMenuRefusesAnInteriorBeyondTheEightBitPositions) {
  Menu m;
  // The interior is 202 columns wide with its margins, so from 10 it ends at 211 and still fits.
  // This first placement provides the saved area that the refused one must release.
  BuildPullDown(
      m, 1, [](Menu& m) { AddExit(m, Text::Repeat(200, 'w')); }, 10, 10);
  ExpectNoError();
  ASSERT_NE(m.Win.SavedCells, nullptr);
  PlaceMenu(m, 60, 10);  // columns 60 to 261
  ExpectError(kErrorCoordinates, "( вызов PlaceMenu )"_cp866);
  EXPECT_EQ(m.Win.X1, 10) << "the interior stays where it was";
  EXPECT_EQ(m.Win.SavedCells, nullptr);
}

class SmallHeapMenus : public MenuBuilding {};

TEST_F(SmallHeapMenus, WithoutMemoryForTheTableOrTheSavedAreaTheMenuHasNone) {
  Menu m;
  InitMenu(m);
  SetMenuVars(m, 2);
  AddExit(m, "Есть"_cp866);
  AddExit(m, "Нет"_cp866);
  // Comes after the adders, since the table of the first menu needs heap too; only the saved area
  // is left to fail.
  UseUpTheHeap();

  PlaceMenu(m, 10, 10);
  ExpectError(kErrorNoMemory, "( Нет памяти под окно меню )"_cp866);
  EXPECT_EQ(m.Win.SavedCells, nullptr);
  // The interior is stored before the memory is asked for, so the menu keeps its new position,
  // rows 10 and 11 for two items, even though it has no saved area.
  EXPECT_EQ(m.Win.X1, 10) << "the interior is set";
  EXPECT_EQ(m.Win.Y2, 11);

  Menu other;
  InitMenu(other);
  SetMenuVars(other, 4);
  ExpectError(kErrorNoMemory, "( вызов SetMenuVars )"_cp866);
  EXPECT_EQ(other.Items, nullptr);
  EXPECT_EQ(other.Capacity, 0);
}

}  // namespace
}  // namespace menu_test
