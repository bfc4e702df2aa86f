/*
 * Checks how the screen of the emulated machine is turned into a grid of cells, and how a cell's
 * attribute becomes colours and lines. A test sets a video mode, fills text memory or supplies a
 * source of graphics cells, takes a snapshot and compares its geometry, flags and cells. The mode
 * must be set before text memory is written, since the tests expect untouched cells to be blank
 * afterwards. The attribute rules are tested apart from any machine, on a snapshot whose mode
 * fields are filled in by hand.
 */
#include "platform/video/display_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/video/video.h"
#include "tests/platform/video_test_machine.h"

namespace {

using platform::CellLook;
using platform::DisplayCell;
using platform::DisplaySnapshot;
using video_test::TestMachine;
using video_test::WithAdapter;

// A source whose every cell names its own 1-based place.
DisplayCell PlaceCell(int column, int row) {
  // The largest place used is column 80, row 30, so both fit in a byte. That cell is {80, 30, 2},
  // as 110 % 4 = 2.
  return DisplayCell{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                     static_cast<std::uint8_t>((column + row) % 4)};
}

// Each text mode reads its own memory (B800h colour, B000h mono), cell for cell, with no lines,
// whatever the other text memory and the source of graphics cells hold.
TEST(DisplaySnapshot, TextModesAreTheActiveTextMemory) {
  struct Case {
    platform::Adapter adapter;
    std::uint8_t mode;
    bool monochrome;
  };
  for (const Case& c :
       {Case{platform::Adapter::kVga, 3, false}, Case{platform::Adapter::kMda, 7, true}}) {
    platform::MachineConfig config = WithAdapter(c.adapter);
    config.graphics_cells = PlaceCell;
    TestMachine m(config);
    m.video().SetMode(c.mode);
    std::uint8_t* shown = m.video().TextMemory(c.monochrome);
    std::uint8_t* other = m.video().TextMemory(!c.monochrome);
    shown[0] = 'A';
    shown[1] = 0x1E;
    // A cell takes two bytes, character then attribute. Row 24, column 79 is cell 24 * 80 + 79 =
    // 1999, at byte 3998, the last of the 2000 cells.
    shown[2 * (24 * 80 + 79)] = 'z';
    shown[2 * (24 * 80 + 79) + 1] = 0x70;
    // If the wrong memory were read, this 'X' would turn up at the top left in place of 'A'.
    other[0] = 'X';

    const DisplaySnapshot s = platform::TakeDisplaySnapshot(m.machine());
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.columns, 80);
    ASSERT_EQ(s.rows, 25);
    ASSERT_EQ(s.cells.size(), 80u * 25);
    EXPECT_FALSE(s.graphics);
    EXPECT_EQ(s.monochrome, c.monochrome);
    EXPECT_TRUE(s.cells_known);
    EXPECT_EQ(s.At(0, 0), (DisplayCell{'A', 0x1E, 0}));
    // A cell not written since the mode was set is a space with attribute 07h.
    EXPECT_EQ(s.At(1, 0), (DisplayCell{' ', 0x07, 0}));
    EXPECT_EQ(s.At(79, 24), (DisplayCell{'z', 0x70, 0}));
  }
}

TEST(DisplaySnapshot, GraphicsModeTakesEveryCellFromTheMachinesSource) {
  platform::MachineConfig config = WithAdapter(platform::Adapter::kVga);
  config.graphics_cells = PlaceCell;
  TestMachine m(config);
  m.video().SetMode(0x12);
  const DisplaySnapshot s = platform::TakeDisplaySnapshot(m.machine());
  EXPECT_EQ(s.mode, 0x12);
  EXPECT_TRUE(s.graphics);
  EXPECT_FALSE(s.monochrome);
  EXPECT_TRUE(s.cells_known);
  ASSERT_EQ(s.columns, 80);
  ASSERT_EQ(s.rows, 30);
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 80; ++column)
      ASSERT_EQ(s.At(column, row), PlaceCell(column + 1, row + 1)) << column << "," << row;
}

// The grid keeps its full size of 80 by 30 even when nothing can fill it, so a reader may index it
// as usual and learn from cells_known that the contents mean nothing.
TEST(DisplaySnapshot, GraphicsModeWithoutASourceHasUnknownEmptyCells) {
  TestMachine m;
  m.video().SetMode(0x12);
  const DisplaySnapshot s = platform::TakeDisplaySnapshot(m.machine());
  EXPECT_TRUE(s.graphics);
  EXPECT_FALSE(s.cells_known);
  ASSERT_EQ(s.cells.size(), 80u * 30);
  for (const DisplayCell& cell : s.cells) ASSERT_EQ(cell, DisplayCell{});
}

