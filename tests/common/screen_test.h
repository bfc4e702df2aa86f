// The base of the screen layer's tests: the units of support and screen, and machines given the
// VGA driver's cells as the launcher gives the program's, so that dumps and front ends show
// what the driver drew.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/video/display_cell.h"
#include "screen/screen_api.h"
#include "screen/screen_units.h"
#include "screen/vga_driver.h"
#include "tests/common/units_test.h"

namespace test_support {

// The units of the screen layer and below, in start-up order.
inline std::span<const vantrel::Unit> ScreenLayerUnits() {
  static const std::vector<vantrel::Unit> units =
      vantrel::InStartUpOrder({vantrel::SupportUnits(), vantrel::ScreenUnits()});
  return units;
}

// The VGA driver's cells, as the program hands them to its machine (app/program_display.h).
inline platform::DisplayCell VgaDriverCell(int column, int row) {
  const vantrel::ShadowCell& cell = vantrel::Vga.ShadowCells[column - 1][row - 1];
  return platform::DisplayCell{cell.Character, cell.Attribute, cell.CellFlags};
}

class ScreenTest : public UnitsTest {
 protected:
  // A layer above passes the units of its own layers (and the application its own cells).
  explicit ScreenTest(std::span<const vantrel::Unit> units = ScreenLayerUnits(),
                      platform::GraphicsCellSource cells = VgaDriverCell)
      : UnitsTest(units, std::move(cells)) {}

  // The screen as the library's driver holds it: one UTF-8 line per row.
  static std::string DrawnScreen() {
    std::string screen;
    for (std::uint8_t y = 1; y <= vantrel::GetMaxRows(); ++y) {
      base::Text row;
      for (std::uint8_t x = 1; x <= vantrel::GetMaxCols(); ++x)
        row.push_back(vantrel::ScreenApi.Driver.GetCharAt(x, y));
      screen += U(row) + "\n";
    }
    return screen;
  }
};

}  // namespace test_support
