// The scroll menu: its constructor, the Top rules, the rows and marks drawn, its keys, the key
// hook and its refusals.
#include "ui/scroll_menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "screen/state_stack.h"
#include "support/strings.h"
#include "tests/common/menus_fixture.h"

using namespace base;

namespace menu_test {
namespace {

using namespace vantrel;
using window_test::ScreenPicture;

// Runs ScrollMenu on typed keys and checks the rows drawn, the returned entry and the list record
// afterwards. Prepare sets up list_ with numbered entries from this function, RecordLooks hooks
// the key reads, and RunList queues the keys and starts the list; they have to be called in that
// order. Each key read adds a picture of the rows to looks_, taken before the key takes effect, so
// the last picture shows the result of the keys before the closing one. The refusal tests call
// ScrollMenu directly, as it must return without reading a key.
Text Entry(std::int16_t n) {
  return "Запись "_cp866 + NumberText(n);
}

// A list of `count` entries in the rows 10..9 + rows, columns 30..45: texts in 31..44.
class ScrollLists : public MenuScreen {
 protected:
  // InitScrollList comes first because it resets the record, including the fields set here.
  // Current and Top are stored unchecked: several cases pass values out of range to see how
  // ScrollMenu corrects them.
  void Prepare(std::int16_t count, int rows, std::int16_t current, std::int16_t top) {
    InitScrollList(list_);
    SetWindowRect(30, 10, 45, static_cast<std::uint8_t>(9 + rows), list_.Win);
    list_.ItemCount = count;
    list_.Current = current;
    list_.Top = top;
    list_.GetItem = Entry;
    rows_ = rows;
  }

  // What the list shows at a key read: each row as "mark|text|mark" and the selected row.
  struct Shown {
    std::vector<std::string> rows;
    // Counts from 1 at the top row of the window; 0 means that no row had the selected colour.
    int selected = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown Look() const {
    Shown s;
    for (int r = 1; r <= rows_; ++r) {
      const int y = 9 + r;
      s.rows.push_back(Row(y, 30, 30) + "|" + Row(y, 31, 44) + "|" + Row(y, 45, 45));
      // Column 31 is the first text column, so its colour stands for the row. If two rows were
      // drawn as selected, the lower one would be reported.
      if (CellAt(31, y).Attribute == list_.SelectedColor) s.selected = r;
    }
    return s;
  }
  // Call it before RunList. The number of pictures then equals the number of keys read, which some
  // tests use to check that the list was drawn just once.
  void RecordLooks() {
    LookBeforeEveryKey([this] { looks_.push_back(Look()); });
  }

  // The keys must include one that ends the list. The result starts at -1, which is neither an
  // entry nor the 0 of Esc, so a run that ended without returning from ScrollMenu is noticed.
  std::int16_t RunList(std::string_view keys) {
    TypeKeys(keys);
    std::int16_t result = -1;
    EXPECT_EQ(ExitCodeOf([this, &result] { result = ScrollMenu(list_); }), 0);
    return result;
  }

