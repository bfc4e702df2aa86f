/*
 * Checks the graphics-mode text driver from two sides: the shadow cells, which hold character,
 * attribute and line flags, and the pixels drawn from them. Tests draw through the screen API or
 * call the vga routines directly, then use PixelsMatchCells to confirm that both sides agree.
 * Counts of display memory accesses show which paths skip unchanged cells, which draw regardless
 * and which copy finished rows. The counters and the Underline and Overline flags are shared
 * state, so a test resets the traffic just before the call it measures and sets the flags before
 * it draws.
 */
#include "screen/vga_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/cp866.h"
#include "platform/program.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace vga_test {
namespace {

using namespace vantrel;
using platform::Adapter;

class VgaDriverTest : public VgaScreen {
 protected:
  // Display memory accesses since the last Reset().
  struct Traffic {
    std::uint64_t writes = 0;
    std::uint64_t reads = 0;
    std::uint64_t registers = 0;
  };
  void ResetTraffic() { video().ResetTraffic(); }
  // Returns the counts by value, so they stay fixed whatever is drawn or reset afterwards.
  Traffic Counted() {
    const platform::VideoTraffic& c = video().traffic();
    return {c.memory_writes, c.memory_reads, c.graphics_register_writes};
  }

  // The glyph row of cell (column, row), scanline i, as lit (1) or background (0) pixels.
  std::uint8_t LitBits(std::uint8_t column, std::uint8_t row, int scanline) {
    // Columns and rows count from 1, while the cell array is indexed from 0 with the column first.
    const ShadowCell& cell = Vga.ShadowCells[column - 1][row - 1];
    std::uint8_t bits = 0;
    for (int b = 0; b < 8; ++b) {
      // A cell is 8 pixels wide and 16 high: column 3, row 7, scanline 15 covers x 16 to 23 at y
      // 96 + 15 = 111.
      const std::uint8_t c = Pixel((column - 1) * 8 + b, (row - 1) * 16 + scanline);
      // The low four bits of the attribute are the foreground colour, 0x0E for 0x4E, and the
      // leftmost pixel becomes bit 7. Foreground and background must differ, or every pixel would
      // count as lit.
      if (c == (cell.Attribute & 0x0F)) bits |= static_cast<std::uint8_t>(0x80 >> b);
    }
    return bits;
  }
};

TEST_F(VgaDriverTest, StartsInMode12hWithAnEmptyEightyByThirtyScreen) {
  EXPECT_EQ(platform::BiosVideoMode(), 0x12);
  // 640 by 480 pixels divided into cells of 8 by 16 give 80 columns and 30 rows.
  EXPECT_EQ(GetMaxCols(), 80);
  EXPECT_EQ(GetMaxRows(), 30);
  EXPECT_EQ(AreaRight(), 80);
  EXPECT_EQ(AreaBottom(), 30);
  EXPECT_EQ(ScreenApi.Driver.GetCharAt, &vga::GetCharAt);
  EXPECT_EQ(ScreenApi.Driver.SaveRectSize, &vga::SaveRectSize);
  for (const auto& column : Vga.ShadowCells)
    for (const ShadowCell& cell : column) {
      EXPECT_EQ(cell.Character, 0);
      EXPECT_EQ(cell.Attribute, 0);
      EXPECT_EQ(cell.CellFlags, 0);
    }
  EXPECT_TRUE(PixelsMatchCells());
}

TEST_F(VgaDriverTest, InstallPutsTheNineRoutinesInSlotOrderAndClearsTheCells) {
  // Puts a character into cell 1,1, so that reading 0 there at the end proves the second
  // installation cleared the cells.
  Print("abc"_cp866, 1, 1, 0x1F);
  InstallVgaDriver();
  const ScreenDriver& d = ScreenApi.Driver;
  EXPECT_EQ(d.GetCharAt, &vga::GetCharAt);
  EXPECT_EQ(d.GetAttrAt, &vga::GetAttrAt);
  EXPECT_EQ(d.WriteRow, &vga::WriteRow);
  EXPECT_EQ(d.WriteColumn, &vga::WriteColumn);
  EXPECT_EQ(d.FillRect, &vga::FillRect);
  EXPECT_EQ(d.SetVideoMode, &vga::SetVideoMode);
  EXPECT_EQ(d.SaveRect, &vga::SaveRect);
  EXPECT_EQ(d.RestoreRect, &vga::RestoreRect);
  EXPECT_EQ(d.SaveRectSize, &vga::SaveRectSize);
  EXPECT_EQ(GetChar(1, 1), 0);
}

// Like every unit initialiser, it starts from a clear error state with the box on.
TEST_F(VgaDriverTest, InitialiserClearsTheErrorStateAndSwitchesTheBoxOn) {
  RegisterError(kErrorNotPossible, "( test )"_cp866);
  ASSERT_TRUE(ErrorPending());
  InitVgaDriver();
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(GetErrorBox());
  EXPECT_EQ(platform::BiosVideoMode(), 0x12);
}

TEST_F(VgaDriverTest, RefusesModesEightToTwelveAndPassesTheOthersOn) {
  struct Row {
    std::uint16_t mode;
    bool refused;
  };
  // The modes are decimal and cover both ends and the middle of the refused range. Mode 0x12 is
  // 18, so the driver's own mode lies outside it.
  const Row rows[] = {{7, false}, {8, true}, {10, true}, {12, true}, {3, false}};
  for (const Row& r : rows) {
    ClearErrorState();
    // Each row starts again from mode 12h with no error pending; otherwise a mode accepted by an
    // earlier row would hide whether this call changed anything.
    platform::BiosSetVideoMode(0x12);
    ResetTraffic();
    vga::SetVideoMode(r.mode);
    if (r.refused) {
      EXPECT_EQ(TakeLastError(), kErrorBadParameter) << r.mode;
      // Taking the error class leaves the message text readable.
      EXPECT_EQ(ErrorRegistry.LastErrorMessage, "Неверный режим экрана"_cp866);
      EXPECT_EQ(platform::BiosVideoMode(), 0x12) << r.mode;
      EXPECT_EQ(Counted().writes, 0u);
    } else {
      EXPECT_FALSE(ErrorPending()) << r.mode;
      EXPECT_EQ(platform::BiosVideoMode(), r.mode) << r.mode;
    }
  }
}

TEST_F(VgaDriverTest, SaveRectSizeCountsThreeBytesACellAndTheHeader) {
  struct Row {
    std::uint8_t x1, y1, x2, y2;
    std::uint16_t size;
  };
  // The size is 2 + 3 * width * height: the full screen gives 2 + 3 * 80 * 30 = 7202, and columns
  // 3 to 12 of a single row give 2 + 3 * 10 = 32.
  const Row rows[] = {{1, 1, 80, 30, 7202}, {5, 5, 5, 5, 5}, {3, 4, 12, 4, 32}, {1, 1, 1, 30, 92}};
  for (const Row& r : rows)
    EXPECT_EQ(vga::SaveRectSize(r.x1, r.y1, r.x2, r.y2), r.size)
        << int{r.x1} << "," << int{r.y1} << "-" << int{r.x2} << "," << int{r.y2};
}

// The dirty test: a text written again over identical cells costs nothing; any change of
// character, colour or line flags redraws the run.
TEST_F(VgaDriverTest, RewritingIdenticalCellsDrawsNothingAndAnyChangeRedraws) {
  Print("Tolvern"_cp866, 10, 5, 0x70);
  struct Step {
    const char* what;
    Text text;
    ColorAttr attr;
    bool underline, overline;
    bool draws;
  };
  // The order matters, because each step is compared with the cells the step before it left
  // behind.
  const Step steps[] = {
      {"same again", "Tolvern"_cp866, 0x70, false, false, false},
      {"one character", "Tolvirn"_cp866, 0x70, false, false, true},
      {"same again", "Tolvirn"_cp866, 0x70, false, false, false},
      {"colour", "Tolvirn"_cp866, 0x1F, false, false, true},
      {"underline", "Tolvirn"_cp866, 0x1F, true, false, true},
      {"underline again", "Tolvirn"_cp866, 0x1F, true, false, false},
      {"overline", "Tolvirn"_cp866, 0x1F, true, true, true},
      {"both off", "Tolvirn"_cp866, 0x1F, false, false, true},
      {"part of it", "vir"_cp866, 0x1F, false, false, false},
  };
  for (const Step& s : steps) {
    ScreenApi.Underline = s.underline;
    ScreenApi.Overline = s.overline;
    ResetTraffic();
    // The three-letter step starts at column 13, where the "vir" of "Tolvirn" already stands, so a
    // partial rewrite also finds identical cells.
    Print(s.text, s.text.size() == 3 ? 13 : 10, 5, s.attr);
    const Traffic t = Counted();
    // One changed cell redraws the whole run: replacing a single letter of the seven still costs
    // 16 * 2 * 7 = 224 writes and 112 reads.
    if (s.draws) {
      // One background fill per scanline and one masked write per character and scanline.
      EXPECT_EQ(t.writes, 16u * 2 * s.text.size()) << s.what;
      EXPECT_EQ(t.reads, 16u * s.text.size()) << s.what;
    } else {
      // Registers are counted too, so a skipped run may not even set up the display.
      EXPECT_EQ(t.writes + t.reads + t.registers, 0u) << s.what;
    }
    EXPECT_TRUE(PixelsMatchCells()) << s.what;
  }
}

TEST_F(VgaDriverTest, UnderlineAndOverlineLightTheWholeBottomAndTopScanline) {
  struct Row {
    std::uint8_t character;
    bool underline, overline;
  };
  const Row rows[] = {{' ', false, true}, {0, false, true},   {'g', true, false},
                      {' ', true, true},  {0xC4, true, true}, {'A', false, false}};
  std::uint8_t column = 1;
  for (const Row& r : rows) {
    ScreenApi.Underline = r.underline;
    ScreenApi.Overline = r.overline;
    PutChar(r.character, column, 7, 0x4E);
    // The font holds 16 bytes per character, one for each scanline. An overline replaces scanline
    // 0 with a full row and an underline does so with scanline 15, whatever the glyph has there;
    // scanlines 1 to 14 stay as in the font.
    EXPECT_EQ(LitBits(column, 7, 0), r.overline ? 0xFF : Font8x16[r.character * 16]);
    EXPECT_EQ(LitBits(column, 7, 15), r.underline ? 0xFF : Font8x16[r.character * 16 + 15]);
    for (int i = 1; i < 15; ++i)
      EXPECT_EQ(LitBits(column, 7, i), Font8x16[r.character * 16 + i]) << i;
    // Bit 0 of the flags is the underline and bit 1 the overline, so both together read 3.
    EXPECT_EQ(GetFlagsAt(column, 7), (r.underline ? 1 : 0) | (r.overline ? 2 : 0));
    ++column;
  }
  EXPECT_TRUE(PixelsMatchCells());
}

TEST_F(VgaDriverTest, RecolouringKeepsTheCharactersAndTakesTheCurrentFlags) {
  Print("abcdef"_cp866, 3, 3, 0x70);
  Print("ghijkl"_cp866, 3, 4, 0x1E);
  ScreenApi.Overline = true;
  ResetTraffic();
  // Columns 4 to 6 of rows 3 and 4 make six cells. Both texts were printed without lines, so an
  // overline found there afterwards can only come from the current flag.
  Recolor(4, 3, 6, 4, 0x4F);
  // Every cell is redrawn on its own, without comparison.
  EXPECT_EQ(Counted().writes, 6u * 16 * 2);
  ScreenApi.Overline = false;
  EXPECT_EQ(GetChar(4, 3), 'b');
  EXPECT_EQ(GetChar(6, 4), 'j');
  EXPECT_EQ(ScreenApi.Driver.GetAttrAt(5, 4), 0x4F);
  EXPECT_EQ(GetFlagsAt(5, 4), kCellOverline);
  // Cells 3,3 and 7,4 lie just outside the rectangle and must keep their colours and flags.
  EXPECT_EQ(ScreenApi.Driver.GetAttrAt(3, 3), 0x70);
  EXPECT_EQ(GetFlagsAt(3, 3), 0);
  EXPECT_EQ(ScreenApi.Driver.GetAttrAt(7, 4), 0x1E);
  EXPECT_TRUE(PixelsMatchCells());
}

// A fill draws its first row and copies the rest through the latches: every row is then a
// pixel copy of the first, and the display traffic is the first row's run plus one latch read
// and one write per byte of the others.
TEST_F(VgaDriverTest, MultiRowFillDrawsTheFirstRowAndCopiesTheRest) {
  struct Row {
    std::uint8_t x1, y1, x2, y2;
    std::uint8_t ch;
    ColorAttr attr;
  };
  // Each fill differs from what the earlier ones left in its first row. Were that row already
  // identical, it would not be drawn and the expected counts below would be too high.
  const Row rows[] = {{1, 1, 80, 30, 0xB1, 0x78},
                      {5, 3, 9, 12, 'x', 0x1F},
                      {80, 1, 80, 30, 0xBA, 0x4E},
                      {2, 29, 40, 30, 0xC4, 0x07}};
  for (const Row& r : rows) {
    ResetTraffic();
    FillArea(r.x1, r.y1, r.x2, r.y2, r.ch, r.attr);
    const std::uint64_t w = r.x2 - r.x1 + 1;
    const std::uint64_t h = r.y2 - r.y1 + 1;
    const Traffic t = Counted();
    // For columns 5 to 9 and rows 3 to 12, w is 5 and h is 10: 160 writes draw the first row and
    // 16 * 5 * 9 = 720 copy the others, 880 in all.
    EXPECT_EQ(t.writes, 16 * 2 * w + 16 * w * (h - 1));
    EXPECT_EQ(t.reads, 16 * w + 16 * w * (h - 1));
    for (int y = (r.y1 - 1) * 16; y < r.y2 * 16; ++y)
      for (int x = (r.x1 - 1) * 8; x < r.x2 * 8; ++x)
        ASSERT_EQ(Pixel(x, y), Pixel(x, (r.y1 - 1) * 16 + y % 16)) << x << "," << y;
    EXPECT_TRUE(PixelsMatchCells());
  }
}

// Row 1 unchanged but a row below different: the rows are still copied from row 1.
TEST_F(VgaDriverTest, FillCopiesRowsEvenWhenTheFirstRowWasAlreadyThere) {
  FillArea(1, 1, 20, 1, '#', 0x2A);
  // Damages row 3 only, so the next fill finds its first row unchanged and still has to repair a
  // lower one.
  Print("other"_cp866, 3, 3, 0x70);
  FillArea(1, 1, 20, 4, '#', 0x2A);
  EXPECT_EQ(GetChar(3, 3), '#');
  EXPECT_TRUE(PixelsMatchCells());
  ResetTraffic();
  FillArea(1, 1, 20, 4, '#', 0x2A);
  // Nothing to draw, but the latch copy runs as always.
  EXPECT_EQ(Counted().writes, 16u * 20 * 3);
}

TEST_F(VgaDriverTest, WriteColumnDrawsEveryCellWithoutComparing) {
  ScreenApi.Underline = true;
  VPrint("abc"_cp866, 70, 10, 0x3B);
  // Only the second, identical write is counted. Print would draw nothing here, but the column
  // writer spends the full 3 * 16 * 2 = 96 writes.
  ResetTraffic();
  VPrint("abc"_cp866, 70, 10, 0x3B);
  EXPECT_EQ(Counted().writes, 3u * 16 * 2);
  EXPECT_EQ(GetChar(70, 12), 'c');
  EXPECT_EQ(GetFlagsAt(70, 11), kCellUnderline);
  ScreenApi.Underline = false;
  EXPECT_TRUE(PixelsMatchCells());
}

class VgaSaveRestore : public VgaDriverTest {
 protected:
  // Lays out neighbouring texts with different colours and flags on a uniform background. Row 10
  // holds "plain" in columns 10 to 14, "under" in 15 to 19 and "both" in 20 to 23; row 11 holds
  // "over" in 10 to 13 and "red" in 14 to 16. The flags are switched between the calls because
  // each Print takes the current ones.
  void SetUp() override {
    VgaDriverTest::SetUp();
    FillArea(1, 1, 80, 30, 0xB1, 0x78);
    Print("plain"_cp866, 10, 10, 0x70);
    ScreenApi.Underline = true;
    Print("under"_cp866, 15, 10, 0x70);
    ScreenApi.Overline = true;
    Print("both"_cp866, 20, 10, 0x70);
    ScreenApi.Underline = false;
    Print("over"_cp866, 10, 11, 0x1F);
    ScreenApi.Overline = false;
    Print("red"_cp866, 14, 11, 0x4F);
  }

