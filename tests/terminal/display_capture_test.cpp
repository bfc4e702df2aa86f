/*
 * Checks how the display of a machine becomes a frame of terminal cells. Each test sets a video
 * mode, fills text memory or supplies a callback for graphics cells, then captures a snapshot and
 * compares single cells. A cell is written as character, foreground, background and line marks.
 */
#include "platform/terminal/display_capture.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/video/video.h"

namespace {

using platform::TerminalCell;
using platform::TerminalFrame;

TEST(DisplayCapture, ColourTextReadsTheAttributeAsTheAdapterDoes) {
  platform::Machine machine;
  machine.video().SetMode(3);
  std::uint8_t* text = machine.video().TextMemory(false);
  text[0] = 'A';
  text[1] = 0x9F;  // blink bit, blue background, white
  // A cell takes two bytes, character then attribute, so this is offset 3998, the last cell of the
  // 80 by 25 screen.
  text[2 * 80 * 24 + 2 * 79] = 0xC9;
  text[2 * 80 * 24 + 2 * 79 + 1] = 0x4E;
  TerminalFrame frame;
  platform::CaptureDisplay(platform::TakeDisplaySnapshot(machine), frame);
  ASSERT_EQ(frame.columns, 80);
  ASSERT_EQ(frame.rows, 25);
  // The blink bit does not count towards the background: 0x9F gives 1, not 9.
  EXPECT_EQ(frame.At(0, 0), (TerminalCell{'A', 15, 1, 0}));
  EXPECT_EQ(frame.At(79, 24), (TerminalCell{0xC9, 14, 4, 0}));
  EXPECT_EQ(frame.At(1, 0), (TerminalCell{' ', 7, 0, 0}));
}

TEST(DisplayCapture, MonochromeTextHasReverseHiddenAndUnderlinedCells) {
  platform::MachineConfig config;
  config.adapter = platform::Adapter::kMda;
  platform::Machine machine(config);
  machine.video().SetMode(7);
  std::uint8_t* text = machine.video().TextMemory(true);
  // In order: reverse, hidden, underlined, bright underlined, bright, and hidden again, since 0x88
  // adds only the blink and intensity bits to 0x00.
  const std::uint8_t attrs[] = {0x70, 0x00, 0x01, 0x09, 0x0F, 0x88};
  for (int i = 0; i < 6; ++i) {
    text[2 * i] = 'x';
    text[2 * i + 1] = attrs[i];
  }
  TerminalFrame frame;
  platform::CaptureDisplay(platform::TakeDisplaySnapshot(machine), frame);
  EXPECT_EQ(frame.At(0, 0), (TerminalCell{'x', 0, 7, 0}));
  EXPECT_EQ(frame.At(1, 0), (TerminalCell{'x', 0, 0, 0}));
  EXPECT_EQ(frame.At(2, 0), (TerminalCell{'x', 7, 0, 1}));
  EXPECT_EQ(frame.At(3, 0), (TerminalCell{'x', 15, 0, 1}));
  EXPECT_EQ(frame.At(4, 0), (TerminalCell{'x', 15, 0, 0}));
  EXPECT_EQ(frame.At(5, 0), (TerminalCell{'x', 0, 0, 0}));
}

TEST(DisplayCapture, GraphicsModeShowsTheDriversCellsWithBothColourNibbles) {
  platform::MachineConfig config;
  // The callback gets columns and rows counted from 1, while At counts from 0: At(79, 29) shows
  // column 80 and row 30, hence 30 % 16 = 14.
  config.graphics_cells = [](int column, int row) {
    return platform::DisplayCell{static_cast<std::uint8_t>(column),
                                 static_cast<std::uint8_t>(0xC0 + row % 16),
                                 static_cast<std::uint8_t>(column % 4)};
  };
  platform::Machine machine(config);
  machine.video().SetMode(0x12);
  TerminalFrame frame;
  platform::CaptureDisplay(platform::TakeDisplaySnapshot(machine), frame);
  ASSERT_EQ(frame.rows, 30);
  EXPECT_EQ(frame.At(0, 0), (TerminalCell{1, 1, 12, 1}));
  EXPECT_EQ(frame.At(79, 29), (TerminalCell{80, 14, 12, 0}));
  EXPECT_EQ(frame.At(2, 3), (TerminalCell{3, 4, 12, 3}));

  // Without a callback the cells are blank, and the reused frame must keep nothing of the earlier
  // capture.
  platform::Machine plain;
  plain.video().SetMode(0x12);
  platform::CaptureDisplay(platform::TakeDisplaySnapshot(plain), frame);
  EXPECT_EQ(frame.At(5, 5), (TerminalCell{' ', 0, 0, 0}));
}

}  // namespace
