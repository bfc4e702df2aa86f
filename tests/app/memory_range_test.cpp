#include "app/memory_range.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "base/cp866.h"
#include "tests/common/dialog_fixture.h"

using namespace base;

namespace {

using namespace tolvern;
using namespace vantrel;
using dialog_test::Screen;
using test_support::U;

// The interior is columns 21..51, rows 4..11: the digits of first stand on screen row 7 in
// columns 23..26, those of last in 31..34, the arrow under the current one on row 8.
constexpr int kDigitRow = 7;
constexpr int kArrowRow = 8;

int CursorColumn(int p) {
  return p <= 4 ? 22 + p : 26 + p;
}

class MemoryRangeTest : public dialog_test::DialogScreen {
 protected:
  void Choose(std::int32_t first, std::int32_t last, const char* source = "") {
    App.Settings.FirstSegment = first;
    App.Settings.LastSegment = last;
    App.Settings.SourceName = Text::FromBytes(cp866::FromUtf8(source));
  }
  static std::string First(const Screen& s) { return s.Row(23, 26, kDigitRow); }
  static std::string Last(const Screen& s) { return s.Row(31, 34, kDigitRow); }
  // The column whose digit is underlined, 0 if none or more than one.
  static int Underlined(const Screen& s) {
    int found = 0;
    for (int x = 22; x <= 51; ++x) {
      if (s.Flags(x, kDigitRow) == 0) continue;
      if (found != 0 || s.Flags(x, kDigitRow) != kCellUnderline) return 0;
      found = x;
    }
    return found;
  }
};

TEST(Hex4, FourDigitsWithLeadingZeros) {
  EXPECT_EQ(Hex4(0x40), "0040"_cp866);
  EXPECT_EQ(Hex4(0xA000), "A000"_cp866);
  EXPECT_EQ(Hex4(0), "0000"_cp866);
  EXPECT_EQ(Hex4(0x123), "0123"_cp866);
  EXPECT_EQ(Hex4(0xFFFF), "FFFF"_cp866);
}

// The keys, the values they make and where the cursor stands when the dialog next waits.
TEST_F(MemoryRangeTest, KeysTypeDigitsAndMoveTheCursor) {
  struct Case {
    const char* name;
    std::int32_t first, last;
    const char* script;
    const char* shown_first;  // on the screen at the last wait
    const char* shown_last;
    int p;
  };
  const Case cases[] = {
      {"opens with the current values", 0x40, 0x50, "", "0040", "0050", 1},
      {"four digits from place 1 appear in order", 0, 0, "1234", "1234", "0000", 5},
      {"a digit inserts, the last falls off", 0x1234, 0, "<Right>A", "1A23", "0000", 3},
      {"position 8 keeps the cursor", 0, 0, "<End>98", "0000", "0008", 8},
      {"lower case reads as upper case", 0, 0, "abcdef", "ABCD", "EF00", 7},
      {"Left stops at 1, Right at 8", 0, 0, "<Left>7<End><Right>5", "7000", "0005", 8},
      {"Home and End", 0, 0, "<End><Home>C", "C000", "0000", 2},
      {"other keys do nothing", 0x40, 0x50, "g<Up><F1> <Del>", "0040", "0050", 1},
      {"high segment bits are dropped", 0x12345, 0x1FFFF, "", "2345", "FFFF", 1},
      {"a refused Enter puts the cursor on the first digit", 0xA000, 0x9FFF,
       "<Right><Right><Enter>", "A000", "9FFF", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.first, c.last);
    EXPECT_EQ(Run(MemoryRangeCommand, c.script), platform::kExitNoMoreKeys);
    const Screen& s = LastWait();
    EXPECT_EQ(First(s), c.shown_first);
    EXPECT_EQ(Last(s), c.shown_last);
    EXPECT_EQ(Underlined(s), CursorColumn(c.p));
    EXPECT_EQ(s.Char(CursorColumn(c.p), kArrowRow), 0x18);
    // Nothing is stored while the dialog is open.
    EXPECT_EQ(App.Settings.FirstSegment, c.first);
    EXPECT_EQ(App.Settings.LastSegment, c.last);
  }
}

// Enter with first above last is refused; after last is changed to AFFF the range is stored,
// the file dropped and the status line tells the new source.
TEST_F(MemoryRangeTest, EnterStoresOnlyAnOrderedRange) {
  Choose(0xA000, 0x9FFF, "C:\\DATA.BIN");
  EXPECT_EQ(Run(MemoryRangeCommand, "<Enter><Right><Right><Right><Right>AFFF<Enter>"), 0);
  EXPECT_EQ(Underlined(Waits()[1]), CursorColumn(1));  // after the refused Enter
  EXPECT_EQ(App.Settings.FirstSegment, 0xA000);
  EXPECT_EQ(App.Settings.LastSegment, 0xAFFF);
  EXPECT_TRUE(App.Settings.SourceName.empty());
  const Screen after = Current();
  EXPECT_EQ(after.Row(1, 22, 30), " Сегменты A000 - AFFF ");
  // The window is gone.
  EXPECT_EQ(after.Char(20, 3), 0xB1);
  EXPECT_EQ(after.Char(52, 12), 0xB1);

  // Equal numbers are an ordered range; 0000-0000 can be accepted too.
  for (const char* script : {"<Enter>", "00000000<Enter>"}) {
    Choose(0x1234, 0x1234);
    EXPECT_EQ(Run(MemoryRangeCommand, script), 0);
  }
  EXPECT_EQ(App.Settings.FirstSegment, 0);
  EXPECT_EQ(App.Settings.LastSegment, 0);
  EXPECT_EQ(Current().Row(1, 80, 30), std::string(80, ' '));
}

TEST_F(MemoryRangeTest, EscChangesNothingButRedrawsTheStatusLine) {
  Choose(0, 0, "C:\\X.BIN");
  Print(Text::Repeat(80, 'Z'), 1, 30, 31);
  EXPECT_EQ(Run(MemoryRangeCommand, "1234<Right>5<Esc>"), 0);
  EXPECT_EQ(App.Settings.FirstSegment, 0);
  EXPECT_EQ(App.Settings.LastSegment, 0);
  EXPECT_EQ(U(App.Settings.SourceName), "C:\\X.BIN");
  const Screen after = Current();
  EXPECT_EQ(after.Row(1, 16, 30), " Файл: C:\\X.BIN ");
  EXPECT_EQ(after.Attr(80, 30), 112);
}

// The current digit is underlined in white on blue and has an arrow with an overline under it
// in white on light grey; moving on leaves neither behind.
TEST_F(MemoryRangeTest, OnlyTheCurrentDigitIsMarked) {
  Choose(0x40, 0x50);
  EXPECT_EQ(Run(MemoryRangeCommand, "<Right><Right><Right><Right><Right><Right><Right><Esc>"), 0);
  ASSERT_EQ(Waits().size(), 8u);
  for (int p = 1; p <= 8; ++p) {
    SCOPED_TRACE(p);
    const Screen& s = Waits()[p - 1];
    const int c = CursorColumn(p);
    EXPECT_EQ(Underlined(s), c);
    EXPECT_EQ(s.Attr(c, kDigitRow), 31);
    for (int x = 22; x <= 50; ++x) {
      EXPECT_EQ(s.Char(x, kArrowRow), x == c ? 0x18 : ' ') << x;
      EXPECT_EQ(s.Attr(x, kArrowRow), x == c ? 127 : 112) << x;
      EXPECT_EQ(s.Flags(x, kArrowRow), x == c ? kCellOverline : 0) << x;
    }
    for (const int x : {23, 24, 25, 26, 31, 32, 33, 34}) EXPECT_EQ(s.Attr(x, kDigitRow), 31);
  }
}

TEST_F(MemoryRangeTest, WindowTexts) {
  Choose(0x40, 0x50);
  EXPECT_EQ(Run(MemoryRangeCommand, "<Esc>"), 0);
  const Screen& s = Waits()[0];
  EXPECT_EQ(s.Row(22, 27, 5), "Старт.");
  EXPECT_EQ(s.Row(30, 35, 5), "Конеч.");
  EXPECT_EQ(s.Row(22, 28, 6), "сегмент");
  EXPECT_EQ(s.Row(30, 36, 6), "сегмент");
  EXPECT_EQ(s.Row(38, 50, 5), "[Enter]-новые");
  EXPECT_EQ(s.Row(38, 49, 6), "[Esc]-отмена");
  EXPECT_EQ(s.Char(38, 7), 0x1A);
  EXPECT_EQ(s.Char(40, 7), 0x1B);
  EXPECT_EQ(s.Row(41, 50, 7), " 0..9 A..F");
  EXPECT_EQ(s.Attr(38, 5), 112);
  // The standing rule, centred in light green: 22 and 19 characters in 31 columns.
  EXPECT_EQ(s.Row(25, 46, 9), "Первое число не должно");
  EXPECT_EQ(s.Row(27, 45, 10), "превосходить второе");
  EXPECT_EQ(s.Attr(25, 9), 122);
  EXPECT_EQ(s.Attr(27, 10), 122);
  // The title, centred in light green on the top frame row, and the mark.
  EXPECT_EQ(s.Row(32, 40, 3), " Сегмент ");
  EXPECT_EQ(s.Attr(32, 3), 122);
  EXPECT_EQ(s.Char(21, 3), 0xFF);
  EXPECT_TRUE(MatchesGolden("app", "memory_range", s.dump));
}

}  // namespace
