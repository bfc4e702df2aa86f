// The VGA screen with the window unit started and MainWindow in the application's house style,
// errors recorded instead of shown; plus whole-screen pictures (cells and planes) to hold a
// screen against, and a front end that answers every wait for a key with Enter, so that a
// test can let the error box end the program.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/services.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/video.h"
#include "screen/lines.h"
#include "screen/windows.h"
#include "tests/common/vga_fixture.h"

namespace window_test {

inline constexpr vantrel::ColorAttr kHouseAttr = 112;
inline constexpr vantrel::ColorAttr kHouseTitleAttr = 122;
inline constexpr std::uint8_t kHouseMark = 0xFF;

// What the application sets on MainWindow at start-up: double frame, blank fill, colour 112,
// saved background, drop shadow that only recolours, a centred title in 122 and the mark 0xFF.
inline void SetHouseStyle() {
  vantrel::SetWindow(vantrel::FrameDouble, ' ', kHouseAttr, vantrel::kSaveCells,
                     vantrel::kDropShadow, 0, kHouseAttr, vantrel::Windows.MainWindow);
  vantrel::SetWindowTitle(base::Text{}, base::Text{} + kHouseMark, 0, kHouseTitleAttr,
                          vantrel::Windows.MainWindow);
}

// Everything the screen shows: the driver's cells and the four planes.
struct ScreenPicture {
  std::vector<std::array<std::uint8_t, 3>> cells;  // character, colour, line flags; row by row
  std::vector<std::uint8_t> planes;

  friend bool operator==(const ScreenPicture&, const ScreenPicture&) = default;
};

class EnterTypist : public platform::FrontEnd {
 public:
  bool PollKey(platform::KeyStroke&) override { return false; }
  bool WaitKey(platform::KeyStroke& key) override {
    key = platform::KeyStroke{13, 0x1C};
    return true;
  }
  void PassTime(platform::Clock& clock, std::uint32_t ms) override { clock.Delay(ms); }
};

class WindowScreen : public vga_test::VgaScreen {
 protected:
  // A layer above passes the units of its own layers.
  explicit WindowScreen(std::span<const vantrel::Unit> units = test_support::ScreenLayerUnits())
      : VgaScreen(units) {}

  void SetUp() override {
    VgaScreen::SetUp();
    vantrel::InitWindows();
    vantrel::SetErrorBox(false);
    SetHouseStyle();
  }
  void TearDown() override { machine().SetFrontEnd(nullptr); }

  // From now on the error box (and the fatal message) get their Enter.
  void TypeEnterOnEveryWait() { machine().SetFrontEnd(&typist_); }

  ScreenPicture Picture() {
    ScreenPicture p;
    for (const platform::DisplayCell& c : platform::TakeDisplaySnapshot(machine()).cells)
      p.cells.push_back({c.character, c.attribute, c.lines});
    for (int plane = 0; plane < 4; ++plane)
      for (std::uint32_t offset = 0; offset < 480u * vantrel::kBytesPerScanline; ++offset)
        p.planes.push_back(video().planes().PlaneByte(plane, offset));
    return p;
  }

  // A different character, colour and pair of line flags in nearly every cell, so that any
  // cell a window leaves changed shows.
  static void PaintBusyScreen() {
    const bool absolute = vantrel::GetAbsolute();
    vantrel::SetAbsolute(true);
    for (int y = 1; y <= 30; ++y)
      for (int x = 1; x <= 80; ++x) {
        vantrel::ScreenApi.Underline = (x + y) % 5 == 0;
        vantrel::ScreenApi.Overline = (x * y) % 7 == 0;
        vantrel::PutChar(static_cast<std::uint8_t>(33 + (x * 7 + y * 13) % 222),
                         static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                         static_cast<vantrel::ColorAttr>((x + y * 3) % 256));
      }
    vantrel::ScreenApi.Underline = false;
    vantrel::ScreenApi.Overline = false;
    vantrel::SetAbsolute(absolute);
  }

  static const vantrel::ShadowCell& CellAt(int x, int y) {
    return vantrel::Vga.ShadowCells[x - 1][y - 1];
  }

  static ::testing::AssertionResult ActiveAreaIs(int left, int top, int right, int bottom) {
    const vantrel::ScreenArea a = vantrel::GetActiveArea();
    if (a.left == left && a.top == top && a.right == right && a.bottom == bottom)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "active area (" << int{a.left} << ", " << int{a.top}
                                         << ")-(" << int{a.right} << ", " << int{a.bottom} << ")";
  }

  EnterTypist typist_;
};

}  // namespace window_test
