/*
 * Checks the text console's windowing, cursor movement, scrolling and attributes by writing
 * through the platform calls and reading the result back from text video memory. Each test builds
 * its TestMachine first, because the console calls and the helpers below act on the current
 * machine. Console coordinates count from 1, while the cursor that the video object reports counts
 * from 0, so column 1 is expected there as 0. Window, attribute and cursor carry over from call to
 * call within a test, so the order of the calls decides the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "platform/services.h"
#include "tests/platform/video_test_machine.h"

using namespace base;

namespace {

using video_test::TestMachine;

// Row `row` (1-based) of the colour text screen, columns from..to, as bytes.
std::string RowText(int row, int from = 1, int to = 80, bool mono = false) {
  // A cell takes two bytes, the character at the even offset and its attribute after it. Row 2,
  // column 3 is cell 82, so its character is byte 164 and its attribute byte 165.
  const std::uint8_t* cells = platform::TextVideoMemory(mono);
  std::string out;
  for (int x = from; x <= to; ++x) out += static_cast<char>(cells[2 * ((row - 1) * 80 + x - 1)]);
  return out;
}

std::uint8_t AttrAt(int x, int y, bool mono = false) {
  return platform::TextVideoMemory(mono)[2 * ((y - 1) * 80 + x - 1) + 1];
}

bool RectEquals(const platform::ConsoleRect& r, int left, int top, int right, int bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

TEST(TextConsole, TextModeClearsAndMakesTheWindowTheWholeScreen) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  platform::SetConsoleWindowRect({1, 1, 80, 30});
  // A leftover character makes the clearing visible: the cell must read as a space after the mode
  // change.
  platform::TextVideoMemory(false)[0] = 'X';
  platform::ConsoleTextMode(3);
  EXPECT_EQ(platform::BiosVideoMode(), 3);
  EXPECT_TRUE(RectEquals(platform::GetConsoleWindowRect(), 1, 1, 80, 25));
  EXPECT_EQ(RowText(1, 1, 1), " ");
  EXPECT_EQ(m.video().cursor_column(), 0);
  EXPECT_EQ(m.video().cursor_row(), 0);
}

TEST(TextConsole, WindowRectIsStoredRawButConsoleWindowMustFit) {
  TestMachine m;
  platform::SetConsoleWindowRect({10, 5, 90, 40});
  EXPECT_TRUE(RectEquals(platform::GetConsoleWindowRect(), 10, 5, 90, 40));
  platform::ConsoleWindow(2, 3, 20, 10);
  EXPECT_TRUE(RectEquals(platform::GetConsoleWindowRect(), 2, 3, 20, 10));
  // A window that is accepted also puts the cursor in its top left corner, here (2, 3), or (1, 2)
  // counted from 0.
  EXPECT_EQ(m.video().cursor_column(), 1);
  EXPECT_EQ(m.video().cursor_row(), 2);
  // One corner too low, one too far right, one at column 0, then right before left and bottom
  // above top. Each request leaves the earlier window in force.
  for (const platform::ConsoleRect& bad :
       {platform::ConsoleRect{1, 1, 80, 26}, platform::ConsoleRect{1, 1, 81, 25},
        platform::ConsoleRect{0, 1, 10, 10}, platform::ConsoleRect{5, 5, 4, 10},
        platform::ConsoleRect{5, 5, 10, 4}}) {
    platform::ConsoleWindow(bad.left, bad.top, bad.right, bad.bottom);
    EXPECT_TRUE(RectEquals(platform::GetConsoleWindowRect(), 2, 3, 20, 10));
  }
}

TEST(TextConsole, WritesAtTheCursorAndWrapsInsideTheWindow) {
  TestMachine m;
  platform::ConsoleWindow(11, 6, 15, 8);
  platform::ConsoleSetAttr(0x1E);
  platform::ConsoleWrite(Text::FromBytes("HelloWorld!"));
  EXPECT_EQ(RowText(6, 10, 16), " Hello ");
  EXPECT_EQ(RowText(7, 10, 16), " World ");
  EXPECT_EQ(RowText(8, 10, 16), " !     ");
  EXPECT_EQ(AttrAt(11, 6), 0x1E);
  EXPECT_EQ(AttrAt(11, 8), 0x1E);
  // Column 12 of row 8 is inside the window but was not written, so it keeps 0x07.
  EXPECT_EQ(AttrAt(12, 8), 0x07);
  EXPECT_EQ(AttrAt(10, 6), 0x07);
  // The CRT controller's cursor follows.
  platform::PortOut(0x3D4, 0x0F);
  // Eleven characters in rows of five leave the cursor at column 12 of row 8, cell 571 from 0.
  // Register 0x0F holds the low byte of that, 0x3B.
  EXPECT_EQ(platform::PortIn(0x3D5), (7 * 80 + 11) & 0xFF);
}

TEST(TextConsole, GotoXYIsWindowRelativeAndIgnoredOutside) {
  TestMachine m;
  platform::ConsoleWindow(11, 6, 15, 8);
  platform::ConsoleGotoXY(3, 2);
  platform::ConsoleWrite(Text::FromBytes("a"));
  EXPECT_EQ(RowText(7, 13, 13), "a");
  // Each pair is one step outside the 5 by 3 window, so the cursor stays just after the "a".
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {6, 1}, {1, 4}}) {
    platform::ConsoleGotoXY(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    EXPECT_EQ(m.video().cursor_column(), 13);
    EXPECT_EQ(m.video().cursor_row(), 6);
  }
}

TEST(TextConsole, NewLineScrollsOnlyTheWindowAtItsBottom) {
  TestMachine m;
  std::uint8_t* cells = platform::TextVideoMemory(false);
  for (int i = 0; i < 80 * 25; ++i) cells[2 * i] = '.';
  platform::ConsoleWindow(3, 2, 6, 4);
  platform::ConsoleSetAttr(0x4F);
  for (const char* line : {"1111", "2222", "3333"}) {
    platform::ConsoleWrite(Text::FromBytes(line));
  }
  // Three full rows: the last wrap scrolled once already.
  EXPECT_EQ(RowText(2, 1, 8), "..2222..");
  EXPECT_EQ(RowText(3, 1, 8), "..3333..");
  EXPECT_EQ(RowText(4, 1, 8), "..    ..");
  // The row that scrolling opens up is blanked in the current attribute.
  EXPECT_EQ(AttrAt(3, 4), 0x4F);
  platform::ConsoleWrite(Text::FromBytes("4"));
  platform::ConsoleNewLine();
  platform::ConsoleWrite(Text::FromBytes("5"));
  EXPECT_EQ(RowText(1, 1, 8), "........");
  EXPECT_EQ(RowText(2, 1, 8), "..3333..");
  EXPECT_EQ(RowText(3, 1, 8), "..4   ..");
  EXPECT_EQ(RowText(4, 1, 8), "..5   ..");
  EXPECT_EQ(RowText(5, 1, 8), "........");
}

TEST(TextConsole, CarriageReturnLineFeedAndBackspaceActAsOnTheDosConsole) {
  TestMachine m;
  // The return lets X overwrite a, and the line feed keeps the column, so Y lands under b. The
  // backspace steps back onto Y, which Z replaces, and the bell leaves no cell behind.
  platform::ConsoleWrite(Text::FromBytes("abc\rX\nY\bZ\x07"));
  EXPECT_EQ(RowText(1, 1, 4), "Xbc ");
  EXPECT_EQ(RowText(2, 1, 4), " Z  ");
}

TEST(TextConsole, OutputStaysOnTheScreenWhateverTheStoredCorners) {
  TestMachine m;
  platform::SetConsoleWindowRect({79, 24, 90, 40});
  platform::ConsoleGotoXY(1, 1);
  platform::ConsoleWrite(Text::FromBytes("abcdefg"));
  // Clipped to columns 79-80, rows 24-25: it scrolls there and never leaves the screen.
  EXPECT_EQ(RowText(24, 79, 80), "ef");
  EXPECT_EQ(RowText(25, 79, 80), "g ");
  EXPECT_TRUE(RectEquals(platform::GetConsoleWindowRect(), 79, 24, 90, 40));
}

// The fatal message's sequence, from the VGA screen: the 80x30 window does not fit 25 rows.
TEST(TextConsole, FatalMessageLandsBelowTwoBlankRows) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  platform::SetConsoleWindowRect({1, 1, 80, 30});
  if (platform::BiosVideoMode() >= 7) platform::ConsoleTextMode(3);
  platform::ConsoleWindow(1, 1, 80, 30);
  platform::ConsoleSetAttr(79);
  // Row 30 is outside the 25-row window, so the cursor stays at the top left and the two new lines
  // bring it to row 3.
  platform::ConsoleGotoXY(1, 30);
  platform::ConsoleNewLine();
  platform::ConsoleNewLine();
  platform::ConsoleWrite("Ошибка !!! "_cp866);
  platform::ConsoleWrite("нет памяти"_cp866);
  platform::ConsoleNewLine();
  platform::ConsoleWrite("Нажмите любую клавишу."_cp866);
  const Text first = "Ошибка !!! нет памяти"_cp866;
  const Text second = "Нажмите любую клавишу."_cp866;
  EXPECT_EQ(RowText(3, 1, static_cast<int>(first.size())), first.str());
  EXPECT_EQ(RowText(4, 1, static_cast<int>(second.size())), second.str());
  EXPECT_EQ(AttrAt(1, 3), 79);
  EXPECT_EQ(RowText(1), std::string(80, ' '));
}

TEST(TextConsole, MonochromeAdaptersWriteTheirOwnMemory) {
  TestMachine m(video_test::WithAdapter(platform::Adapter::kMda));
  platform::ConsoleTextMode(3);  // the MDA's BIOS stays in mode 7
  EXPECT_EQ(platform::BiosVideoMode(), 7);
  platform::ConsoleWrite(Text::FromBytes("mono"));
  EXPECT_EQ(RowText(1, 1, 4, true), "mono");
  // The colour memory stays zero, without even the spaces of a cleared screen.
  EXPECT_EQ(RowText(1, 1, 4, false), std::string(4, '\0'));
  platform::PortOut(0x3B4, 0x0F);
  EXPECT_EQ(platform::PortIn(0x3B5), 4);
}

}  // namespace