// A front end takes one snapshot a frame into the same object: nothing of the mode before may
// stay behind when the mode, its geometry or the source's reach changes.
TEST(DisplaySnapshot, ASnapshotTakenAgainKeepsNothingOfTheModeBefore) {
  TestMachine m;
  platform::Video& video = m.video();
  DisplaySnapshot s;
  video.SetMode(0x12);
  platform::TakeDisplaySnapshot(video, PlaceCell, s);
  // At() counts from 0 and the source from 1, so At(4, 0) is the source's cell (5, 1), which is
  // {5, 1, 2}.
  ASSERT_EQ(s.At(4, 0), PlaceCell(5, 1));

  video.SetMode(3);
  video.TextMemory(false)[2 * 4] = 'q';
  platform::TakeDisplaySnapshot(video, PlaceCell, s);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(s.cells.size(), 80u * 25);
  EXPECT_EQ(s.At(4, 0), (DisplayCell{'q', 0x07, 0}));
  EXPECT_EQ(s.At(5, 0), (DisplayCell{' ', 0x07, 0}));

  video.SetMode(0x12);
  // An empty source stands for a machine without one. Row 29 did not exist in the 25-row text
  // mode, and cell (4, 0) held 'q', so both new and reused cells must come out empty.
  platform::TakeDisplaySnapshot(video, {}, s);
  EXPECT_EQ(s.rows, 30);
  EXPECT_FALSE(s.cells_known);
  EXPECT_EQ(s.At(4, 0), DisplayCell{});
  EXPECT_EQ(s.At(79, 29), DisplayCell{});
}

// The attribute rules every reader of the cells shares: the dump keeps the byte, the terminal
// and the screenshot show these colours and lines.
TEST(DisplaySnapshot, EachModeReadsTheAttributeAsItsAdapterDoes) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    DisplayCell cell;
    CellLook look;
  };
  // A look is foreground, background, lines. In graphics C1h splits into foreground 1 and
  // background 12. In colour text bit 7 is left out of the background, so 9Fh gives 15 on 1, not
  // 15 on 9. In mono 00h, 08h and 88h are all hidden, and 09h is underlined with the intense
  // foreground 15.
  const std::vector<Case> cases = {
      {"graphics: both nibbles, the cell's lines", 0x12, {'a', 0xC1, 3}, {1, 12, 3}},
      {"graphics: bit 7 is a colour", 0x12, {'a', 0xF0, 1}, {0, 15, 1}},
      {"colour text: bit 7 blinks, shown steady", 3, {'a', 0x9F, 0}, {15, 1, 0}},
      {"colour text", 3, {'a', 0x4E, 0}, {14, 4, 0}},
      {"mono: hidden", 7, {'a', 0x00, 0}, {0, 0, 0}},
      {"mono: hidden, intense", 7, {'a', 0x08, 0}, {0, 0, 0}},
      {"mono: hidden, blinking", 7, {'a', 0x88, 0}, {0, 0, 0}},
      {"mono: reverse", 7, {'a', 0x70, 0}, {0, 7, 0}},
      {"mono: reverse, blinking and intense", 7, {'a', 0xF8, 0}, {0, 7, 0}},
      {"mono: normal", 7, {'a', 0x07, 0}, {7, 0, 0}},
      {"mono: intense", 7, {'a', 0x0F, 0}, {15, 0, 0}},
      {"mono: underlined", 7, {'a', 0x01, 0}, {7, 0, platform::kUnderline}},
      {"mono: underlined, intense", 7, {'a', 0x09, 0}, {15, 0, platform::kUnderline}},
      {"mono: underlined, blinking", 7, {'a', 0x81, 0}, {7, 0, platform::kUnderline}},
  };
  for (const Case& c : cases) {
    // No cells are filled in, because Look() is handed the cell and needs just the snapshot's
    // account of the mode.
    DisplaySnapshot s;
    s.mode = c.mode;
    s.graphics = c.mode == 0x12;
    s.monochrome = c.mode == 7;
    EXPECT_EQ(s.Look(c.cell), c.look) << c.what;
  }
}

}  // namespace
