#include "ui/input_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "screen/state_stack.h"
#include "support/strings.h"
#include "tests/common/key_by_key_fixture.h"
#include "ui/keyboard.h"

using namespace base;

namespace {

using namespace vantrel;
using dialog_test::Screen;
using test_support::U;

constexpr ColorAttr kWindowAttr = 112;  // the house style's, at both ends of the row

// Distinct colours, so that a cell drawn in the wrong one shows.
constexpr ColorAttr kUnchanged = 0x1E;
constexpr ColorAttr kEdited = 0x2F;
constexpr ColorAttr kCursor = 0x4F;
constexpr ColorAttr kFiller = 0x5A;
constexpr std::uint8_t kFill = '*';

class InputLineTest : public dialog_test::KeyByKeyScreen {
 protected:
  void SetUp() override {
    KeyByKeyScreen::SetUp();
    InitInputWindow(input_);
  }

  // Edits `initial` on the keys of `script`; the exit code of the run.
  int Edit(const std::string& initial, std::string_view script, std::uint8_t max_len = 67,
           std::int8_t just = kJustifyLeft) {
    return Run([&] { result_ = InputLine(input_, Cp(initial), max_len, just); }, script);
  }
  static Text Cp(const std::string& utf8) { return Text::FromBytes(cp866::FromUtf8(utf8)); }

  // The interior row (row `y`, columns x1..x2) as characters and as colour letters: w the
  // window's colour, u unchanged, e edited, c cursor, f filler, ? anything else.
  static std::string Chars(const Screen& s, int x1, int x2, int y) { return s.Row(x1, x2, y); }
  static std::string Colors(const Screen& s, int x1, int x2, int y) {
    std::string out;
    for (int x = x1; x <= x2; ++x) {
      const ColorAttr a = s.Attr(x, y);
      out += a == kWindowAttr  ? 'w'
             : a == kUnchanged ? 'u'
             : a == kEdited    ? 'e'
             : a == kCursor    ? 'c'
             : a == kFiller    ? 'f'
                               : '?';
    }
    return out;
  }

