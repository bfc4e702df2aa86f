// The menu loop, driven by keys typed on the machine: the cursor's moves, the keys of both
// orientations, Esc, check boxes, submenus, actions, functions, the key hook, the drawing of
// the items and separators, the failures, and the screen put back after every run.
#include "ui/menu_loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/services.h"
#include "platform/speaker.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "tests/common/golden_screen.h"
#include "tests/common/menus_fixture.h"
#include "ui/scroll_menu.h"

using namespace base;

namespace menu_test {
namespace {

using namespace vantrel;
using window_test::ScreenPicture;

// The expected strings of the check box cases show this byte as ● and the one below as ○.
constexpr std::uint8_t kOn = 0xFE;
constexpr std::uint8_t kOff = 0xF8;

// Stands in where the test cares about an item being selectable and not about what it carries out.
void Nothing() {}

// The item whose text shows in SelectedColor (0 for none).
int Highlighted(const Menu& m) {
  // Probes one cell per item, the first one of its text. A bar's items share a row and differ by
  // column; a pull-down's items share a column and take one row each, so item 3 of a pull-down at
  // row 4 is probed on row 6. The first match wins.
  for (int i = 1; i <= m.Capacity; ++i) {
    const int column =
        IsBar(m) ? m.Win.X1 - 1 + m.LeftMargin + MenuItemColumn(m, i) : m.Win.X1 + m.LeftMargin;
    const int row = IsBar(m) ? m.Win.Y1 : m.Win.Y1 + i - 1;
    // ShadowCells counts from 0, column first, while screen coordinates count from 1, hence the
    // two subtractions.
    if (Vga.ShadowCells[column - 1][row - 1].Attribute == m.SelectedColor) return i;
  }
  return 0;
}

// Adds a log of the cursor's position as the screen shows it, so the tests check what was drawn
// and not just the menu's fields.
class MenuLoop : public MenuScreen {
 protected:
  // Before every key read: the highlighted item of m.
  void RecordHighlights(const Menu& m) {
    // The look comes before the read, so entry k is the item that key k acts on. The menu is held
    // by reference and must outlive the runs.
    LookBeforeEveryKey([this, &m] { highlights_.push_back(Highlighted(m)); });
  }
  // Grows over all the runs of one test; a test with several runs compares them as one list.
  std::vector<int> highlights_;
};

// Line, action, line, check box, exit, empty slot.
void BuildMixed(Menu& m) {
  // Six slots and five adds leave slot 6 empty, so the selectable items are 2, 4 and 5. Those are
  // the numbers the expected lists use.
  BuildPullDown(
      m, 6,
      [](Menu& m) {
        AddLine(m, HSingleInDouble);
        AddAction(m, "Один"_cp866, Nothing);
        AddLine(m, HSingleInDouble);
        AddCheck(m, "Два"_cp866, 1);
        AddExit(m, "Выход"_cp866);
      },
      10, 5);
}

// ---------------------------------------------------------------------------------------------
// Moving the cursor

struct MoveCase {
  // Becomes part of the test's name through the name generator, so it has to be unique in its
  // suite and made of letters and digits.
  const char* name;
  const char* keys;
  std::vector<int> highlights;  // at each key read; the last read is Esc
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of the struct.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class CursorMoves : public MenuLoop, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoves, PassOverLinesAndEmptySlotsAndWrap) {
  Menu m;
  BuildMixed(m);
  RecordHighlights(m);
  Run(m, GetParam().keys);
  ExpectNoError();
  EXPECT_EQ(highlights_, GetParam().highlights);
  // Each case ends with Esc, which zeroes Cursor; the place reached survives in LastItem and
  // equals the last highlight seen.
  EXPECT_EQ(m.Cursor, 0);
  EXPECT_EQ(m.LastItem, GetParam().highlights.back());
}

// The first run starts on the first selectable item: item 1 is a line.
INSTANTIATE_TEST_SUITE_P(
    Keys, CursorMoves,
    ::testing::Values(MoveCase{"DownSkipsTheLineAndWrapsPastTheEmptySlot",
                               "<Down><Down><Down><Esc>",
                               {2, 4, 5, 2}},
                      MoveCase{"UpFromTheFirstGoesToTheLast", "<Up><Up><Up><Esc>", {2, 5, 4, 2}},
                      MoveCase{"HomeAndEndPassOverLeadingAndTrailingNonItems",
                               "<End><Home><Down><End><Esc>",
                               {2, 5, 2, 4, 5}},
                      MoveCase{"OtherKeysMoveNothing", "<PgDn>x<Tab><Esc>", {2, 2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// LastItem is set anew before each run because a run overwrites it.
TEST_F(MenuLoop, ARunStartsOnLastItemTakenRoundTheTable) {
  Menu m;
  BuildMixed(m);
  RecordHighlights(m);
  m.LastItem = 5;
  Run(m, "<Esc>");
  // With a capacity of 6, 10 wraps to 10 - 6 = 4 and 9 to 3. As item 3 is a line, that start
  // slides on to 4; a start from 0 ends on 2.
  m.LastItem = 10;  // item 4 once round
  Run(m, "<Esc>");
  m.LastItem = 9;  // item 3, a line: the next selectable one
  Run(m, "<Esc>");
  m.LastItem = 0;
  Run(m, "<Esc>");
  EXPECT_EQ(highlights_, (std::vector<int>{5, 4, 4, 2}));
  ExpectNoError();
}

// ---------------------------------------------------------------------------------------------
// Esc, leaving with arrows, ArrowsStay

TEST_F(MenuLoop, EscLeavesCursorZeroAndTheNextRunStartsOnTheSameItem) {
  Menu m;
  BuildMixed(m);
  RecordHighlights(m);
  // Down moves from 2 to 4 and Esc closes there. Cursor 0 tells the caller that nothing was
  // chosen, ExitDir 0 that no arrow left the menu.
  Run(m, "<Down><Esc>");
  EXPECT_EQ(m.Cursor, 0);
  EXPECT_EQ(m.LastItem, 4);
  EXPECT_EQ(m.ExitDir, 0);
  // This run begins on item 4, the remembered LastItem, so one Down reaches exit item 5.
  Run(m, "<Down><Enter>");
  EXPECT_EQ(highlights_, (std::vector<int>{2, 4, 4, 5}));
  EXPECT_EQ(m.Cursor, 5) << "closed by the exit item";
  EXPECT_EQ(m.LastItem, 5);
}

struct EscCase {
  const char* name;
  std::uint8_t closing_kind;  // an item of this kind besides an action and a check box
  // EscCloses is set to 0 before the run; a 1 here means that RunMenu itself switched it on, as
  // nothing else could end the menu.
  std::uint8_t esc_closes_after;
};

void PrintTo(const EscCase& c, std::ostream* os) {
  *os << c.name;
}

// Never called by the keys of these cases. The mere presence of a function item is enough to keep
// EscCloses at 0, whatever the function would return.
bool Refuse() {
  return false;
}

class EscRules : public MenuLoop, public ::testing::WithParamInterface<EscCase> {};

// A menu that nothing else could close is closed by Esc, even with EscCloses 0.
TEST_P(EscRules, EscClosesOnlyWhenAllowedOrWhenNothingElseCan) {
  Menu m;
  // Item 3 starts as a line, which can't close anything. The cases that need a closing item
  // overwrite its kind afterwards.
  BuildPullDown(
      m, 3,
      [](Menu& m) {
        AddAction(m, "Действие"_cp866, Nothing);
        AddCheck(m, "Флажок"_cp866, 1);
        AddLine(m, HSingleInDouble);
      },
      20, 5);
  m.EscCloses = 0;
  const std::uint8_t kind = GetParam().closing_kind;
  // kLineItem in a case means that the table stays as built: an action, a check box and a line.
  if (kind != kLineItem) {
    m.Items[2].Kind = kind;
    // Kind and Payload have to agree: a function item needs a MenuFunction to call.
    if (kind == kFunctionItem) m.Items[2].Payload = MenuFunction{Refuse};
  }
  if (kind == kExitItem || kind == kFunctionItem) {
    // Esc is ignored; Left would leave.
    Run(m, "<Esc><Down><Esc><Left>");
    // Had either Esc closed the menu, Cursor would be 0. Cursor 2 with ExitDir 1 shows that Down
    // was taken and that Left ended the run.
    EXPECT_EQ(m.Cursor, 2);
    EXPECT_EQ(m.ExitDir, 1);
  } else {
    // EscCloses was 0 at the start, yet Esc ends the run here, with LastItem keeping the item that
    // Down reached.
    Run(m, "<Down><Esc>");
    EXPECT_EQ(m.Cursor, 0);
    EXPECT_EQ(m.LastItem, 2);
  }
  EXPECT_EQ(m.EscCloses, GetParam().esc_closes_after);
  ExpectNoError();
}

INSTANTIATE_TEST_SUITE_P(Menus, EscRules,
                         ::testing::Values(EscCase{"OnlyActionsAndChecks", kLineItem, 1},
                                           EscCase{"WithAnExit", kExitItem, 0},
                                           EscCase{"WithAFunction", kFunctionItem, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArrowCase {
  const char* name;
  // 1 stacks the items as a pull-down, where Left and Right cross the menu; 0 lays them out as a
  // bar, where Up and Down do.
  std::uint8_t orientation;
  std::uint8_t arrows_stay;
  const char* keys;  // ends with Esc unless an arrow leaves first
  // 1 after Left or Up, 2 after Right or Down, 0 when no arrow ended the run.
  std::uint8_t exit_dir;
  // An arrow that leaves keeps the current item here; Esc gives 0.
  std::uint8_t cursor;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
  *os << c.name;
}

class Arrows : public MenuLoop, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, ArrowsAcrossTheMenuLeaveItUnlessTheyStay) {
  const ArrowCase& c = GetParam();
  Menu m;
  // The order matters: InitMenu sets the defaults that the next lines override, SetMenuVars makes
  // room for the adds, and PlaceMenu comes last because it sizes the window from the items.
  InitMenu(m);
  m.Orientation = c.orientation;
  m.ArrowsStay = c.arrows_stay;
  SetMenuVars(m, 3);
  AddAction(m, " Раз "_cp866, Nothing);
  AddAction(m, " Два "_cp866, Nothing);
  AddAction(m, " Три "_cp866, Nothing);
  PlaceMenu(m, 10, 10);
  Run(m, c.keys);
  EXPECT_EQ(m.ExitDir, c.exit_dir);
  EXPECT_EQ(m.Cursor, c.cursor);
  ExpectNoError();
}

// In BarUp two Rights reach item 3, and Up leaves with direction 1. In BarDown Left wraps from 1
// to 3 before Down leaves with 2. With ArrowsStay 1 the crossing arrows do nothing, and it takes
// Esc to end the run.
INSTANTIATE_TEST_SUITE_P(
    Keys, Arrows,
    ::testing::Values(ArrowCase{"PullDownLeft", 1, 0, "<Down><Left>", 1, 2},
                      ArrowCase{"PullDownRight", 1, 0, "<Right>", 2, 1},
                      ArrowCase{"PullDownStays", 1, 1, "<Left><Right><Down><Esc>", 0, 0},
                      ArrowCase{"BarUp", 0, 0, "<Right><Right><Up>", 1, 3},
                      ArrowCase{"BarDown", 0, 0, "<Left><Down>", 2, 3},
                      ArrowCase{"BarStays", 0, 1, "<Up><Down><Right><Esc>", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's bar: only an exit item, a true function or a true key hook ends it.
bool EndOnQ(KeyCode key, Window&) {
  return key == 'q';
}
bool Agree() {
  return true;
}

TEST_F(MenuLoop, ABarWithArrowsStayAndNoEscEndsOnlyByItsItems) {
  Menu bar;
  InitMenu(bar);
  bar.Orientation = 0;
  // No frame and no shadow, since a framed bar at (1, 1) would reach off the screen and RunMenu
  // would refuse it.
  SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, bar.Win);
  SetMenuVars(bar, 3);
  AddAction(bar, " Дело "_cp866, Nothing);
  AddExit(bar, " Выход "_cp866);
  AddAction(bar, " Конец "_cp866, Nothing);
  // The item was added as an action and becomes a function item by changing its kind and payload
  // together. Items counts from 0, so this is item 3.
  bar.Items[2].Kind = kFunctionItem;
  bar.Items[2].Payload = MenuFunction{Agree};
  PlaceMenu(bar, 1, 1);
  bar.EscCloses = 0;
  bar.ArrowsStay = 1;
  RecordHighlights(bar);

  // Up, Down, Esc and x all leave the highlight on 1; Right moves to the exit item and Enter ends
  // the run. That makes the first six highlights 1, 1, 1, 1, 1, 2.
  Run(bar, "<Up><Down><Esc>x<Right><Enter>");
  EXPECT_EQ(bar.Cursor, 2);
  EXPECT_EQ(bar.ExitDir, 0);
  EXPECT_EQ(bar.EscCloses, 0);
  Run(bar, "<Right><Enter>");
  EXPECT_EQ(bar.Cursor, 3) << "the true function closed it";
  bar.Win.KeyHook = EndOnQ;
  // The run starts on item 3, Home goes to 1, the hook returns false for x and true for q. A close
  // by the hook keeps the current item in Cursor.
  Run(bar, "<Home>xq");
  EXPECT_EQ(bar.Cursor, 1) << "the key hook closed it";
  EXPECT_EQ(highlights_, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 3, 3, 1, 1}));
  ExpectNoError();
}

// ---------------------------------------------------------------------------------------------
// Check boxes

struct CheckCase {
  const char* name;
  // 0 treats CheckValue as independent bits, 1 as one choice of many; another value draws the
  // boxes as off.
  std::uint8_t check_mode;
  std::uint32_t check_value;
  const char* keys;  // ending with Esc
  std::uint32_t value_after;
  std::vector<std::string> marks;  // the mark column of items 1..4 at each key read
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckBoxes : public MenuLoop, public ::testing::WithParamInterface<CheckCase> {};

// Items of the values 1, 4, 4 and 6, marks 0xFE and 0xF8 over position 2.
TEST_P(CheckBoxes, EnterChangesTheValueAndTheNextCycleShowsIt) {
  const CheckCase& c = GetParam();
  Menu m;
  InitMenu(m);
  SetCheckMarks(m, kOn, kOff, 2, c.check_mode);
  m.CheckValue = c.check_value;
  SetMenuVars(m, 4);
  AddCheck(m, "   Латиница"_cp866, 1);
  AddCheck(m, "   Пробел"_cp866, 4);
  AddCheck(m, "   Ещё пробел"_cp866, 4);
  AddCheck(m, "   Два бита"_cp866, 6);
  PlaceMenu(m, 12, 4);
  std::vector<std::string> marks;
  // The mark's column is the left edge, plus one column of margin, plus position 2, less 1. With
  // the menu placed at column 12 that is 14; rows 4 to 7 are the four items.
  LookBeforeEveryKey([&marks, &m] { marks.push_back(Column(m.Win.X1 + 2, 4, 7)); });
  Run(m, c.keys);
  EXPECT_EQ(m.CheckValue, c.value_after);
  EXPECT_EQ(marks, c.marks);
  ExpectNoError();
}

// In mode 0 a box is on when all its bits are set, and Enter flips those bits. With CheckValue 2
// the box of value 6 is off, as 2 AND 6 = 2; Enter on it gives 2 XOR 6 = 4, which turns on both
// boxes of value 4 and leaves value 6 off.
INSTANTIATE_TEST_SUITE_P(
    Modes, CheckBoxes,
    ::testing::Values(
        // 5 AND 4 = 4: on; Enter gives 1 (off), Enter again 5 (on).
        CheckCase{"IndependentBitsToggle",
                  0,
                  5,
                  "<Down><Enter><Enter><Esc>",
                  5,
                  {"●●●○", "●●●○", "●○○○", "●●●○"}},
        CheckCase{
            "IndependentNeedsEveryBit", 0, 2, "<End><Enter><Esc>", 4, {"○○○○", "○○○○", "○●●○"}},
        // One of many: Enter on the item of value 4 makes CheckValue 4; both such items are on.
        CheckCase{
            "OneOfManyTakesTheValue", 1, 1, "<Down><Enter><Esc>", 4, {"●○○○", "●○○○", "○●●○"}},
        CheckCase{"OneOfManyEqualsOnly", 1, 6, "<Esc>", 6, {"○○○●"}},
        // Any other mode shows every box off, and Enter toggles bits as mode 0 does.
        CheckCase{"OtherModesShowOff", 2, 7, "<Enter><Esc>", 6, {"○○○○", "○○○○"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuLoop, TheMarkReplacesTheCharacterAtMarkPosOnly) {
  Menu m;
  InitMenu(m);
  // Position 2 is the middle of the three leading blanks of the first item, so its word stays
  // whole. The text "x" has no second character and gets no mark.
  SetCheckMarks(m, kOn, kOff, 2, 0);
  m.CheckValue = 1;
  SetMenuVars(m, 3);
  AddCheck(m, "   слово"_cp866, 1);
  AddCheck(m, "x"_cp866, 1);  // MarkPos beyond its end
  AddExit(m, "Выход"_cp866);
  PlaceMenu(m, 10, 10);
  std::vector<std::string> rows;
  LookBeforeEveryKey([&rows] {
    // Columns 10 to 18 are the left margin and the eight columns of the longest text, so the mark
    // at text position 2 is the third character of the row.
    for (int y = 10; y <= 12; ++y) rows.push_back(Row(y, 10, 18));
  });
  Run(m, "<Esc>");
  // MarkPos 0 names no position: the texts show unchanged.
  SetCheckMarks(m, kOn, kOff, 0, 0);
  // The marks are changed after PlaceMenu and still take effect, since they are applied when the
  // items are drawn. This run adds the last three rows to the list.
  Run(m, "<Esc>");
  EXPECT_EQ(rows, (std::vector<std::string>{"  ● слово", " x       ", " Выход   ", "    слово",
                                            " x       ", " Выход   "}));
  ExpectNoError();
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(MenuLoop, APullDownShowsItsItemsInTheirColoursAndJoinsItsSeparatorsToTheFrame) {
  Menu m;
  // The longest text has 11 characters; with a margin on both sides the interior is 13 columns, 3
  // to 15, and the frame takes columns 2 and 16.
  BuildPullDown(
      m, 4,
      [](Menu& m) {
        AddAction(m, "Из файла..."_cp866, Nothing);
        AddLine(m, HSingleInDouble);
        AddAction(m, "Из памяти.."_cp866, Nothing);
      },
      3, 4);
  ExpectNoError();
  // Checks inside the hook would pass silently if it never ran, so the flag is tested after the
  // run.
  bool looked = false;
  LookBeforeEveryKey([&looked] {
    if (looked) return;
    looked = true;
    EXPECT_EQ(Row(3, 2, 16), "╔▷⊏═══════════╗");
    EXPECT_EQ(Row(4, 2, 16), "║ Из файла... ║");
    EXPECT_EQ(Row(5, 2, 16), "╟─────────────╢");
    EXPECT_EQ(Row(6, 2, 16), "║ Из памяти.. ║");
    EXPECT_EQ(Row(7, 2, 16), "║             ║") << "the empty slot";
    EXPECT_EQ(Row(8, 2, 16), "╚═════════════╝");
    // Margins keep the window's colour; the texts are padded to the interior minus margins.
    EXPECT_EQ(CellAt(3, 4).Attribute, kNormal);
    // The selected colour covers the whole padded text field and not just the letters.
    EXPECT_TRUE(RowColored(4, 4, 14, kSelected));
    EXPECT_EQ(CellAt(15, 4).Attribute, kNormal);
    EXPECT_TRUE(RowColored(5, 2, 16, window_test::kHouseAttr));
    EXPECT_TRUE(RowColored(6, 4, 14, kNormal));
    EXPECT_TRUE(RowColored(7, 4, 14, kDisabled));
    // The drop shadow recolours column 17 and row 9.
    EXPECT_EQ(CellAt(17, 5).Attribute, window_test::kHouseAttr);
  });
  Run(m, "<Esc>");
  EXPECT_TRUE(looked);
}

TEST_F(MenuLoop, ABarDrawsItsItemsAtTheirColumnsAndVerticalSeparators) {
  golden::PaintBackground();
  // Framed: the line joins the top and bottom edges. Without a frame it stays on the bar's row.
  Menu framed, plain;
  for (Menu* m : {&framed, &plain}) {
    InitMenu(*m);
    m->Orientation = 0;
    // Clearing the frame has to come before PlaceMenu, like the other settings that decide the
    // window's area.
    if (m == &plain) SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, m->Win);
    SetMenuVars(*m, 3);
    AddAction(*m, " Раз "_cp866, Nothing);
    AddLine(*m, VSingleInDouble);
    AddExit(*m, " Два "_cp866);
    PlaceMenu(*m, 10, m == &plain ? 20 : 10);
  }
  ExpectNoError();
  // 15 columns from 10 on: two margins, two texts of 5, and 3 for the separator with a blank on
  // either side.
  ASSERT_EQ(framed.Win.X2, 24);

  std::vector<std::string> seen;
  // Adds two strings per key read: the bar's row with its neighbours, and a map of columns 10 to
  // 24 with s for the selected colour. Two runs of two keys give the eight expected strings.
  const auto look = [&seen](int y) {
    seen.push_back(Row(y - 1, 9, 25) + "|" + Row(y, 9, 25) + "|" + Row(y + 1, 9, 25));
    std::string colours;
    for (int x = 10; x <= 24; ++x) colours += CellAt(x, y).Attribute == kSelected ? 's' : '.';
    seen.push_back(colours);
  };
  LookBeforeEveryKey([&look] { look(10); });
  Run(framed, "<Right><Enter>");
  // Replaces the look at row 10; if both stayed in force, the second run would add more strings
  // than expected.
  LookBeforeEveryKey([&look] { look(20); });
  Run(plain, "<Right><Enter>");
  ExpectNoError();
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "╔▷⊏═════╤═══════╗|║  Раз  │  Два  ║|╚═══════╧═══════╝", ".sssss.........",
                      "╔▷⊏═════╤═══════╗|║  Раз  │  Два  ║|╚═══════╧═══════╝", ".........sssss.",
                      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|▒  Раз  │  Два  ▒|▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒", ".sssss.........",
                      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|▒  Раз  │  Два  ▒|▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒", ".........sssss."}));
}

// A frameless pull-down's separator runs across its interior only.
TEST_F(MenuLoop, AFramelessPullDownDrawsItsSeparatorInsideItself) {
  // The pattern makes cells outside the menu recognisable, so a separator running too far would
  // show.
  golden::PaintBackground();
  Menu m;
  InitMenu(m);
  SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, m.Win);
  SetMenuVars(m, 3);
  AddExit(m, "Один"_cp866);
  AddLine(m, HSingleInDouble);
  AddExit(m, "Два"_cp866);
  PlaceMenu(m, 30, 10);
  std::string row;
  // The longest text has 4 characters, so the menu covers columns 30 to 35. Two columns are read
  // on either side, and they have to keep the background.
  LookBeforeEveryKey([&row] { row = Row(11, 28, 37); });
  Run(m, "<Enter>");
  ExpectNoError();
  EXPECT_EQ(row, "▒▒──────▒▒");
}

// ---------------------------------------------------------------------------------------------
// Items carried out

int action_calls = 0;
std::uint16_t depth_in_action = 0;
// Leaves the coordinate mode changed and junk at the top left on purpose, so the test can see that
// the menu restores the state after an action.
void CountingAction() {
  ++action_calls;
  depth_in_action = StateStackDepth();
  SetAbsolute(true);  // undone by the menu's PopScreenState
  Print("мусор"_cp866, 1, 1, 15);
}

int function_calls = 0;
bool SecondCallCloses() {
  // False on the first call, true on the second, so one run shows both outcomes of a function
  // item.
  return ++function_calls == 2;
}

Window* hooked_window = nullptr;
std::vector<KeyCode> hooked_keys;
bool RecordingHook(KeyCode key, Window& w) {
  hooked_window = &w;
  hooked_keys.push_back(key);
  // Returns true for PgDn alone; the other keys are recorded and the run goes on.
  return key == kKeyPgDn;
}

TEST_F(MenuLoop, ActionsRunInASavedStateFunctionsMayCloseTheHookGetsTheOtherKeys) {
  action_calls = 0;
  function_calls = 0;
  hooked_keys.clear();
  Menu m;
  BuildPullDown(
      m, 2,
      [](Menu& m) {
        AddAction(m, "Действие"_cp866, CountingAction);
        AddAction(m, "Функция"_cp866, Nothing);
      },
      10, 10);
  m.Items[1].Kind = kFunctionItem;
  m.Items[1].Payload = MenuFunction{SecondCallCloses};
  m.Win.KeyHook = RecordingHook;
  const std::uint16_t depth = StateStackDepth();
  std::vector<bool> absolute;
  LookBeforeEveryKey([&absolute] { absolute.push_back(GetAbsolute()); });

  // Two Enters run the action, z goes to the hook, Down reaches the function, whose first call
  // returns false. F1, code 1059, goes to the hook, and the second call closes the menu. Those are
  // 7 key reads, the length of the expected vector below.
  Run(m, "<Enter><Enter>z<Down><Enter><F1><Enter>");
  EXPECT_EQ(action_calls, 2);
  EXPECT_EQ(depth_in_action, depth + 2) << "the run's state and the action's";
  EXPECT_EQ(function_calls, 2);
  EXPECT_EQ(m.Cursor, 2);
  EXPECT_EQ(hooked_window, &m.Win);
  EXPECT_EQ(hooked_keys, (std::vector<KeyCode>{'z', 1059}));
  EXPECT_EQ(absolute, std::vector<bool>(7, false)) << "relative coordinates in every cycle";
  EXPECT_EQ(StateStackDepth(), depth);

  // A true hook ends the run; Esc and Enter never reach it.
  Run(m, "<Esc>");
  // The Esc run before this one left LastItem at 2, so this run starts there and the hook's close
  // reports Cursor 2.
  Run(m, "<PgDn>");
  EXPECT_EQ(hooked_keys.back(), kKeyPgDn);
  EXPECT_EQ(m.Cursor, 2);
  // Without a hook other keys do nothing.
  m.Win.KeyHook = nullptr;
  Run(m, "zz<Esc>");
  ExpectNoError();
}

// Anything but a menu or a scroll list behind a submenu item beeps; the menu stays open.
TEST_F(MenuLoop, ASubmenuTargetThatIsNeitherMenuNorListBeeps) {
  Menu m;
  Window plain;
  InitWindow(plain);
  BuildPullDown(
      m, 3,
      [&plain](Menu& m) {
        AddSubmenu(m, "Окно"_cp866, plain);
        AddSubmenu(m, "Пусто"_cp866, plain);
        AddExit(m, "Выход"_cp866);
      },
      10, 10);
  // The second case is a null target. The cast keeps the payload a window pointer, the type a
  // submenu item carries.
  m.Items[1].Payload = static_cast<Window*>(nullptr);
  const std::uint64_t start = machine().clock().NowMs();
  // The first two Enters each sound one tone and leave the menu running; the third one is on the
  // exit item.
  Run(m, "<Enter><Down><Enter><Down><Enter>");
  ExpectNoError();
  EXPECT_EQ(m.Cursor, 3);
  const auto& tones = machine().speaker().tones();
  ASSERT_EQ(tones.size(), 2u);
  for (const platform::ToneRecord& t : tones) {
    EXPECT_EQ(t.hz, 500);
    EXPECT_EQ(t.duration_ms, 200u);
  }
  EXPECT_GE(tones[0].start_ms, start);
  EXPECT_FALSE(plain.IsOpen);
}

// ---------------------------------------------------------------------------------------------
// A bar and its pull-downs

class BarAndPullDowns : public MenuLoop {
 protected:
  // The base set-up goes first, as the menus need a started library. The pull-downs are built
  // before the bar, whose items refer to their windows.
  void SetUp() override {
    MenuLoop::SetUp();
    BuildPullDown(
        first_, 2,
        [](Menu& m) {
          AddAction(m, "Первое"_cp866, Nothing);
          AddAction(m, "Второе"_cp866, Nothing);
        },
        3, 4);
    BuildPullDown(
        last_, 2,
        [](Menu& m) {
          AddAction(m, "Третье"_cp866, Nothing);
          AddAction(m, "Четвёртое"_cp866, Nothing);
        },
        20, 4);
    Menu& bar = Menus.MainMenu;
    bar.Orientation = 0;
    SetWindow(Text{}, ' ', 112, kLeaveArea, 0, 0, 0, bar.Win);
    SetMenuVars(bar, 4);
    AddSubmenu(bar, " Начало "_cp866, first_.Win);
    AddLine(bar, VSingleInDouble);
    AddExit(bar, " Выход "_cp866);
    AddSubmenu(bar, " Конец "_cp866, last_.Win);
    PlaceMenu(bar, 1, 1);
    bar.EscCloses = 0;
    bar.ArrowsStay = 1;
    ExpectNoError();
    // Which menu has the keys, and its highlighted item.
    LookBeforeEveryKey([this] {
      // The bar stays open beneath a pull-down, so the pull-downs are asked first and the bar is
      // the fallback. Both hang from the bar, so at most one is open.
      const Menu& top = first_.Win.IsOpen ? first_ : last_.Win.IsOpen ? last_ : Menus.MainMenu;
      const char* name = &top == &first_ ? "first" : &top == &last_ ? "last" : "bar";
      seen_.push_back(std::string(name) + ":" + std::to_string(Highlighted(top)));
    });
  }
  Menu first_, last_;
  std::vector<std::string> seen_;
};

TEST_F(BarAndPullDowns, LeftAndRightInAPullDownMoveTheBarAndWrap) {
  // End reaches 4 and Enter opens the last pull-down. Right closes it with ExitDir 2 and wraps the
  // bar from 4 to 1; later Left closes the first one with ExitDir 1 and wraps from 1 to 4. After
  // such a move the neighbour stays shut until Enter.
  Run(Menus.MainMenu, "<End><Enter><Right><Enter><Down><Left><Left><Enter>");
  EXPECT_EQ(seen_, (std::vector<std::string>{"bar:1", "bar:4", "last:1", "bar:1", "first:1",
                                             "first:2", "bar:4", "bar:3"}));
  EXPECT_EQ(Menus.MainMenu.Cursor, 3);
  EXPECT_EQ(first_.ExitDir, 1);
  EXPECT_EQ(first_.LastItem, 2);
  EXPECT_EQ(last_.ExitDir, 2);
  ExpectNoError();
}

TEST_F(BarAndPullDowns, EscInAPullDownLeavesTheBarWhereItWas) {
  // Esc leaves ExitDir 0, so the bar doesn't move. The second Enter reopens the same pull-down on
  // item 2, its LastItem.
  Run(Menus.MainMenu, "<Enter><Down><Esc><Enter><Esc><Right><Enter>");
  EXPECT_EQ(seen_, (std::vector<std::string>{"bar:1", "first:1", "first:2", "bar:1", "first:2",
                                             "bar:1", "bar:3"}));
  EXPECT_EQ(first_.Cursor, 0);
  EXPECT_EQ(first_.LastItem, 2);
  EXPECT_EQ(first_.ExitDir, 0);
  EXPECT_EQ(Menus.MainMenu.LastItem, 3);
  ExpectNoError();
}

TEST_F(BarAndPullDowns, EveryRunPutsTheScreenBackExactly) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  // Measured after the menus are built, so what a run allocates for itself has to be given back by
  // its end.
  const std::uint32_t free_before = platform::HeapAvail();
  // The route opens both pull-downs and closes one by arrow, the other by Esc, so both ways of
  // closing have to restore the screen.
  Run(Menus.MainMenu, "<Enter><Down><Right><Right><Enter><Esc><Left><Enter>");
  EXPECT_TRUE(Picture() == before);
  EXPECT_TRUE(PixelsMatchCells());
  EXPECT_EQ(platform::HeapAvail(), free_before);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_TRUE(ActiveAreaIs(1, 1, 80, 30));
  ExpectNoError();
}

// ---------------------------------------------------------------------------------------------
// Scroll lists behind an item

Text Entry(std::int16_t n) {
  // Makes one digit, so it works for entries 1 to 9; the list has five.
  return "Запись "_cp866 + static_cast<std::uint8_t>('0' + n);
}

TEST_F(MenuLoop, ASubmenuItemOpensItsScrollListAndStaysOpen) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  ScrollList list;
  InitScrollList(list);
  list.ItemCount = 5;
  list.GetItem = Entry;
  // Three rows for five entries, so the list has to scroll.
  SetWindowRect(30, 12, 45, 14, list.Win);
  Menu m;
  BuildPullDown(
      m, 2,
      [&list](Menu& m) {
        AddSubmenu(m, "Список"_cp866, list.Win);
        AddExit(m, "Выход"_cp866);
      },
      10, 10);
  std::vector<std::string> rows;
  LookBeforeEveryKey([&rows, &list] {
    // Reads made by the menu itself are left out; the list reads three Downs and an Enter, which
    // gives the four rows.
    if (list.Win.IsOpen) rows.push_back(Row(12, 30, 45) + "|" + Row(14, 30, 45));
  });
  Run(m, "<Enter><Down><Down><Down><Enter><Down><Enter>");
  ExpectNoError();
  EXPECT_EQ(list.Current, 4);
  EXPECT_EQ(m.Cursor, 2);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], " Запись 1       |▼Запись 3      ▼");
  // After three Downs entry 4 is current and the list shows 2 to 4. The edge marks now point up as
  // well, as entry 1 is hidden above, and still down because of entry 5.
  EXPECT_EQ(rows[3], "▲Запись 2      ▲|▼Запись 4      ▼");
  EXPECT_TRUE(Picture() == before);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(MenuLoop, AMenuWithoutSelectableItemsReportsAndDrawsNothing) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Menu empty;
  InitMenu(empty);
  PlaceMenu(empty, 10, 10);
  ExpectNoError();
  // No keys are typed, and a read without keys would end the program, so the refusal has to come
  // before the first read.
  RunMenu(empty);
  ExpectError(kErrorCannotWork, "(В меню нет работоспособных вариантов)"_cp866);

  Menu lines;
  BuildPullDown(
      lines, 3,
      [](Menu& m) {
        AddLine(m, HSingleInDouble);
        AddLine(m, HSingleInDouble);
      },
      10, 10);
  // Stale results from an earlier run. The refused run still resets them, LastItem to 1 and
  // ExitDir to 0.
  lines.LastItem = 0;
  lines.ExitDir = 2;
  RunMenu(lines);
  ExpectError(kErrorCannotWork, "(В меню нет работоспособных вариантов)"_cp866);
  EXPECT_EQ(lines.LastItem, 1);
  EXPECT_EQ(lines.ExitDir, 0);
  EXPECT_TRUE(Picture() == before);
}

TEST_F(MenuLoop, AnItemTooLongForThePullDownShowsAsAsterisks) {
  Menu m;
  BuildPullDown(
      m, 2,
      [](Menu& m) {
        AddExit(m, "Длинное"_cp866);
        AddExit(m, "Да"_cp866);
      },
      10, 10);
  // Columns 10 to 14 less two margins leave 3 for text. The 7 letters of the first item turn into
  // three asterisks, while the second is padded to 3. The menu still runs, although an error is
  // recorded.
  SetWindowRect(10, 10, 14, 11, m.Win);  // three columns of text left
  std::string rows;
  LookBeforeEveryKey([&rows] { rows = Row(10, 10, 14) + "|" + Row(11, 10, 14); });
  Run(m, "<Esc>");
  ExpectError(kErrorTextTooLong, "( StrJustify : строка длиннее Len )"_cp866);
  EXPECT_EQ(rows, " *** | Да  ");
}

// A menu that PlaceMenu has not given its saved area, or one that would save its cells as a
// plain window does, is refused before anything is drawn; so is one already running.
TEST_F(MenuLoop, RunMenuRefusesAMenuItCouldNotPutBack) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  // Has a selectable item, so the refusal is down to the missing PlaceMenu and not to an empty
  // table.
  Menu unplaced;
  InitMenu(unplaced);
  SetMenuVars(unplaced, 1);
  AddExit(unplaced, "Выход"_cp866);
  RunMenu(unplaced);
  ExpectError(kErrorNotPossible, "( вызов RunMenu )"_cp866);

  Menu saving;
  BuildPullDown(
      saving, 1, [](Menu& m) { AddExit(m, "Выход"_cp866); }, 10, 10);
  // Changes a placed menu to saving its cells as a plain window does, which RunMenu doesn't
  // accept.
  SetWindow(FrameDouble, ' ', 112, kSaveCells, kDropShadow, 0, 112, saving.Win);
  RunMenu(saving);
  ExpectError(kErrorNotPossible, "( вызов RunMenu )"_cp866);

  // Moved after PlaceMenu to where its area no longer fits the saved cells or the screen.
  Menu moved;
  BuildPullDown(
      moved, 1, [](Menu& m) { AddExit(m, "Выход"_cp866); }, 10, 10);
  // The menu was placed with 7 columns and 1 row; 21 by 3 needs more cells than were saved for it.
  SetWindowRect(10, 10, 30, 12, moved.Win);
  RunMenu(moved);
  ExpectError(kErrorCoordinates, "( вызов RunMenu )"_cp866);
  // 5 columns by 1 row would fit the saved cells, but with the frame in column 80 the shadow falls
  // in column 81.
  SetWindowRect(75, 10, 79, 10, moved.Win);
  RunMenu(moved);
  ExpectError(kErrorCoordinates, "( вызов RunMenu )"_cp866);
  EXPECT_TRUE(Picture() == before);
  EXPECT_EQ(StateStackDepth(), 0);
}

// PlaceMenu keeps a menu whose frame or shadow would leave the screen; running it is refused
// before anything is drawn or read, and the menu keeps its place and its saved area.
TEST_F(MenuLoop, RunMenuRefusesAMenuWhoseAreaLeavesTheScreen) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  int reads = 0;
  LookBeforeEveryKey([&reads] { ++reads; });
  const struct {
    const char* name;
    bool bar;
    int items, width;
    std::uint8_t x, y;
  } cases[] = {
      {"framed bar at (1, 1)", true, 2, 5, 1, 1},
      {"wider than the screen", false, 1, 77, 5, 5},
      {"centred, frame and shadow too wide", false, 1, 77, 0, 3},
      {"centred, as tall as the screen", false, 30, 1, 0, 0},
      {"shadow past the last column", false, 1, 2, 76, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    InitMenu(m);
    if (c.bar) m.Orientation = 0;
    SetMenuVars(m, static_cast<std::uint8_t>(c.items));
    for (int i = 0; i < c.items; ++i)
      AddExit(m, Text::Repeat(static_cast<std::size_t>(c.width), 'w'));
    PlaceMenu(m, c.x, c.y);
    ExpectNoError();
    const std::uint8_t x1 = m.Win.X1;
    // The same pointer after the refusal shows that the saved area was neither released nor
    // replaced.
    const std::uint8_t* const saved = m.Win.SavedCells;
    // 0 means that RunMenu came back normally; a read without keys would have ended the program
    // with another code.
    EXPECT_EQ(ExitCodeOf([&m] { RunMenu(m); }), 0);
    ExpectError(kErrorCoordinates, "( вызов RunMenu )"_cp866);
    EXPECT_FALSE(m.Win.IsOpen);
    EXPECT_EQ(m.Win.X1, x1);
    EXPECT_EQ(m.Win.SavedCells, saved);
    EXPECT_TRUE(Picture() == before);
    EXPECT_EQ(StateStackDepth(), 0);
  }
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(host_errors_.empty()) << host_errors_;
}

// The error is taken at once, as the program's error box would end it: while one is pending the
// driver restores nothing.
TEST_F(MenuLoop, AMenuThatOpensItselfIsRefusedAndStaysIntact) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Menu m;
  BuildPullDown(
      m, 2,
      [&m](Menu& self) {
        // The item's target is the window of the very menu that holds it, so Enter asks RunMenu
        // for a menu already running.
        AddSubmenu(self, "Снова"_cp866, m.Win);
        AddExit(self, "Выход"_cp866);
      },
      10, 10);
  std::vector<std::string> errors;
  // The refusal is seen before the second key is read. Taking it there lets the rest of the run go
  // on and put the screen back.
  LookBeforeEveryKey([&errors] {
    if (ErrorPending()) errors.push_back(TakeError().message);
  });
  Run(m, "<Enter><Down><Enter>");
  EXPECT_EQ(errors, std::vector<std::string>{"( вызов RunMenu )"});
  EXPECT_EQ(m.Cursor, 2);
  EXPECT_TRUE(Picture() == before);
}

// An action may not take the table or the saved area of a menu that is running.
Menu* running = nullptr;
std::vector<std::string> refusals;
void TakeRefusal() {
  // The message has to be copied before TakeLastError clears it.
  refusals.push_back(test_support::U(ErrorRegistry.LastErrorMessage));
  TakeLastError();
}
// Calls the three functions that would replace the table or the saved area under the running loop.
// Each error is taken at once, so each call leaves its own message.
void RebuildRunningMenu() {
  SetMenuVars(*running, 1);
  TakeRefusal();
  PlaceMenu(*running, 1, 1);
  TakeRefusal();
  InitMenu(*running);
  TakeRefusal();
}

TEST_F(MenuLoop, ARunningMenuKeepsItsTableAndSavedArea) {
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Menu m;
  running = &m;
  refusals.clear();
  BuildPullDown(
      m, 2,
      [](Menu& m) {
        AddAction(m, "Перестроить"_cp866, RebuildRunningMenu);
        AddExit(m, "Выход"_cp866);
      },
      10, 10);
  Run(m, "<Enter><Down><Enter>");
  EXPECT_EQ(refusals, (std::vector<std::string>{"( вызов SetMenuVars )", "( вызов PlaceMenu )",
                                                "( вызов InitMenu )"}));
  // The action asked for a capacity of 1; the 2 shows that the refused call changed nothing, and
  // Down and Enter still found the exit item.
  EXPECT_EQ(m.Capacity, 2);
  EXPECT_EQ(m.Cursor, 2);
  EXPECT_TRUE(Picture() == before);
  // The menu is a local of this test, so the pointer mustn't outlive it.
  running = nullptr;
}

}  // namespace
}  // namespace menu_test
