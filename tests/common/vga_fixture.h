// A machine with a VGA, the screen API and the VGA driver started as at start-up, and an
// independent rendering of the driver's cells to hold the display memory against.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/services.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/video.h"
#include "screen/detection.h"
#include "screen/font8x16.h"
#include "screen/vga_driver.h"
#include "tests/common/screen_test.h"

namespace vga_test {

// The colour a pixel of the 80x30 screen must show: cell character and attribute, the font and
// the cell's line flags, worked out from the cells alone.
inline std::uint8_t ReferencePixel(const platform::DisplaySnapshot& cells, int x, int y) {
  const platform::DisplayCell& cell = cells.At(x / 8, y / 16);
  const int scanline = y % 16;
  std::uint8_t g = vantrel::Font8x16[cell.character * 16 + scanline];
  if (scanline == 0 && (cell.lines & vantrel::kCellOverline)) g = 0xFF;
  if (scanline == 15 && (cell.lines & vantrel::kCellUnderline)) g = 0xFF;
  const bool lit = (g >> (7 - x % 8)) & 1;
  return lit ? (cell.attribute & 0x0F) : (cell.attribute >> 4);
}

class VgaScreen : public test_support::ScreenTest {
 protected:
  // A layer above passes the units of its own layers.
  explicit VgaScreen(std::span<const vantrel::Unit> units = test_support::ScreenLayerUnits())
      : ScreenTest(units) {}

  void SetUp() override { Start(platform::Adapter::kVga); }

  void Start(platform::Adapter adapter) {
    platform::MachineConfig config;
    config.adapter = adapter;
    Start(config);
  }

  // Without init_driver the start-up stops just before the driver's initialiser.
  void Start(platform::MachineConfig config, bool init_driver = true) {
    Boot(config);
    StartUpTo(vantrel::InitDetection);
    if (!init_driver) return;
    vantrel::InitVgaDriver();
    // Tests look at errors instead of ending in the box.
    vantrel::SetErrorBox(false);
  }

  platform::Video& video() { return machine_->video(); }

  // The colour index the emulated planes hold for a pixel.
  std::uint8_t Pixel(int x, int y) { return video().PixelAt(x, y); }

  // Every pixel of the 640x480 screen against the rendering of the cells; the first
  // disagreement is reported with its cell.
  ::testing::AssertionResult PixelsMatchCells() {
    const platform::DisplaySnapshot cells = platform::TakeDisplaySnapshot(*machine_);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const std::uint8_t want = ReferencePixel(cells, x, y);
        const std::uint8_t got = Pixel(x, y);
        if (want != got) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") of cell (" << x / 8 + 1 << ", " << y / 16 + 1
                 << ") scanline " << y % 16 << ": planes " << int{got} << ", cells say "
                 << int{want};
        }
      }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace vga_test
