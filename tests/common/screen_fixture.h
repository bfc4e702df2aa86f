// A fresh machine in 80x25 colour text mode with the library's initialisers run in start-up
// order and errors recorded instead of shown, plus direct views of the text display memory that
// do not go through the screen API.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/services.h"
#include "support/strings.h"
#include "tests/common/screen_test.h"

namespace screen_test {

inline constexpr std::size_t kTextMemoryBytes = 0x8000;

class ScreenMachine : public test_support::ScreenTest {
 protected:
  // A layer above passes the units of its own layers.
  explicit ScreenMachine(std::span<const vantrel::Unit> units = test_support::ScreenLayerUnits())
      : ScreenTest(units) {}

  void SetUp() override { Start(platform::MachineConfig{}); }

  void Start(platform::MachineConfig config) {
    Boot(config);
    StartUpTo(vantrel::InitErrorRegistry);
    vantrel::SetErrorBox(false);
  }

  static std::uint8_t* Memory() { return platform::TextVideoMemory(false); }

  // Character and colour of screen cell (x, y), read from display memory.
  static std::uint8_t CharAt(int x, int y) { return Memory()[((y - 1) * 80 + x - 1) * 2]; }
  static std::uint8_t AttrAt(int x, int y) { return Memory()[((y - 1) * 80 + x - 1) * 2 + 1]; }

  // The characters of screen row y from column x1 to x2.
  static base::Text RowText(int x1, int x2, int y) {
    base::Text t;
    for (int x = x1; x <= x2; ++x) t.push_back(CharAt(x, y));
    return t;
  }
  static base::Text ColumnText(int x, int y1, int y2) {
    base::Text t;
    for (int y = y1; y <= y2; ++y) t.push_back(CharAt(x, y));
    return t;
  }

  // Fills the 80x25 screen with a pattern no operation draws, so that any write shows.
  static void Scribble() {
    for (int i = 0; i < 80 * 25; ++i) {
      Memory()[i * 2] = static_cast<std::uint8_t>('0' + i % 10);
      Memory()[i * 2 + 1] = 0x07;
    }
  }

  static std::vector<std::uint8_t> Snapshot() {
    return std::vector<std::uint8_t>(Memory(), Memory() + kTextMemoryBytes);
  }
};

}  // namespace screen_test