  ScrollList list_;
  int rows_ = 0;
  std::vector<Shown> looks_;
};

// ---------------------------------------------------------------------------------------------
// The constructor

TEST_F(ScrollLists, InitScrollListGivesAnEmptyListInTheMenusColours) {
  ScrollList l;
  InitScrollList(l);
  EXPECT_EQ(l.Win.Kind, kScrollListKind);
  EXPECT_EQ(l.Win.Frame, Windows.MainWindow.Frame);
  EXPECT_EQ(l.Win.Attr, Windows.MainWindow.Attr);
  EXPECT_EQ(l.Win.SaveMode, kSaveCells);
  EXPECT_FALSE(l.Win.IsOpen);
  EXPECT_EQ(l.Top, 1);
  EXPECT_EQ(l.Current, 1);
  // With no entries a fresh list cannot be run as it stands: ScrollMenu refuses it until ItemCount
  // is set.
  EXPECT_EQ(l.ItemCount, 0);
  EXPECT_EQ(l.SelectedColor, kSelected);
  EXPECT_EQ(l.NormalColor, kNormal);
  EXPECT_EQ(l.LeftMargin, 1);
  EXPECT_EQ(l.RightMargin, 1);
  // These two codes are the arrows that the row pictures show as ▲ and ▼.
  EXPECT_EQ(l.UpMarkLeft, 0x1E);
  EXPECT_EQ(l.UpMarkRight, 0x1E);
  EXPECT_EQ(l.DownMarkLeft, 0x1F);
  EXPECT_EQ(l.DownMarkRight, 0x1F);
  EXPECT_EQ(l.GetItem, nullptr);
  ExpectNoError();
}

// Without a text function the entries show empty.
TEST_F(ScrollLists, AListWithoutItsTextFunctionShowsEmptyRows) {
  // Entries 1 to 3 of 5 are in view, so the down marks appear and the second row is selected even
  // though the texts are blank. The missing function affects the texts alone.
  Prepare(5, 3, 2, 1);
  list_.GetItem = nullptr;
  RecordLooks();
  EXPECT_EQ(RunList("<Enter>"), 2);
  ExpectNoError();
  ASSERT_EQ(looks_.size(), 1u);
  EXPECT_EQ(looks_[0],
            (Shown{{" |              | ", " |              | ", "▼|              |▼"}, 2}));
}

// ---------------------------------------------------------------------------------------------
// Top brought into range

struct TopCase {
  const char* name;
  std::int16_t count;
  int rows;
  // The values set before the run, possibly out of range; the pair below is what the record must
  // hold after it.
  std::int16_t current, top;
  std::int16_t current_after, top_after;
  std::vector<std::string> shown;
};

void PrintTo(const TopCase& c, std::ostream* os) {
  *os << c.name;
}

class TopRules : public ScrollLists, public ::testing::WithParamInterface<TopCase> {};

TEST_P(TopRules, TopIsBroughtIntoRangeBeforeTheFirstDrawing) {
  const TopCase& c = GetParam();
  Prepare(c.count, c.rows, c.current, c.top);
  RecordLooks();
  EXPECT_EQ(RunList("<Enter>"), c.current_after);
  ExpectNoError();
  EXPECT_EQ(list_.Top, c.top_after);
  ASSERT_EQ(looks_.size(), 1u);
  EXPECT_EQ(looks_[0].rows, c.shown);
  // Ties the drawing to the record: with Current 10 and Top 8 the selected row is the third.
  EXPECT_EQ(looks_[0].selected, c.current_after - c.top_after + 1);
}

// With ten entries and three rows the last useful Top is 10 - 3 + 1 = 8, so Top 9 is pulled back
// to 8. A Current outside the window becomes the Top itself: 7 with Top 2 gives 7. With a single
// row both marks are due in the same cells, and the down mark is the one seen.
INSTANTIATE_TEST_SUITE_P(
    Lists, TopRules,
    ::testing::Values(TopCase{"LastOfTenShowsTheLastThree",
                              10,
                              3,
                              10,
                              0,
                              10,
                              8,
                              {"▲|Запись 8      |▲", " |Запись 9      | ", " |Запись 10     | "}},
                      TopCase{"AShortListStartsAtOne",
                              2,
                              3,
                              1,
                              5,
                              1,
                              1,
                              {" |Запись 1      | ", " |Запись 2      | ", " |              | "}},
                      TopCase{"CurrentZeroCountsAsOne",
                              10,
                              3,
                              0,
                              0,
                              1,
                              1,
                              {" |Запись 1      | ", " |Запись 2      | ", "▼|Запись 3      |▼"}},
                      TopCase{"TopStaysWhileCurrentShows",
                              10,
                              3,
                              5,
                              4,
                              5,
                              4,
                              {"▲|Запись 4      |▲", " |Запись 5      | ", "▼|Запись 6      |▼"}},
                      TopCase{"CurrentBelowTheWindow",
                              10,
                              3,
                              7,
                              2,
                              7,
                              7,
                              {"▲|Запись 7      |▲", " |Запись 8      | ", "▼|Запись 9      |▼"}},
                      TopCase{"CurrentAboveTop",
                              10,
                              3,
                              3,
                              6,
                              3,
                              3,
                              {"▲|Запись 3      |▲", " |Запись 4      | ", "▼|Запись 5      |▼"}},
                      TopCase{"TopTooNearTheEnd",
                              10,
                              3,
                              9,
                              9,
                              9,
                              8,
                              {"▲|Запись 8      |▲", " |Запись 9      | ", " |Запись 10     | "}},
                      TopCase{"OneRowBothMarksOnIt", 3, 1, 2, 0, 2, 2, {"▼|Запись 2      |▼"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollLists, RowsAreDrawnInTheirColoursAndTheBlankRowInTheNormalOne) {
  Prepare(2, 3, 2, 1);
  // The expectations sit inside the callback, so they would pass unnoticed if it were never
  // called; the flag shows that it was.
  bool looked = false;
  LookBeforeEveryKey([this, &looked] {
    looked = true;
    EXPECT_TRUE(RowColored(10, 31, 44, list_.NormalColor));
    EXPECT_TRUE(RowColored(11, 31, 44, list_.SelectedColor));
    // The list has two entries for three rows. The spare row is still painted over the full text
    // width, so nothing of the window filling shows through.
    EXPECT_TRUE(RowColored(12, 31, 44, list_.NormalColor));
    // The mark columns are the window's.
    EXPECT_EQ(CellAt(30, 11).Attribute, list_.Win.Attr);
    EXPECT_EQ(CellAt(45, 11).Attribute, list_.Win.Attr);
  });
  RunList("<Esc>");
  EXPECT_TRUE(looked);
}

// ---------------------------------------------------------------------------------------------
// Keys

struct KeyCase {
  const char* name;
  std::int16_t count, current, top;
  const char* keys;
  // Current after the run is also the expected return value, since these cases all close with
  // Enter.
  std::int16_t current_after, top_after;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class ListKeys : public ScrollLists, public ::testing::WithParamInterface<KeyCase> {};

// Three rows (R = 2).
TEST_P(ListKeys, KeysMoveCurrentAndScrollByOneRowWithoutWrapping) {
  const KeyCase& c = GetParam();
  Prepare(c.count, 3, c.current, c.top);
  RecordLooks();
  EXPECT_EQ(RunList(c.keys), c.current_after);
  EXPECT_EQ(list_.Current, c.current_after);
  EXPECT_EQ(list_.Top, c.top_after);
  ExpectNoError();
  // What the last cycle drew agrees with the record.
  ASSERT_FALSE(looks_.empty());
  // The last picture was taken before Enter, which moves nothing, so it must agree with the final
  // Current and Top.
  EXPECT_EQ(looks_.back().selected, c.current_after - c.top_after + 1);
  // The mark is cut out up to the bar and not by a fixed length, because an arrow takes several
  // bytes in the picture string and a blank takes one.
  EXPECT_EQ(looks_.back().rows[0].substr(0, looks_.back().rows[0].find('|')),
            c.top_after > 1 ? "▲" : " ");
}

// Scrolling goes just as far as needed: Down from entry 3 with Top 1 leaves rows 1 to 3, so Top
// becomes 2 and entry 4 is on the last row. End in a list of ten sets Top to 8, while in a list of
// two it stays 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeys,
    ::testing::Values(KeyCase{"UpFromTopScrolls", 10, 4, 4, "<Up><Enter>", 3, 3},
                      KeyCase{"UpInsideDoesNotScroll", 10, 5, 4, "<Up><Enter>", 4, 4},
                      KeyCase{"DownOnTheLastVisibleRowScrolls", 10, 3, 1, "<Down><Enter>", 4, 2},
                      KeyCase{"DownInsideDoesNotScroll", 10, 1, 1, "<Down><Enter>", 2, 1},
                      KeyCase{"UpOnTheFirstChangesNothing", 10, 1, 1, "<Up><Up><Enter>", 1, 1},
                      KeyCase{"DownOnTheLastChangesNothing", 10, 10, 8, "<Down><Enter>", 10, 8},
                      KeyCase{"EndGoesToTheLast", 10, 2, 1, "<End><Enter>", 10, 8},
                      KeyCase{"HomeGoesToTheFirst", 10, 9, 8, "<Home><Enter>", 1, 1},
                      KeyCase{"EndOfAShortList", 2, 1, 1, "<End><Enter>", 2, 1},
                      KeyCase{"OtherKeysDoNothing", 10, 2, 1, "<PgDn><Left>x<Enter>", 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollLists, EscReturnsZeroAndLeavesCurrentZero) {
  Prepare(10, 3, 4, 2);
  // Down moves from entry 4 to 5, past the rows 2 to 4, so Top becomes 3. Esc then clears Current
  // but leaves Top as it was.
  EXPECT_EQ(RunList("<Down><Esc>"), 0);
  EXPECT_EQ(list_.Current, 0);
  EXPECT_EQ(list_.Top, 3);
  // The next run starts on the first entry.
  EXPECT_EQ(RunList("<Enter>"), 1);
  ExpectNoError();
}

Window* hooked = nullptr;
// Outlives a single test, so whoever uses the hook has to clear it first.
std::vector<KeyCode> hooked_keys;
// Notes what it was given and answers true for PgDn alone; true is the answer that ends the list.
bool EndOnPgDn(KeyCode key, Window& w) {
  hooked = &w;
  hooked_keys.push_back(key);
  return key == kKeyPgDn;
}

TEST_F(ScrollLists, TheKeyHookGetsTheOtherKeysAndMayEndTheList) {
  hooked_keys.clear();
  Prepare(10, 3, 2, 1);
  list_.Win.KeyHook = EndOnPgDn;
  // Down is handled by the list and moves Current from 2 to 3; the hook sees just the a, F1 and
  // PgDn. When it ends the list, the result is the current entry, as with Enter.
  EXPECT_EQ(RunList("a<Down><F1><PgDn>"), 3);
  EXPECT_EQ(hooked, &list_.Win);
  EXPECT_EQ(hooked_keys, (std::vector<KeyCode>{'a', 1059, kKeyPgDn}));
  ExpectNoError();
}

// The window's own SaveMode (0 from InitScrollList) gives the screen back.
TEST_F(ScrollLists, TheScreenUnderTheListComesBackAndTheStateIsRestored) {
  // A screen full of varied content makes a cell that is not given back stand out, which a blank
  // one could hide.
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  const std::uint16_t depth = StateStackDepth();
  // An area smaller than the screen, so that a list which left its own area active on return would
  // be caught below.
  SetActiveArea(5, 5, 60, 25);
  Prepare(10, 3, 2, 1);
  std::vector<bool> absolute;
  LookBeforeEveryKey([&absolute] { absolute.push_back(GetAbsolute()); });
  EXPECT_EQ(RunList("<Down><Down><Down><Enter>"), 5);
  // One entry for each of the four keys: relative coordinates are in force at every read.
  EXPECT_EQ(absolute, std::vector<bool>(4, false));
  EXPECT_TRUE(Picture() == before);
  EXPECT_TRUE(PixelsMatchCells());
  EXPECT_TRUE(ActiveAreaIs(5, 5, 60, 25));
  EXPECT_EQ(StateStackDepth(), depth);
  EXPECT_EQ(WindowStackDepth(), 0);
  ExpectNoError();
}

// An interior with no room between the margins shows no texts, only the marks.
TEST_F(ScrollLists, AListNarrowerThanItsMarginsShowsOnlyItsMarks) {
  Prepare(5, 3, 1, 1);
  // The interior is two columns wide and the margins of 1 take both, which leaves a text width of
  // 0. Top is 1, so the first row has no up marks and only the last row shows anything.
  SetWindowRect(30, 10, 31, 12, list_.Win);
  std::vector<std::string> rows;
  LookBeforeEveryKey([&rows] {
    for (int y = 10; y <= 12; ++y) rows.push_back(Row(y, 30, 31));
  });
  EXPECT_EQ(RunList("<Enter>"), 1);
  ExpectNoError();
  EXPECT_EQ(rows, (std::vector<std::string>{"  ", "  ", "▼▼"}));
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct RefusalCase {
  const char* name;
  std::int16_t count, current;
  // The marks are drawn in the margins, so a list needs at least one column on each side.
  std::uint8_t left_margin, right_margin;
  ErrorClass error_class;
  Text message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class ListRefusals : public ScrollLists, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ListRefusals, AListThatIsNotSetUpIsRefusedWithoutOpeningItsWindow) {
  const RefusalCase& c = GetParam();
  PaintBusyScreen();
  const ScreenPicture before = Picture();
  Prepare(c.count, 3, c.current, 1);
  list_.LeftMargin = c.left_margin;
  list_.RightMargin = c.right_margin;
  // No keys are typed beforehand: the refusal has to come before the window opens and before any
  // key is read.
  ScrollMenu(list_);
  ExpectError(c.error_class, c.message);
  EXPECT_FALSE(list_.Win.IsOpen);
  EXPECT_TRUE(Picture() == before);
  EXPECT_EQ(StateStackDepth(), 0);
}

// The margin cases use a valid count and entry, so their own error class can come from the margins
// alone. An entry beyond the count is refused and not corrected, unlike an entry 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListRefusals,
    ::testing::Values(RefusalCase{"NoEntries", 0, 1, 1, 1, kErrorBadCombination,
                                  "( не настроены параметры ScrollMenu )"_cp866},
                      RefusalCase{"CurrentBeyondTheCount", 4, 5, 1, 1, kErrorBadCombination,
                                  "( не настроены параметры ScrollMenu )"_cp866},
                      RefusalCase{"NoLeftMargin", 4, 1, 0, 1, kErrorCannotWork,
                                  "( Нет полей по бокам ScrollMenu )"_cp866},
                      RefusalCase{"NoRightMargin", 4, 1, 1, 0, kErrorCannotWork,
                                  "( Нет полей по бокам ScrollMenu )"_cp866}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that cannot open ends the list; one drawn without its title is closed again.
TEST_F(ScrollLists, AWindowThatFailsToOpenEndsTheList) {
  Prepare(4, 3, 1, 1);
  // Thirty characters do not fit over an interior of 16 columns, so the title is rejected while
  // the window is being opened.
  SetWindowTitle(Text::Repeat(30, 't'), Text{}, 0, 112, list_.Win);
  ScrollMenu(list_);
  ExpectError(kErrorUnclassified, "( некорректный заголовок окна )"_cp866);
  EXPECT_FALSE(list_.Win.IsOpen);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_EQ(StateStackDepth(), 0);

  while (platform::HeapMaxAvail() > 0) platform::HeapAlloc(platform::HeapMaxAvail());
  // The title is cleared, so that the missing memory is the one reason left for the second run to
  // fail.
  SetWindowTitle(Text{}, Text{}, 0, 112, list_.Win);
  ScrollMenu(list_);
  ExpectError(kErrorNoMemory, "( нет памяти под окно )"_cp866);
  EXPECT_FALSE(list_.Win.IsOpen);
  EXPECT_EQ(StateStackDepth(), 0);
}

}  // namespace
}  // namespace menu_test
