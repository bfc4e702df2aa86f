/*
 * Covers the ways a screen leaves the emulator: as an image, as a PNG file, and as a text dump,
 * plus the character table behind the dump. The tests fill text memory or the graphics planes,
 * render the machine, and compare chosen pixels or whole strings. Files go to a scratch directory
 * and are read back to check that the written form matches the rendered one. For graphics modes
 * the dump takes its characters from a callback in the MachineConfig, since the planes hold pixels
 * rather than cells.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

#include "base/cp866.h"
#include "platform/services.h"
#include "platform/video/display_cell.h"
#include "platform/video/screen_charset.h"
#include "platform/video/screen_dump.h"
#include "platform/video/screenshot.h"
#include "tests/common/host_files.h"
#include "tests/platform/video_test_machine.h"

namespace {

using platform::Rgb;
using video_test::TestMachine;

const Rgb& Color(int index) {
  return platform::kDefaultPalette[index];
}

// A character generator whose glyph 'A' is a box outline and 'B' its top half solid.
std::array<std::uint8_t, 4096> TestRom() {
  // Sixteen bytes per code, one per scanline with bit 7 leftmost, so 256 glyphs fill 4096 bytes
  // and 'A' starts at 65 * 16 = 1040.
  std::array<std::uint8_t, 4096> rom{};
  for (int line = 0; line < 16; ++line) {
    rom['A' * 16 + line] = (line == 0 || line == 15) ? 0xFF : 0x81;
    rom['B' * 16 + line] = line < 8 ? 0xFF : 0x00;
  }
  return rom;
}

TEST(Screenshot, GraphicsModeIsWrittenThroughThePaletteAndReadsBack) {
  TestMachine m;
  test_support::ScratchDir dir("video");
  platform::BiosSetVideoMode(0x12);
  // Write mode 2 takes the byte as a colour number, so one write of 12 colours eight pixels.
  platform::VgaGraphicsRegister(5, 2);
  platform::VgaWriteByte(0, 12);  // pixels 0-7 of scanline 0
  // Mask 01h leaves just the rightmost pixel of the byte writable.
  platform::VgaGraphicsRegister(8, 0x01);
  // Loads the latches, from which the seven masked pixels are written back unchanged; this is why
  // pixel 638 stays colour 0.
  platform::VgaReadByte(479 * 80 + 79);
  platform::VgaWriteByte(479 * 80 + 79, 9);  // the last pixel
  const auto file = dir.path() / "screen.png";
  ASSERT_TRUE(platform::WriteScreenshotPng(m.machine(), file));
  platform::ScreenImage image;
  ASSERT_TRUE(platform::ReadPng(file, image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.At(0, 0), Color(12));
  EXPECT_EQ(image.At(7, 0), Color(12));
  EXPECT_EQ(image.At(8, 0), Color(0));
  EXPECT_EQ(image.At(639, 479), Color(9));
  EXPECT_EQ(image.At(638, 479), Color(0));
}

TEST(Screenshot, TextModesAreDrawnWithTheCharacterGenerator) {
  const std::array<std::uint8_t, 4096> rom = TestRom();
  platform::MachineConfig config = video_test::WithAdapter(platform::Adapter::kVga);
  // The config takes a bare pointer, so the array is declared before the machine and outlives it.
  config.character_rom = rom.data();
  TestMachine m(config);
  std::uint8_t* cells = platform::TextVideoMemory(false);
  cells[0] = 'A';
  cells[1] = 0x1E;  // yellow on blue
  // Cell 81 is the second column of the second row, so its pixels begin at x = 8, y = 16.
  cells[2 * 81] = 'B';
  cells[2 * 81 + 1] = 0xC2;  // green on red (bit 7 blinks, shown steady)
  const platform::ScreenImage image = platform::RenderScreenImage(m.machine());
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(image.At(0, 0), Color(14));
  // Inside the box outline the glyph byte is 81h, whose bit for x = 3 is clear, so the background
  // shows; x = 7 hits the set lowest bit.
  EXPECT_EQ(image.At(3, 5), Color(1));
  EXPECT_EQ(image.At(7, 5), Color(14));
  EXPECT_EQ(image.At(8, 16 + 7), Color(2));
  EXPECT_EQ(image.At(8, 16 + 8), Color(4));
  EXPECT_EQ(image.At(100, 100), Color(0));  // blank cell, attribute 07h

  test_support::ScratchDir dir("video");
  ASSERT_TRUE(platform::WriteScreenshotPng(m.machine(), dir.path() / "text.png"));
  platform::ScreenImage back;
  ASSERT_TRUE(platform::ReadPng(dir.path() / "text.png", back));
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(Screenshot, WithoutCharacterGeneratorTextCellsShowTheirBackground) {
  TestMachine m;
  platform::TextVideoMemory(false)[1] = 0x4F;
  // A null character generator is accepted: the cell is drawn as plain background, 4 from
  // attribute 4Fh.
  const platform::ScreenImage image = platform::RenderScreenImage(m.video(), nullptr);
  EXPECT_EQ(image.At(0, 0), Color(4));
  EXPECT_EQ(image.At(7, 15), Color(4));
}

TEST(Screenshot, MonochromeAttributesMeanWhatTheMonochromeDisplayShows) {
  const std::array<std::uint8_t, 4096> rom = TestRom();
  platform::MachineConfig config = video_test::WithAdapter(platform::Adapter::kMda);
  config.character_rom = rom.data();
  TestMachine m(config);
  std::uint8_t* cells = platform::TextVideoMemory(true);
  const std::uint8_t attrs[] = {0x07, 0x0F, 0x70, 0x01, 0x00};
  for (int i = 0; i < 5; ++i) {
    cells[2 * i] = 'B';
    cells[2 * i + 1] = attrs[i];
  }
  const platform::ScreenImage image = platform::RenderScreenImage(m.machine());
  EXPECT_EQ(image.At(0, 0), Color(7));  // normal
  EXPECT_EQ(image.At(0, 12), Color(0));
  EXPECT_EQ(image.At(8, 0), Color(15));  // intense
  EXPECT_EQ(image.At(16, 0), Color(0));  // reverse
  EXPECT_EQ(image.At(16, 12), Color(7));
  EXPECT_EQ(image.At(24, 15), Color(7));  // underline
  EXPECT_EQ(image.At(24, 14), Color(0));
  EXPECT_EQ(image.At(32, 0), Color(0));  // invisible
}

TEST(Screenshot, UnwritablePathFails) {
  TestMachine m;
  int error = 0;
  // The error argument receives the errno value; other calls here leave it out.
  EXPECT_FALSE(platform::WriteScreenshotPng(m.machine(), "/nonexistent-dir/x/screen.png", &error));
  EXPECT_EQ(error, ENOENT);
  platform::ScreenImage image;
  EXPECT_FALSE(platform::ReadPng("/nonexistent-dir/x/screen.png", image));
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ScreenDump, TextModeDumpsTheTextMemory) {
  TestMachine m;
  std::uint8_t* cells = platform::TextVideoMemory(false);
  // Codes from several ranges: Latin, Cyrillic, symbols, box drawing and zero. Zero appears as a
  // space in the text section but remains 00 under codes, so the dump still distinguishes it from
  // 20h.
  const std::uint8_t codes[] = {'A', 0xA1, 0x10, 0xF8, 0xC9, 0x00};
  const std::uint8_t attrs[] = {0x70, 0x7F, 0x1E, 0x4F, 0x00, 0x07};
  for (int i = 0; i < 6; ++i) {
    cells[2 * i] = codes[i];
    cells[2 * i + 1] = attrs[i];
  }
  // 24 * 80 + 79 = 1999, the last of the 2000 cells, checks that rows are neither shifted nor cut
  // short.
  cells[2 * (24 * 80 + 79)] = 'z';  // bottom-right cell

  const std::string blank_text = std::string(80, ' ') + "\n";
  const std::string blank_codes = Repeat("20", 80) + "\n";
  const std::string blank_attrs = Repeat("07", 80) + "\n";
  const std::string no_lines = std::string(80, '-') + "\n";
  std::string expected = "tolvern screen 1\nmode 0x03 80x25\n";
  expected += "text:\nAб►○╔ " + std::string(74, ' ') + "\n" + Repeat(blank_text, 23) +
              std::string(79, ' ') + "z\n";
  expected += "codes:\n41A110F8C900" + Repeat("20", 74) + "\n" + Repeat(blank_codes, 23) +
              Repeat("20", 79) + "7A\n";
  expected += "attrs:\n707F1E4F0007" + Repeat("07", 74) + "\n" + Repeat(blank_attrs, 24);
  // Text cells have no line flags, so this section is dashes throughout.
  expected += "lines:\n" + Repeat(no_lines, 25);
  EXPECT_EQ(platform::RenderScreenDump(m.machine()), expected);

  test_support::ScratchDir dir("video");
  ASSERT_TRUE(platform::WriteScreenDump(m.machine(), dir.path() / "screen.txt"));
  EXPECT_EQ(test_support::ReadHostFile(dir.path() / "screen.txt"), expected);
  EXPECT_FALSE(platform::WriteScreenDump(m.machine(), "/nonexistent-dir/x/screen.txt"));
}

TEST(ScreenDump, MonochromeModeDumpsItsOwnMemory) {
  TestMachine m(video_test::WithAdapter(platform::Adapter::kHercules));
  platform::TextVideoMemory(true)[0] = 'M';
  const std::string dump = platform::RenderScreenDump(m.machine());
  // The two header lines take 17 and 16 characters and "text:" with its newline 6, so the fortieth
  // character is the first cell.
  EXPECT_EQ(dump.substr(0, 40), "tolvern screen 1\nmode 0x07 80x25\ntext:\nM");
}

TEST(ScreenDump, GraphicsModeTakesTheCellsFromTheMachinesSource) {
  platform::MachineConfig config = video_test::WithAdapter(platform::Adapter::kVga);
  // Column and row arrive counted from 1. A cell left at its defaults dumps as code 00 and
  // attribute 00.
  config.graphics_cells = [](int column, int row) {
    platform::DisplayCell cell;
    if (row == 1 && column <= 4) {
      cell.character = static_cast<std::uint8_t>(0xFB + column - 1);  // Σ ◖ ◗ ●
      cell.attribute = 0x71;
      // Values 0 to 3 for the first four columns, which the dump shows as "-", "_", "^" and "=".
      cell.lines = static_cast<std::uint8_t>(column - 1);
    } else if (row == 30 && column == 80) {
      cell.character = 0xE0;
      cell.attribute = 0x1F;
    }
    return cell;
  };
  TestMachine m(config);
  platform::BiosSetVideoMode(0x12);
  const std::string dump = platform::RenderScreenDump(m.machine());
  std::istringstream lines(dump);
  std::vector<std::string> l;
  for (std::string line; std::getline(lines, line);) l.push_back(line);
  // Two header lines, then four sections of a title and 30 rows. The titles therefore sit at
  // indexes 2, 33, 64 and 95.
  ASSERT_EQ(l.size(), 2u + 4 * 31);
  EXPECT_EQ(l[1], "mode 0x12 80x30");
  EXPECT_EQ(l[2], "text:");
  EXPECT_EQ(l[3], "Σ◖◗●" + std::string(76, ' '));
  EXPECT_EQ(l[32], std::string(79, ' ') + "р");
  EXPECT_EQ(l[33], "codes:");
  EXPECT_EQ(l[34], "FBFCFDFE" + Repeat("00", 76));
  EXPECT_EQ(l[64], "attrs:");
  EXPECT_EQ(l[65], "71717171" + Repeat("00", 76));
  EXPECT_EQ(l[94], Repeat("00", 79) + "1F");
  EXPECT_EQ(l[95], "lines:");
  EXPECT_EQ(l[96], "-_^=" + std::string(76, '-'));

  // Without the driver's cells the graphics screen dumps as empty cells.
  TestMachine plain;
  // The first machine is still alive, so the mode set has to reach `plain`, the one built last.
  // Were `plain` still in text mode, its codes would be 20 and the search for a row of 00 would
  // fail.
  platform::BiosSetVideoMode(0x12);
  const std::string empty = platform::RenderScreenDump(plain.machine());
  EXPECT_NE(empty.find("codes:\n" + Repeat("00", 80) + "\n"), std::string::npos);
}

TEST(ScreenCharset, EveryCodeHasAPrintableCharacter) {
  // An int counter, because a byte could never reach 256 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    const char32_t c = platform::ScreenCharToUnicode(static_cast<std::uint8_t>(code));
    // Rejects control characters below 20h, DEL, and the 80h-9Fh control range.
    EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << code;
  }
  EXPECT_EQ(platform::ScreenCharToUnicode(0x00), U' ');
  EXPECT_EQ(platform::ScreenCharToUnicode(0x41), U'A');
  EXPECT_EQ(platform::ScreenCharToUnicode(0x80), U'А');
  EXPECT_EQ(platform::ScreenCharToUnicode(0xB3), U'│');
  EXPECT_EQ(platform::ScreenCharToUnicode(0xEF), U'я');
  // The codes from F0h up do not follow CP866, where F0h is a Cyrillic letter; the symbols here
  // match CP437.
  EXPECT_EQ(platform::ScreenCharToUnicode(0xF0), U'≡');
  EXPECT_EQ(platform::ScreenCharToUnicode(0xF7), U'≈');
  EXPECT_EQ(platform::ScreenCharToUnicode(0x11), U'◄');
  EXPECT_EQ(platform::ScreenCharToUnicode(0x1F), U'▼');
}

}  // namespace
