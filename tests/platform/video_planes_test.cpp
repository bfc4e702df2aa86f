/*
 * Tests the planar graphics memory of the VGA: write and read modes, latches, masks, pixel
 * decoding, and the traffic counters and event log. A byte written through the graphics window is
 * combined with the latches from the last window read, as the graphics registers direct, and
 * stored in the planes that the map mask allows. Because latches and registers persist between
 * calls, the order of reads, register writes and memory writes decides the result. PlanesAt and
 * SetPlanes go to the plane storage itself, so tests can prepare and inspect it apart from that
 * path.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "tests/platform/video_test_machine.h"

namespace platform {
// GoogleTest finds this through the argument's namespace, so it has to be in `platform`. The casts
// make the kind and the byte print as numbers.
void PrintTo(const VideoEvent& e, std::ostream* os) {
  *os << "{kind " << static_cast<int>(e.kind) << ", " << e.address << ", " << int(e.value) << "}";
}
}  // namespace platform

namespace {

using platform::VideoEvent;
using Planes = std::array<std::uint8_t, 4>;
using video_test::TestMachine;

// Returns the four planes whatever the read map select register holds, where a read in mode 0
// gives one plane.
Planes PlanesAt(const platform::Video& video, std::uint16_t offset) {
  Planes p{};
  for (int i = 0; i < 4; ++i) p[i] = video.planes().PlaneByte(i, offset);
  return p;
}

// Gives each plane its own byte regardless of map mask and write mode, which a single window write
// in mode 0 could not do.
void SetPlanes(platform::Video& video, std::uint16_t offset, const Planes& p) {
  for (int i = 0; i < 4; ++i) video.planes().SetPlaneByte(i, offset, p[i]);
}

struct WriteCase {
  const char* name;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> registers;  // graphics index, value
  Planes latched;  // the planes at offset 0, read into the latches first
  std::uint8_t value;
  Planes expected;  // the planes at offset 1 after writing value there
};

// Every case reads offset 0 (loading the latches), sets the registers and writes offset 1,
// whose planes start as 5Ah.
const WriteCase kWriteCases[] = {
    {"mode 0 replaces all planes", {}, {0x11, 0x22, 0x33, 0x44}, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
    {"mode 0 bit mask takes the rest from the latches",
     {{8, 0x0F}},
     {0xFF, 0x00, 0xF0, 0x0F},
     0x00,
     {0xF0, 0x00, 0xF0, 0x00}},
    {"mode 0 set/reset on enabled planes",
     {{0, 0x05}, {1, 0x03}},
     {0, 0, 0, 0},
     0xAA,
     {0xFF, 0x00, 0xAA, 0xAA}},
    {"mode 0 rotates right", {{3, 0x01}}, {0, 0, 0, 0}, 0x01, {0x80, 0x80, 0x80, 0x80}},
    {"mode 0 AND with latches",
     {{3, 0x08}},
     {0xF0, 0x0F, 0xFF, 0x00},
     0x3C,
     {0x30, 0x0C, 0x3C, 0x00}},
    {"mode 0 OR with latches",
     {{3, 0x10}},
     {0xF0, 0x0F, 0xFF, 0x00},
     0x3C,
     {0xFC, 0x3F, 0xFF, 0x3C}},
    {"mode 0 XOR with latches",
     {{3, 0x18}},
     {0xF0, 0x0F, 0xFF, 0x00},
     0x3C,
     {0xCC, 0x33, 0xC3, 0x3C}},
    {"mode 1 stores the latches whatever the byte and mask",
     {{5, 0x01}, {8, 0x00}},
     {0x12, 0x34, 0x56, 0x78},
     0x00,
     {0x12, 0x34, 0x56, 0x78}},
    {"mode 2 colour into masked pixels, latches elsewhere",
     {{5, 0x02}, {8, 0xF0}},
     {0x00, 0xFF, 0x00, 0xFF},
     0x05,
     {0xF0, 0x0F, 0xF0, 0x0F}},
    {"mode 2 uses only the low four bits",
     {{5, 0x02}},
     {0, 0, 0, 0},
     0xFA,
     {0x00, 0xFF, 0x00, 0xFF}},
    {"mode 3 set/reset through byte and mask",
     {{5, 0x03}, {0, 0x09}},
     {0xA0, 0xA0, 0xA0, 0xA0},
     0x0F,
     {0xAF, 0xA0, 0xA0, 0xAF}},
};

// With mask 0Fh, byte 00h and latch FFh, plane 0 gets (00h & 0Fh) | (FFh & F0h) = F0h. In mode 3
// the byte 0Fh itself acts as the mask: set/reset 9 gives FFh for planes 0 and 3, hence 0Fh | A0h
// = AFh, while planes 1 and 2 keep A0h.
TEST(VgaPlanes, WriteModesCombineByteLatchesAndRegisters) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    // A new machine per case keeps registers and latches of one case out of the next.
    TestMachine m;
    platform::BiosSetVideoMode(0x12);
    SetPlanes(m.video(), 0, c.latched);
    // Old contents of the target that must not show in the result: the latches come from offset 0,
    // not from the byte being overwritten.
    SetPlanes(m.video(), 1, {0x5A, 0x5A, 0x5A, 0x5A});
    platform::VgaReadByte(0);
    for (const auto& [index, value] : c.registers) platform::VgaGraphicsRegister(index, value);
    platform::VgaWriteByte(1, c.value);
    EXPECT_EQ(PlanesAt(m.video(), 1), c.expected);
    EXPECT_EQ(PlanesAt(m.video(), 0), c.latched);  // the source is untouched
  }
}

TEST(VgaPlanes, MapMaskLimitsThePlanesWritten) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  platform::PortOut(0x3C4, 2);
  // Bits 0 and 2 enable planes 0 and 2; the other two keep their zeros.
  platform::PortOut(0x3C5, 0x05);
  platform::VgaWriteByte(3, 0xFF);
  EXPECT_EQ(PlanesAt(m.video(), 3), (Planes{0xFF, 0x00, 0xFF, 0x00}));
  EXPECT_EQ(platform::PortIn(0x3C5), 0x05);
  platform::BiosSetVideoMode(0x12);  // the BIOS reprograms all planes
  EXPECT_EQ(m.video().planes().SequencerRegister(2), 0x0F);
}

TEST(VgaPlanes, ReadMapSelectNamesThePlaneReadAndPeeked) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  // Plane n holds 1 << n, so the value read names the plane it came from.
  SetPlanes(m.video(), 0x1234, {0x01, 0x02, 0x04, 0x08});
  for (std::uint8_t plane = 0; plane < 4; ++plane) {
    platform::VgaGraphicsRegister(4, plane);
    EXPECT_EQ(platform::VgaReadByte(0x1234), 1 << plane);
    EXPECT_EQ(m.video().PeekGraphicsWindow(0x1234), 1 << plane);
    EXPECT_EQ(platform::ReadMemoryByte(0xA000, 0x1234), 1 << plane);
    // Segment A123h offset 4 is A1230h + 4 = A1234h, the same byte as A000:1234.
    EXPECT_EQ(platform::ReadMemoryByte(0xA123, 0x0004), 1 << plane);
  }
}

TEST(VgaPlanes, EveryReadLoadsTheLatchesButPeeksDoNot) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  SetPlanes(m.video(), 10, {0x11, 0x22, 0x33, 0x44});
  SetPlanes(m.video(), 20, {0x55, 0x66, 0x77, 0x88});
  platform::VgaReadByte(10);
  EXPECT_EQ(m.video().planes().Latch(3), 0x44);
  // Neither this read nor the peek may touch the latches; otherwise offset 30 would receive the
  // bytes of offset 20.
  platform::ReadMemoryByte(0xA000, 20);
  m.video().PeekGraphicsWindow(20);
  // Write mode 1 stores the latches and ignores the byte written, which makes the latch contents
  // visible in the planes.
  platform::VgaGraphicsRegister(5, 1);
  platform::VgaWriteByte(30, 0);
  EXPECT_EQ(PlanesAt(m.video(), 30), (Planes{0x11, 0x22, 0x33, 0x44}));
  platform::VgaReadByte(20);
  platform::VgaWriteByte(31, 0);
  EXPECT_EQ(PlanesAt(m.video(), 31), (Planes{0x55, 0x66, 0x77, 0x88}));
}

TEST(VgaPlanes, ReadModeOneComparesColors) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  // Pixels left to right: colours 7 3 5 1 6 2 4 0.
  SetPlanes(m.video(), 0, {0xF0, 0xCC, 0xAA, 0x00});
  struct {
    // A set bit in `dont_care` makes its plane count. With 03h, comparing with 3 looks at planes 0
    // and 1 alone, so colours 7 and 3 both match and give C0h. With 00h nothing is compared and
    // each pixel matches.
    std::uint8_t compare, dont_care, expected;
  } cases[] = {{7, 0x0F, 0x80}, {3, 0x0F, 0x40}, {0, 0x0F, 0x01}, {3, 0x03, 0xC0}, {9, 0x00, 0xFF}};
  platform::VgaGraphicsRegister(5, 0x08);
  for (const auto& c : cases) {
    platform::VgaGraphicsRegister(2, c.compare);
    platform::VgaGraphicsRegister(7, c.dont_care);
    EXPECT_EQ(platform::VgaReadByte(0), c.expected) << int(c.compare) << " " << int(c.dont_care);
  }
}

TEST(VgaPlanes, PixelAtReadsThePaletteIndexFromTheFourPlanes) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  // Offset 479 * 80 + 79 with bit 0 set is x = 79 * 8 + 7 = 639.
  SetPlanes(m.video(), 479 * 80 + 79, {0x01, 0x00, 0x01, 0x01});  // last pixel: 1 + 4 + 8
  SetPlanes(m.video(), 0, {0x00, 0x80, 0x00, 0x00});
  EXPECT_EQ(m.video().PixelAt(639, 479), 13);
  EXPECT_EQ(m.video().PixelAt(638, 479), 0);
  EXPECT_EQ(m.video().PixelAt(0, 0), 2);
  EXPECT_EQ(platform::Video::Palette()[13], (platform::Rgb{0xFF, 0x55, 0xFF}));
  // Colour 6 is brown: its green is 55h, not the AAh that the regular pattern would give.
  EXPECT_EQ(platform::Video::Palette()[6], (platform::Rgb{0xAA, 0x55, 0x00}));
}

// The VGA driver's cell drawing: background with a full mask, then the glyph's bits in the
// foreground over latches holding that background.
TEST(VgaPlanes, WriteModeTwoDrawsAGlyphOverItsBackground) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  const std::uint8_t glyph[16] = {0x00, 0x18, 0x3C, 0x66, 0xC3, 0xFF, 0x81, 0x00,
                                  0x7E, 0x42, 0x24, 0x18, 0x00, 0xAA, 0x55, 0xFF};
  const std::uint8_t attr = 0x1E;  // yellow on blue
  const int column = 3, row = 2;   // 1-based
  // A text row is 16 scanlines of 80 bytes, 1280 in all. Row 2, column 3 gives 1282, the byte
  // whose pixels start at x = 16, y = 16.
  std::uint16_t p = static_cast<std::uint16_t>((row - 1) * 1280 + (column - 1));
  platform::VgaGraphicsRegister(5, 2);
  for (int i = 0; i < 16; ++i, p += 80) {
    platform::VgaGraphicsRegister(8, 0xFF);
    platform::VgaWriteByte(p, attr >> 4);
    platform::VgaGraphicsRegister(8, glyph[i]);
    // Loads the background just written into the latches. Without this read, the pixels outside
    // the glyph would be filled from whatever the latches held before.
    platform::VgaReadByte(p);
    platform::VgaWriteByte(p, attr & 0x0F);
  }
  platform::VgaGraphicsRegister(5, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The shift is done before the mask, so x = 0 tests bit 7, the leftmost pixel.
      const int expected = (glyph[y] << x & 0x80) ? 14 : 1;
      EXPECT_EQ(m.video().PixelAt(16 + x, 16 + y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(m.video().PixelAt(15, 16), 0);  // neighbours untouched
  EXPECT_EQ(m.video().PixelAt(24, 16), 0);
}

TEST(VgaPlanes, TextModesLeaveTheGraphicsWindowUndecoded) {
  TestMachine m;  // power-on: mode 3
  platform::VgaWriteByte(0, 0xFF);
  EXPECT_EQ(platform::VgaReadByte(0), 0xFF);
  EXPECT_EQ(PlanesAt(m.video(), 0), (Planes{0, 0, 0, 0}));
  EXPECT_EQ(platform::ReadMemoryByte(0xA000, 0), 0xFF);
  platform::BiosSetVideoMode(0x12);
  // Zero rather than FFh shows that the window is decoded now and that the earlier write left
  // nothing behind.
  EXPECT_EQ(platform::VgaReadByte(0), 0x00);
}

TEST(VgaPlanes, AdaptersWithoutPlanesAnswerNothingAtA000) {
  for (platform::Adapter adapter : {platform::Adapter::kCga, platform::Adapter::kMda,
                                    platform::Adapter::kHercules, platform::Adapter::kMcga}) {
    TestMachine m(video_test::WithAdapter(adapter));
    platform::VgaGraphicsRegister(6, 0x05);  // would map the window on a VGA
    platform::VgaWriteByte(0, 0x12);
    EXPECT_EQ(platform::VgaReadByte(0), 0xFF);
    EXPECT_EQ(platform::PortIn(0x3CF), 0xFF);
    // The write is counted although no graphics controller is there to take it.
    EXPECT_EQ(m.video().traffic().graphics_register_writes, 1u);
  }
}

TEST(VgaPlanes, CountsTrafficAndLogsEventsInOrderOnlyWhenAsked) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  m.video().ResetTraffic();
  platform::VgaGraphicsRegister(8, 0x0F);
  // Stored as 0Ch, because the mask 0Fh lets the low four bits through and the latches supply
  // zeros; the logged read returns this value.
  platform::VgaWriteByte(7, 0x0C);
  EXPECT_TRUE(m.video().events().empty());

  m.video().EnableEventLog(true);
  platform::VgaGraphicsRegister(5, 2);
  platform::VgaReadByte(7);
  platform::VgaWriteByte(8, 0x03);
  // Selecting an index logs nothing. The event comes with the data write and looks the same as one
  // from VgaGraphicsRegister.
  platform::PortOut(0x3CE, 8);
  platform::PortOut(0x3CF, 0xFF);
  platform::PortOut(0x3C4, 2);
  platform::PortOut(0x3C5, 0x0F);
  m.video().EnableEventLog(false);
  // Made with the log off, so it is missing from the events but still counted as the third memory
  // write.
  platform::VgaWriteByte(9, 0);

  using K = VideoEvent::Kind;
  const std::vector<VideoEvent> expected = {
      {K::kGraphicsRegister, 5, 2},    {K::kMemoryRead, 7, 0x0C},        {K::kMemoryWrite, 8, 0x03},
      {K::kGraphicsRegister, 8, 0xFF}, {K::kSequencerRegister, 2, 0x0F},
  };
  EXPECT_EQ(m.video().events(), expected);
  EXPECT_EQ(m.video().traffic().memory_reads, 1u);
  EXPECT_EQ(m.video().traffic().memory_writes, 3u);
  // Registers 8, 5 and 8 again; the sequencer write is logged but is not part of this count.
  EXPECT_EQ(m.video().traffic().graphics_register_writes, 3u);
  m.video().ClearEvents();
  m.video().ResetTraffic();
  EXPECT_TRUE(m.video().events().empty());
  EXPECT_EQ(m.video().traffic().memory_writes, 0u);
}

TEST(VgaPlanes, GraphicsRegistersReadBackThroughTheirPorts) {
  TestMachine m;
  platform::BiosSetVideoMode(0x12);
  platform::VgaGraphicsRegister(8, 0x3C);
  // VgaGraphicsRegister leaves its index selected, so the data port then reads that same register.
  EXPECT_EQ(platform::PortIn(0x3CE), 8);
  EXPECT_EQ(platform::PortIn(0x3CF), 0x3C);
  // Mode 0x12 reloads these values, so the mask 3Ch set above must be back at FFh.
  const std::uint8_t power_on[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
  platform::BiosSetVideoMode(0x12);
  for (std::uint8_t i = 0; i < 9; ++i)
    EXPECT_EQ(m.video().planes().GraphicsRegister(i), power_on[i]) << int(i);
}

}  // namespace