  std::vector<std::uint8_t> Save(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2,
                                 std::uint8_t y2) {
    // The buffer has exactly the size the driver asks for, and the 0xEE filling makes a byte that
    // was never written stand out.
    std::vector<std::uint8_t> buffer(vga::SaveRectSize(x1, y1, x2, y2), 0xEE);
    ReadScreen(x1, y1, x2, y2, buffer.data());
    return buffer;
  }
};

TEST_F(VgaSaveRestore, SavesCharacterAttributeAndFlagsRowByRow) {
  // The rectangle straddles the end of "plain" and the start of "under", so the flag byte changes
  // from 0 to 1 within a row.
  const auto buffer = Save(14, 10, 16, 11);
  const std::vector<std::uint8_t> expected = {
      3,   2,                                    // width, height
      'n', 0x70, 0, 'u', 0x70, 1, 'n', 0x70, 1,  // row 10
      'r', 0x4F, 0, 'e', 0x4F, 0, 'd', 0x4F, 0,  // row 11
  };
  EXPECT_EQ(buffer, expected);
}

TEST_F(VgaSaveRestore, RestoringInPlaceDrawsNothing) {
  const auto buffer = Save(8, 9, 30, 12);
  // The saved cells have their own flags. If the restore used the caller's underline instead,
  // cells would differ and be drawn; the caller's setting must also be intact afterwards.
  ScreenApi.Underline = true;
  ResetTraffic();
  WriteScreen(8, 9, buffer.data());
  EXPECT_EQ(Counted().writes, 0u);
  EXPECT_TRUE(ScreenApi.Underline);
  EXPECT_FALSE(ScreenApi.Overline);
  EXPECT_TRUE(PixelsMatchCells());
}

TEST_F(VgaSaveRestore, RestoringElsewhereReproducesCellsAndKeepsTheCallersFlags) {
  const auto buffer = Save(10, 10, 23, 11);
  ScreenApi.Overline = true;
  ResetTraffic();
  WriteScreen(40, 20, buffer.data());
  // Row 10: plain, under, both; row 11: over, red, then seven background cells that are
  // already there and so are not drawn.
  EXPECT_EQ(Counted().writes, 16u * 2 * (14 * 2 - 7));
  EXPECT_TRUE(ScreenApi.Overline);
  EXPECT_FALSE(ScreenApi.Underline);
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 14; ++dx) {
      // The copy lies 30 columns to the right and 10 rows down; index 9 stands for column or row
      // 10.
      const ShadowCell& from = Vga.ShadowCells[9 + dx][9 + dy];
      const ShadowCell& to = Vga.ShadowCells[39 + dx][19 + dy];
      EXPECT_EQ(to.Character, from.Character);
      EXPECT_EQ(to.Attribute, from.Attribute);
      EXPECT_EQ(to.CellFlags, from.CellFlags);
    }
  EXPECT_TRUE(PixelsMatchCells());
}