  InputWindow input_;
  Text result_;
};

TEST_F(InputLineTest, InitialisationTakesTheHouseWindowAndTheDefaultColours) {
  EXPECT_EQ(input_.Win.Kind, kInputWindowKind);
  EXPECT_EQ(input_.Win.Frame, Windows.MainWindow.Frame);
  EXPECT_EQ(input_.Win.Attr, Windows.MainWindow.Attr);
  EXPECT_EQ(input_.UnchangedColor, 31);
  EXPECT_EQ(input_.EditedColor, 15);
  EXPECT_EQ(input_.CursorColor, 127);
  EXPECT_EQ(input_.FillerColor, 31);
  EXPECT_EQ(input_.Win.FillChar, 0xB0);
  EXPECT_EQ(input_.Cancelled, 0);
  EXPECT_EQ(input_.KeepText, 0);
  ASSERT_NE(input_.Hook, nullptr);

  PlaceInputWindow(input_, 4, 5, 73);
  EXPECT_EQ(input_.Win.X1, 5);
  EXPECT_EQ(input_.Win.Y1, 4);
  EXPECT_EQ(input_.Win.X2, 73);
  EXPECT_EQ(input_.Win.Y2, 4);

  // The arguments come unchanged, edited, cursor, filler: not in the fields' order.
  SetInputColors(input_, 1, 2, 3, 4, 'x');
  EXPECT_EQ(input_.UnchangedColor, 1);
  EXPECT_EQ(input_.EditedColor, 2);
  EXPECT_EQ(input_.CursorColor, 3);
  EXPECT_EQ(input_.FillerColor, 4);
  EXPECT_EQ(input_.Win.FillChar, 'x');
}

class InputLineMonochrome : public test_support::UiTest {};

TEST_F(InputLineMonochrome, ModeSevenGetsTheMonochromeColours) {
  platform::MachineConfig config;
  config.adapter = platform::Adapter::kMda;
  Boot(config);
  StartUpTo(InitDetection);
  InitWindows();
  ASSERT_EQ(platform::BiosVideoMode(), 7);
  InputWindow w;
  InitInputWindow(w);
  EXPECT_EQ(w.UnchangedColor, 7);
  EXPECT_EQ(w.EditedColor, 112);
  EXPECT_EQ(w.CursorColor, 7);
  EXPECT_EQ(w.FillerColor, 7);
  EXPECT_EQ(w.Win.FillChar, 0xB0);
}

// What the keys make of the proposed text.
TEST_F(InputLineTest, KeysEditTheText) {
  struct Case {
    const char* name;
    std::string initial;
    std::uint8_t keep_text;
    const char* script;
    std::string expected;
    bool cancelled;
    std::uint8_t max_len = 67;
  };
  const Case cases[] = {
      // The first key: a character replaces the proposed text; moves and case keys keep it.
      {"typed character replaces", "ABC", 0, "x<Enter>", "x", false},
      {"Home keeps, then inserts", "ABC", 0, "<Home>x<Enter>", "xABC", false},
      {"Backspace first deletes", "ABC", 0, "<Bksp><Enter>", "AB", false},
      {"Enter first keeps", "ABC", 0, "<Enter>", "ABC", false},
      {"Left first keeps", "ABC", 0, "<Left>x<Enter>", "ABxC", false},
      {"Del first keeps", "ABC", 0, "<Home><Del><Enter>", "BC", false},
      {"PgDn first keeps", "ABC", 0, "<PgDn><Enter>", "abc", false},
      {"Tab first replaces", "ABC", 0, "<Tab><Enter>", "\t", false},
      {"F1 first erases", "ABC", 0, "<F1><Enter>", "", false},
      {"Ins first erases", "ABC", 0, "<Ins>z<Enter>", "z", false},
      {"KeepText appends", "ABC", 1, "x<Enter>", "ABCx", false},
      {"KeepText and Esc", "ABC", 1, "xyz<Esc>", "ABC", true},
      // Every key.
      {"Esc gives Initial back", "ABC", 0, "xyz<Esc>", "ABC", true},
      {"Esc first", "ABC", 0, "<Esc>", "ABC", true},
      {"Ctrl-Y empties", "ABC", 1, "<Ctrl-Y>q<Enter>", "q", false},
      {"Backspace at 0 does nothing", "ABC", 1, "<Home><Bksp><Enter>", "ABC", false},
      {"Del at the end does nothing", "ABC", 1, "<Del><Enter>", "ABC", false},
      {"Left stops at 0", "ABC", 1, "<Left><Left><Left><Left>x<Enter>", "xABC", false},
      {"Right stops at the end", "ABC", 1, "<Home><Right><Right><Right><Right>x<Enter>", "ABCx",
       false},
      {"End", "ABC", 1, "<Home><End>x<Enter>", "ABCx", false},
      {"Up and Down change one letter", "abc", 1, "<Home><Up><Right><Right><Up><Enter>", "AbC",
       false},
      {"Down on Cyrillic", "ЖУК", 1, "<Home><Right><Down><Enter>", "ЖуК", false},
      {"Up at the end does nothing", "abc", 1, "<Up><Down><Enter>", "abc", false},
      {"PgUp and PgDn change all", "Ёжик abc", 1, "<PgUp><Enter>", "ЁЖИК ABC", false},
      {"Cyrillic typed", "", 0, "дом<Enter>", "дом", false},
      {"Up and Down are not typed", "ab", 1, "<Home><Down><Enter>", "ab", false},
      // The length limit: further characters are ignored, editing keys still work.
      {"typing stops at MaxLen", "", 0, "abcdefg<Enter>", "abcde", false, 5},
      {"full text ignores characters", "abcde", 1, "x<Enter>", "abcde", false, 5},
      {"full text takes Backspace", "abcde", 1, "x<Bksp>y<Enter>", "abcdy", false, 5},
      {"full text takes Del", "abcde", 1, "<Home><Del>z<Enter>", "zbcde", false, 5},
      {"full text takes case keys", "abcde", 1, "<PgUp><Home><Down><Enter>", "aBCDE", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_.KeepText = c.keep_text;
    PlaceInputWindow(input_, 10, 5, 75);
    EXPECT_EQ(Edit(c.initial, c.script, c.max_len), 0);
    EXPECT_EQ(U(result_), c.expected);
    EXPECT_EQ(input_.Cancelled, c.cancelled ? 1 : 0);
    EXPECT_FALSE(input_.Win.IsOpen);
  }
}

// A replaced GetKeyProc may return a code that is neither a character nor an extended key:
// as the first key it leaves the proposed text, raises nothing, and is ignored.
KeyCode first_code = 0;
bool first_given = false;
KeyCode FirstCodeThenKeys() {
  if (first_given) return GetKey();
  first_given = true;
  return first_code;
}

TEST_F(InputLineTest, AFirstCodeThatIsNoKeyErasesNothing) {
  PlaceInputWindow(input_, 10, 5, 75);
  Keyboard.GetKeyProc = FirstCodeThenKeys;
  for (const KeyCode code : {0, 256, 1000, 1256, 0xFFFF}) {
    SCOPED_TRACE(code);
    first_code = code;
    first_given = false;
    EXPECT_EQ(Edit("ABC", "x<Enter>"), 0);
    ExpectNoError();
    EXPECT_EQ(U(result_), "ABCx");
  }
}

// With the default colours the text shows in 31 with spaces around it until it changes, then
// in 15 with 0xB0 filler in 31; the cursor cell in 127; the ends of the row in the window's.
TEST_F(InputLineTest, DefaultColoursTellAChangedText) {
  PlaceInputWindow(input_, 10, 11, 30);  // interior columns 11..30
  const Screen before = Current();
  EXPECT_EQ(Edit("ABC", "<Home>x<Esc>", 10), 0);
  ASSERT_EQ(Waits().size(), 3u);

  const Screen& proposed = Waits()[0];  // cursor at the end
  EXPECT_EQ(proposed.Row(11, 30, 10), " ABC                ");
  EXPECT_EQ(proposed.Attr(11, 10), 112);
  for (int x = 12; x <= 29; ++x) EXPECT_EQ(proposed.Attr(x, 10), x == 15 ? 127 : 31) << x;
  EXPECT_EQ(proposed.Attr(30, 10), 112);

  const Screen& moved = Waits()[1];  // Home keeps the text and its colours
  EXPECT_EQ(moved.Row(11, 30, 10), " ABC                ");
  EXPECT_EQ(moved.Attr(12, 10), 127);
  EXPECT_EQ(moved.Attr(15, 10), 31);

  const Screen& edited = Waits()[2];  // xABC, the cursor on A
  EXPECT_EQ(edited.Row(11, 30, 10), " xABC░░░░░░░░░░░░░░ ");
  EXPECT_EQ(edited.Attr(12, 10), 15);
  EXPECT_EQ(edited.Attr(13, 10), 127);
  EXPECT_EQ(edited.Attr(14, 10), 15);
  EXPECT_EQ(edited.Attr(15, 10), 15);
  for (int x = 16; x <= 29; ++x) EXPECT_EQ(edited.Attr(x, 10), 31) << x;
  EXPECT_EQ(edited.Attr(30, 10), 112);

  // The window is framed and shaded as every window; closing it gives the screen back.
  EXPECT_EQ(edited.Char(10, 9), 0xC9);
  EXPECT_EQ(edited.Char(31, 11), 0xBC);
  EXPECT_TRUE(Current().dump == before.dump);
  EXPECT_TRUE(MatchesGolden("ui", "input_line_edited", edited.dump));
}

// Each justification on an interior 10 columns wide with a text of 4 characters, unchanged
// (the cursor at its end) and changed (the cursor moved to its start).
TEST_F(InputLineTest, JustificationPlacesTheTextAndItsFiller) {
  struct Case {
    std::int8_t just;
    const char* unchanged_chars;
    const char* unchanged_colors;
    const char* changed_chars;
    const char* changed_colors;
  };
  const Case cases[] = {
      {kJustifyLeft, " ABCD     ", "wuuuucuuuw", " ABCDE*** ", "wceeeefffw"},
      {kJustifyRight, "     ABCD ", "wuuuuuuuuc", " ***ABCDE ", "wfffceeeew"},
      {kJustifyCenter, "   ABCD   ", "wuuuuuucuw", " *ABCDE** ", "wfceeeeffw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.just});
    SetInputColors(input_, kUnchanged, kEdited, kCursor, kFiller, kFill);
    input_.KeepText = 1;
    PlaceInputWindow(input_, 12, 31, 40);
    EXPECT_EQ(Edit("ABCD", "E<Home><Enter>", 8, c.just), 0);
    ASSERT_EQ(Waits().size(), 3u);
    EXPECT_EQ(Chars(Waits()[0], 31, 40, 12), c.unchanged_chars);
    EXPECT_EQ(Colors(Waits()[0], 31, 40, 12), c.unchanged_colors);
    EXPECT_EQ(Chars(Waits()[2], 31, 40, 12), c.changed_chars);
    EXPECT_EQ(Colors(Waits()[2], 31, 40, 12), c.changed_colors);
    EXPECT_EQ(U(result_), "ABCDE");
  }
}

// The Part's own figure: centred, 10 columns, 4 characters: filler in columns 2, 3, 8 and 9.
TEST_F(InputLineTest, CentredTextOfFourInTenColumns) {
  SetInputColors(input_, kUnchanged, kEdited, kCursor, kFiller, kFill);
  PlaceInputWindow(input_, 12, 31, 40);
  EXPECT_EQ(Edit("", "wxyz<Home>", 8, kJustifyCenter), platform::kExitNoMoreKeys);
  EXPECT_EQ(Chars(LastWait(), 31, 40, 12), " **wxyz** ");
  EXPECT_EQ(Colors(LastWait(), 31, 40, 12), "wffceeeffw");
}

TEST_F(InputLineTest, InteriorMustHoldMaxLenAndTwoColumns) {
  const Screen before = Current();
  PlaceInputWindow(input_, 4, 5, 72);  // 68 columns
  EXPECT_EQ(Edit("TOLVERN.REP", "x<Enter>", 67), 0);
  ExpectError(kErrorTextTooLong, "( окно ввода слишком узко )"_cp866);
  EXPECT_EQ(U(result_), "TOLVERN.REP");
  EXPECT_TRUE(Waits().empty());  // no key read
  EXPECT_FALSE(input_.Win.IsOpen);
  EXPECT_TRUE(Current().dump == before.dump);
  EXPECT_EQ(StateStackDepth(), 0);

  PlaceInputWindow(input_, 4, 5, 73);  // 69 columns
  EXPECT_EQ(Edit("TOLVERN.REP", "x<Enter>", 67), 0);
  EXPECT_EQ(U(result_), "x");
}

TEST_F(InputLineTest, UnknownJustReportsAndClosesTheWindow) {
  const Screen before = Current();
  PlaceInputWindow(input_, 10, 11, 30);
  for (const std::int8_t just : {std::int8_t{0}, std::int8_t{-4}, std::int8_t{1}}) {
    SCOPED_TRACE(int{just});
    EXPECT_EQ(Edit("ABC", "x<Enter>", 10, just), 0);
    ExpectError(kErrorBadParameter, "( некорректное значение Just )"_cp866);
    EXPECT_EQ(U(result_), "ABC");
    EXPECT_TRUE(Waits().empty());
    EXPECT_FALSE(input_.Win.IsOpen);
    EXPECT_EQ(WindowStackDepth(), 0);
    EXPECT_EQ(StateStackDepth(), 0);
    EXPECT_EQ(Current().dump, before.dump);
  }
}

// A title that does not fit fails the opening: Initial comes back, no key is read, and the
// record is closed, ready to open again.
TEST_F(InputLineTest, FailedOpeningGivesInitialAndLeavesTheRecordClosed) {
  PlaceInputWindow(input_, 10, 11, 22);
  SetWindowTitle(Text::Repeat(30, 'T'), Text{}, 0, 122, input_.Win);
  EXPECT_EQ(Edit("ABC", "x<Enter>", 10), 0);
  ExpectError(kErrorUnclassified, "( некорректный заголовок окна )"_cp866);
  EXPECT_EQ(U(result_), "ABC");
  EXPECT_TRUE(Waits().empty());
  EXPECT_FALSE(input_.Win.IsOpen);
  EXPECT_EQ(WindowStackDepth(), 0);
  EXPECT_EQ(StateStackDepth(), 0);

  SetWindowTitle(Text{}, Text{}, 0, 122, input_.Win);
  EXPECT_EQ(Edit("ABC", "x<Enter>", 10), 0);
  EXPECT_EQ(U(result_), "x");
}

// A proposed text longer than MaxLen is cut to MaxLen: it shows as changed and never leaves
// the row; Enter gives the cut text, Esc the whole one.
TEST_F(InputLineTest, ProposedTextLongerThanMaxLenIsCut) {
  const std::string long_name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  PlaceInputWindow(input_, 10, 11, 22);  // 12 columns: MaxLen 10
  input_.KeepText = 1;
  const Screen before = Current();
  EXPECT_EQ(Edit(long_name, "<Enter>", 10), 0);
  EXPECT_EQ(U(result_), "ABCDEFGHIJ");
  const Screen& shown = Waits()[0];
  EXPECT_EQ(shown.Row(11, 22, 10), " ABCDEFGHIJ ");
  EXPECT_EQ(shown.Attr(12, 10), 15);  // changed: it is not the proposed text any more
  EXPECT_EQ(shown.Attr(22, 10), 127);
  // Nothing beyond the window's frame and shadow was touched.
  for (int x = 25; x <= 80; ++x) {
    EXPECT_EQ(shown.Char(x, 10), before.Char(x, 10)) << x;
    EXPECT_EQ(shown.Attr(x, 10), before.Attr(x, 10)) << x;
  }

  EXPECT_EQ(Edit(long_name, "x<Esc>", 10), 0);
  EXPECT_EQ(U(result_), long_name);
  EXPECT_EQ(input_.Cancelled, 1);
}

// The hook sees every key's result and may change the text, the cursor and the done flag; its
// drawing settings do not leak into the editor's.
TEST_F(InputLineTest, HookRunsAfterEveryKey) {
  static std::vector<std::string> seen;
  seen.clear();
  SetInputHook(input_, [](Text& text, std::uint8_t& cursor, bool& done) {
    seen.push_back(U(text) + "@" + std::to_string(cursor));
    SetAbsolute(true);
    if (text.size() == 3) {
      text = UpperText(text);
      done = true;
    }
  });
  PlaceInputWindow(input_, 10, 11, 30);
  EXPECT_EQ(Edit("old", "ab<Left>c<Enter>", 10), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a@1", "ab@2", "ab@1", "acb@2"}));
  EXPECT_EQ(U(result_), "ACB");
  EXPECT_EQ(typist_->used(), 4u);  // Enter was never read
  // The hook's absolute mode did not reach the editor: it still draws in its window.
  EXPECT_EQ(Waits()[1].Row(11, 13, 10), " a ");

  // A cursor the hook puts beyond the text is brought back to its end; nothing is drawn
  // outside the row.
  SetInputHook(input_, [](Text&, std::uint8_t& cursor, bool&) { cursor = 200; });
  EXPECT_EQ(Edit("abc", "<Home>x<Enter>", 10), 0);
  EXPECT_EQ(U(result_), "abcx");
}

}  // namespace
