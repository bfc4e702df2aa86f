// The exact register and display memory traffic of the three drawing paths, from the video
// device's event log.
#include <gtest/gtest.h>

#include <vector>

#include "base/cp866.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace vga_test {
namespace {

using namespace vantrel;
using Kind = platform::VideoEvent::Kind;

// An expected access; a read's value and the value of a write-mode-1 write do not matter.
struct Expected {
  Kind kind;
  std::uint16_t address;
  int value;  // -1: any
};

class VgaTraffic : public VgaScreen {
 protected:
  void Record() {
    video().ClearEvents();
    video().EnableEventLog(true);
  }

  std::vector<platform::VideoEvent> Stop() {
    video().EnableEventLog(false);
    return video().events();
  }

  static Expected Reg(std::uint8_t index, std::uint8_t value) {
    return {Kind::kGraphicsRegister, index, value};
  }
  static Expected Read(std::uint16_t offset) { return {Kind::kMemoryRead, offset, -1}; }
  static Expected Write(std::uint16_t offset, int value) {
    return {Kind::kMemoryWrite, offset, value};
  }

  static ::testing::AssertionResult Same(const std::vector<Expected>& expected,
                                         const std::vector<platform::VideoEvent>& got) {
    const std::size_t n = std::min(expected.size(), got.size());
    for (std::size_t i = 0; i < n; ++i) {
      const Expected& e = expected[i];
      const platform::VideoEvent& g = got[i];
      if (e.kind != g.kind || e.address != g.address || (e.value >= 0 && e.value != g.value))
        return ::testing::AssertionFailure()
               << "access " << i << ": kind " << int(g.kind) << " at " << g.address << " value "
               << int{g.value} << ", expected kind " << int(e.kind) << " at " << e.address
               << " value " << e.value;
    }
    if (expected.size() != got.size())
      return ::testing::AssertionFailure()
             << got.size() << " accesses, expected " << expected.size();
    return ::testing::AssertionSuccess();
  }

  static std::uint8_t Glyph(std::uint8_t ch, int i) { return Font8x16[ch * 16 + i]; }
};

// One cell: the background through the full mask, then a latch read and the foreground
// through the glyph's mask, scanline by scanline; write mode 2 around it all.
TEST_F(VgaTraffic, OneCellIsDrawnScanlineByScanlineThroughTheLatches) {
  ScreenApi.Overline = true;
  Record();
  VPrint("A"_cp866, 3, 2, 0x1E);
  const auto got = Stop();
  std::vector<Expected> expected = {Reg(5, 2)};
  std::uint16_t p = 1280 + 2;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t g = i == 0 ? 0xFF : Glyph('A', i);
    expected.insert(expected.end(),
                    {Reg(8, 0xFF), Write(p, 0x1), Reg(8, g), Read(p), Write(p, 0xE)});
    p += 80;
  }
  expected.push_back(Reg(5, 0));
  EXPECT_TRUE(Same(expected, got));
}

// A run: one background fill of the whole run per scanline, then each character's masked
// foreground write.
TEST_F(VgaTraffic, ARunFillsTheBackgroundOncePerScanline) {
  ScreenApi.Underline = true;
  Record();
  Print("ab"_cp866, 79, 30, 0x70);
  const auto got = Stop();
  std::vector<Expected> expected = {Reg(5, 2)};
  std::uint16_t p = 29 * 1280 + 78;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t ga = i == 15 ? 0xFF : Glyph('a', i);
    const std::uint8_t gb = i == 15 ? 0xFF : Glyph('b', i);
    expected.insert(expected.end(),
                    {Reg(8, 0xFF), Write(p, 7), Write(p + 1, 7), Reg(8, ga), Read(p), Write(p, 0),
                     Reg(8, gb), Read(p + 1), Write(p + 1, 0)});
    p += 80;
  }
  expected.push_back(Reg(5, 0));
  EXPECT_TRUE(Same(expected, got));
}

// A fill of three rows: the first row's run, then write mode 1 copies each byte from the row
// above, scanline by scanline.
TEST_F(VgaTraffic, AFillCopiesTheFirstRowDownThroughTheLatches) {
  Record();
  FillArea(3, 2, 4, 4, 0xB1, 0x78);
  const auto got = Stop();
  std::vector<Expected> expected = {Reg(5, 2)};
  std::uint16_t p = 1280 + 2;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t g = Glyph(0xB1, i);
    expected.insert(expected.end(), {Reg(8, 0xFF), Write(p, 7), Write(p + 1, 7), Reg(8, g), Read(p),
                                     Write(p, 8), Reg(8, g), Read(p + 1), Write(p + 1, 8)});
    p += 80;
  }
  expected.push_back(Reg(5, 0));
  expected.push_back(Reg(5, 1));
  std::uint16_t s = 1280 + 2;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 16; ++i) {
      const auto d = static_cast<std::uint16_t>(s + 1280);
      expected.insert(expected.end(), {Read(s), Write(d, -1), Read(s + 1), Write(d + 1, -1)});
      s += 80;
    }
  expected.push_back(Reg(5, 0));
  EXPECT_TRUE(Same(expected, got));
}

TEST_F(VgaTraffic, NothingAtAllForCellsAlreadyThereAndForReads) {
  Print("Сделать"_cp866, 20, 1, 0x70);
  FillArea(1, 3, 80, 3, 0xB1, 0x78);
  Record();
  Print("Сделать"_cp866, 20, 1, 0x70);
  FillArea(1, 3, 80, 3, 0xB1, 0x78);
  // Reading and saving come from the driver's cells, never from display memory.
  EXPECT_EQ(GetChar(21, 1), 0xA4);  // д
  std::vector<std::uint8_t> saved(ScreenApi.Driver.SaveRectSize(1, 1, 80, 30));
  ReadScreen(1, 1, 80, 30, saved.data());
  WriteScreen(1, 1, saved.data());
  EXPECT_TRUE(Stop().empty());
}

}  // namespace
}  // namespace vga_test