TEST_F(VgaSaveRestore, RestoreDrawsOneRunPerStretchOfEqualColorAndFlags) {
  const auto buffer = Save(10, 10, 23, 11);
  // Blank cells with attribute 0 differ from every saved cell, so no run is skipped and all 28
  // cells take part in the count.
  FillArea(40, 20, 53, 21, ' ', 0x00);
  ResetTraffic();
  WriteScreen(40, 20, buffer.data());
  // Each DrawRun writes the mode register twice and the bit mask 1 + n times per scanline.
  const std::uint64_t runs = 6;
  EXPECT_EQ(Counted().registers, runs * 2 + 16 * (runs + 28));
}

// With an error pending (the box off), the column writer and the restore draw nothing and the
// save leaves the cells of its buffer alone; the row writer, the fill and the readers work.
TEST_F(VgaSaveRestore, WhileAnErrorIsPending) {
  // Taken before the error is recorded, because a save made while one is pending would hold no
  // cells to restore.
  const auto saved = Save(10, 10, 14, 10);
  RegisterError(kErrorNotPossible, "( test )"_cp866);
  ASSERT_TRUE(ErrorPending());

  std::vector<std::uint8_t> buffer(vga::SaveRectSize(10, 10, 14, 10), 0xEE);
  vga::SaveRect(10, 10, 14, 10, buffer.data());
  // The header is still written, 5 by 1, while the 15 bytes for the five cells keep their filling.
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[1], 1);
  for (std::size_t i = 2; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;

  ResetTraffic();
  vga::WriteColumn("xyz"_cp866, 1, 1, 0x1F);
  vga::RestoreRect(40, 20, saved.data());
  EXPECT_EQ(Counted().writes, 0u);
  // The background character at both targets shows that the column writer and the restore left the
  // shadow cells alone as well as the display.
  EXPECT_EQ(vga::GetCharAt(1, 1), 0xB1);
  EXPECT_EQ(vga::GetCharAt(40, 20), 0xB1);

  // The same error is still pending here, yet the row writer and the fill change both cells and
  // pixels.
  vga::WriteRow("row"_cp866, 1, 1, 0x1F);
  vga::FillRect(1, 2, 3, 3, '=', 0x2F);
  EXPECT_EQ(vga::GetCharAt(3, 1), 'w');
  EXPECT_EQ(vga::GetCharAt(3, 3), '=');
  EXPECT_EQ(vga::GetAttrAt(2, 3), 0x2F);
  EXPECT_TRUE(PixelsMatchCells());
}

}  // namespace
}  // namespace vga_test
