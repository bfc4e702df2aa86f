#include "app/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "base/cp866.h"
#include "engine/engine.h"
#include "screen/state_stack.h"
#include "tests/common/dialog_fixture.h"

using namespace base;

namespace {

using namespace tolvern;
using namespace vantrel;
using dialog_test::Screen;
using test_support::U;

class DialogsTest : public dialog_test::DialogScreen {
 protected:
  static Text Cp(const std::string& utf8) { return Text::FromBytes(cp866::FromUtf8(utf8)); }
};

// ---------------------------------------------------------------------------------------------
// The message box

// Every text the program shows in the box fits its 41 cells and stands centred on interior
// row 2 (screen row 11), the prompt on row 4, all white on red.
TEST_F(DialogsTest, MessageBoxCentresItsTexts) {
  struct Case {
    Text text;
    int column;  // where the text starts on the screen
  };
  const Case cases[] = {
      {kNothingToReadText, 33},  // 15 characters: (41 - 15) div 2 + 1 = 14, screen column 33
      {kCannotOpenReportText, 26},
      {ExtractionResultMessage(ExtractionResult::kReportWriteFailed), 26},
      {ExtractionResultMessage(ExtractionResult::kSourceReadFailed), 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U(c.text));
    const Screen before = Current();
    EXPECT_EQ(Run([&] { ShowMessage(c.text); }, "x"), 0);
    ASSERT_EQ(Waits().size(), 1u);
    const Screen& box = Waits()[0];
    const int end = c.column + static_cast<int>(c.text.size()) - 1;
    EXPECT_EQ(box.Row(c.column, end, 11), U(c.text));
    EXPECT_EQ(box.Char(c.column - 1, 11), ' ');
    EXPECT_EQ(box.Char(end + 1, 11), ' ');
    EXPECT_EQ(box.Row(30, 50, 13), "Нажмите любую клавишу");
    for (int x = 20; x <= 60; ++x)
      for (int y = 10; y <= 14; ++y) ASSERT_EQ(box.Attr(x, y), 79) << x << "," << y;
    // The red frame with the mark 0x0C 0x0D over the first interior column.
    EXPECT_EQ(box.Char(19, 9), 0xC9);
    EXPECT_EQ(box.Attr(19, 9), 79);
    EXPECT_EQ(box.Char(20, 9), 0x0C);
    EXPECT_EQ(box.Char(21, 9), 0x0D);
    EXPECT_EQ(box.Char(61, 15), 0xBC);
    // Any key closes it and gives the screen back.
    EXPECT_EQ(Current().dump, before.dump);
  }
  EXPECT_TRUE(MatchesGolden("app", "message_box_read_failure", Waits()[0].dump));
  EXPECT_EQ(Run([] { ShowMessage(kNothingToReadText); }, "<F1>"), 0);
  EXPECT_TRUE(MatchesGolden("app", "message_box_nothing_to_read", Waits()[0].dump));
}

// ---------------------------------------------------------------------------------------------
// The About box

TEST_F(DialogsTest, AboutBoxShowsTheNameUnderlinedAndWaitsForAKey) {
  const Screen before = Current();
  const std::uint16_t depth = StateStackDepth();
  EXPECT_EQ(Run(AboutCommand, "<Enter>"), 0);
  ASSERT_EQ(Waits().size(), 1u);
  const Screen& box = Waits()[0];
  // Interior columns 25..55, rows 11..18; the name on row 2, its 13 cells underlined.
  EXPECT_EQ(box.Row(34, 46, 12), "T O L V E R N");
  for (int x = 33; x <= 47; ++x)
    EXPECT_EQ(box.Flags(x, 12), x >= 34 && x <= 46 ? kCellUnderline : 0) << x;
  EXPECT_EQ(box.Row(27, 52, 14), "Программа поиска текстовых");
  EXPECT_EQ(box.Row(26, 53, 15), "строк в файлах или в памяти.");
  EXPECT_EQ(box.Char(25, 10), 0xFC);  // the mark
  EXPECT_EQ(box.Char(26, 10), 0xFD);
  // The credits: interior row 7 and the bottom frame line from screen column 40, both in
  // colour 112 and short of the frame's corners.
  EXPECT_EQ(box.Row(27, 53, 17), "Экранная библиотека Vantrel");
  EXPECT_EQ(box.Row(40, 45, 19), " 2026 ");
  EXPECT_EQ(box.Char(39, 19), 0xCD);
  EXPECT_EQ(box.Char(46, 19), 0xCD);
  EXPECT_EQ(box.Char(56, 19), 0xBC);
  for (int x = 40; x <= 45; ++x) EXPECT_EQ(box.Attr(x, 19), 112);
  EXPECT_TRUE(MatchesGolden("app", "about_box", box.dump));

  EXPECT_EQ(Current().dump, before.dump);
  EXPECT_EQ(StateStackDepth(), depth);
  EXPECT_EQ(GetActiveArea().left, 1);
  EXPECT_EQ(GetActiveArea().right, 80);
}

// ---------------------------------------------------------------------------------------------
// The minimum length

TEST_F(DialogsTest, MinimumLengthKeysAndLimits) {
  struct Case {
    const char* name;
    std::uint8_t start;
    const char* script;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"Left at 3 keeps 3", 5, "<Left><Left><Left><Left><Enter>", 3},
      {"minus at 3 keeps 3", 4, "---<Enter>", 3},
      {"Right at 70 keeps 70", 68, "<Right><Right><Right><Right><Enter>", 70},
      {"plus at 70 keeps 70", 69, "+++<Enter>", 70},
      {"Esc keeps the changed value", 5, "+++<Esc>", 8},
      {"Right then Left", 5, "<Right><Right><Left><Enter>", 6},
      {"any other key ends", 10, "-x+", 9},
      {"Up ends", 5, "<Up>+", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App.Settings.MinLength = c.start;
    const Screen before = Current();
    // The dialog ends at the first other key: a "+" after it is never read.
    EXPECT_EQ(Run(MinLengthCommand, c.script), 0);
    EXPECT_EQ(App.Settings.MinLength, c.expected);
    EXPECT_EQ(Current().dump, before.dump);
    // The value on the screen before each key is the value then.
    EXPECT_EQ(LastWait().Row(45, 46, 10),
              (c.expected < 10 ? std::to_string(c.expected) + " " : std::to_string(c.expected)));
  }
}

// The one window row: the bounds, the keys and the value in white on blue; going from 10 to 9
// blanks column 16.
TEST_F(DialogsTest, MinimumLengthRowAndTheStaleDigit) {
  App.Settings.MinLength = 10;
  EXPECT_EQ(Run(MinLengthCommand, "-<Esc>"), 0);
  ASSERT_EQ(Waits().size(), 2u);
  const Screen& ten = Waits()[0];
  // Interior columns 31..61 on row 10: relative column n is screen column 30 + n.
  EXPECT_EQ(ten.Row(31, 61, 10), " [3] \"-\" \x11─── 10 ───\x10 \"+\" [70] ");
  EXPECT_EQ(ten.Attr(45, 10), 31);
  EXPECT_EQ(ten.Attr(46, 10), 31);
  for (const int x : {36, 37, 38, 53, 54, 55}) EXPECT_EQ(ten.Attr(x, 10), 122) << x;
  for (const int x : {32, 34, 40, 43, 48, 51, 57, 60}) EXPECT_EQ(ten.Attr(x, 10), 112) << x;
  EXPECT_TRUE(MatchesGolden("app", "min_length", ten.dump));

  const Screen& nine = Waits()[1];
  EXPECT_EQ(nine.Row(45, 46, 10), "9 ");
  EXPECT_EQ(nine.Attr(45, 10), 31);
  EXPECT_EQ(nine.Attr(46, 10), 112);
  EXPECT_EQ(App.Settings.MinLength, 9);
}

// ---------------------------------------------------------------------------------------------
// The report name

TEST_F(DialogsTest, ReportNameKeys) {
  struct Case {
    const char* name;
    const char* script;
    std::string expected;
  };
  const Case cases[] = {
      {"Esc keeps the name", "<Esc>", "TOLVERN.REP"},
      {"Esc after typing keeps the name", "OUT.TXT<Esc>", "TOLVERN.REP"},
      {"Enter keeps the name", "<Enter>", "TOLVERN.REP"},
      {"a typed name replaces it", "OUT.TXT<Enter>", "OUT.TXT"},
      {"Backspace edits it", "<Bksp><Bksp><Bksp>TXT<Enter>", "TOLVERN.TXT"},
      {"an emptied line is stored", "<Ctrl-Y><Enter>", ""},
      {"a path", "C:\\ОТЧЕТЫ\\А.REP<Enter>", "C:\\ОТЧЕТЫ\\А.REP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App.Settings.ReportName = "TOLVERN.REP"_cp866;
    const Screen before = Current();
    EXPECT_EQ(Run(ReportNameCommand, c.script), 0);
    EXPECT_EQ(U(App.Settings.ReportName), c.expected);
    EXPECT_EQ(Current().dump, before.dump);
  }
}

TEST_F(DialogsTest, ReportNameTakesAtMost67Characters) {
  const std::string typed(70, 'N');
  EXPECT_EQ(Run(ReportNameCommand, typed + "<Enter>"), 0);
  EXPECT_EQ(U(App.Settings.ReportName), std::string(67, 'N'));
}

// Row 4 from column 5 to 73: the name from column 6 in 112, the cursor after it in 31, the
// title and the mark on the frame row above.
TEST_F(DialogsTest, ReportNameWindow) {
  EXPECT_EQ(Run(ReportNameCommand, "<Home><Esc>"), 0);
  ASSERT_EQ(Waits().size(), 2u);
  const Screen& shown = Waits()[0];
  EXPECT_EQ(shown.Row(5, 18, 4), " TOLVERN.REP  ");
  for (int x = 5; x <= 73; ++x) EXPECT_EQ(shown.Attr(x, 4), x == 17 ? 31 : 112) << x;
  EXPECT_EQ(shown.Row(33, 45, 3), " Файл отчета ");
  EXPECT_EQ(shown.Attr(33, 3), 122);
  EXPECT_EQ(shown.Char(5, 3), 0x0E);
  EXPECT_EQ(shown.Char(6, 3), 0x0F);
  EXPECT_EQ(shown.Char(4, 3), 0xC9);
  EXPECT_EQ(shown.Char(74, 5), 0xBC);
  EXPECT_TRUE(MatchesGolden("app", "report_name", shown.dump));
  // Home puts the cursor on the first character.
  EXPECT_EQ(Waits()[1].Attr(6, 4), 31);
  EXPECT_EQ(Waits()[1].Attr(17, 4), 112);
}

}  // namespace
