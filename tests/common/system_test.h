// The base of every test that runs the system: a new machine of the test's own made current,
// every unit's record back at its start values, and the units' initialisers run in start-up
// order as far as the test needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/system_units.h"
#include "base/cp866.h"
#include "platform/keyboard/key_script.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/video.h"
#include "screen/detection.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "screen/windows.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "ui/error_box.h"
#include "ui/keyboard.h"
#include "ui/menus.h"

namespace test_support {

// Runs the units' initialisers in start-up order (app/system_units.h), from the first through
// the unit whose initialiser is `last`.
inline void StartUpTo(tolvern::UnitRoutine last) {
  for (const tolvern::SystemUnit& unit : tolvern::SystemUnits()) {
    if (unit.Init != nullptr) unit.Init();
    if (unit.Init == last) return;
  }
  ADD_FAILURE() << "no unit starts with that initialiser";
}

// The VGA driver's cells, handed to the test's machine as the launcher hands them to the
// program's (tools/tolvern.cpp), so that dumps and front ends show what the driver drew.
inline platform::DisplayCell VgaDriverCell(int column, int row) {
  const vantrel::ShadowCell& cell = vantrel::Vga.ShadowCells[column - 1][row - 1];
  return platform::DisplayCell{cell.Character, cell.Attribute, cell.CellFlags};
}

// UTF-8 of a code page 866 text, for messages and comparisons.
inline std::string U(const base::Text& text) {
  return base::cp866::ToUtf8(text);
}

class SystemTest : public ::testing::Test {
 protected:
  ~SystemTest() override { Shutdown(); }

  // Replaces the test's machine by a new one with a virtual clock and the VGA driver's cells,
  // made current, and puts every record of the system back at its start values. Host
  // diagnostics go to host_errors_.
  void Boot(platform::MachineConfig config = {}) {
    Shutdown();
    config.virtual_clock = true;
    if (!config.graphics_cells) config.graphics_cells = VgaDriverCell;
    config.error_output = [this](std::string_view line) { host_errors_ += line; };
    machine_ = std::make_unique<platform::Machine>(config);
    scope_.emplace(*machine_);
    tolvern::ResetAllUnits();
  }

  // The program's exit code when `body` ends it (TerminateProgram), or 0 when it returns.
  static int ExitCodeOf(const std::function<void()>& body) { return platform::RunProgram(body); }

  // The error recorded since the last take, taken off the registry.
  struct Recorded {
    vantrel::ErrorClass error_class;
    std::string message;  // UTF-8
  };
  static Recorded TakeError() {
    Recorded r{vantrel::ErrorRegistry.LastErrorClass, U(vantrel::ErrorRegistry.LastErrorMessage)};
    vantrel::TakeLastError();
    return r;
  }
  // Asserts that exactly the given error is pending, then takes it.
  static void ExpectError(vantrel::ErrorClass error_class, const base::Text& message) {
    EXPECT_EQ(vantrel::ErrorRegistry.LastErrorClass, error_class);
    EXPECT_EQ(U(vantrel::ErrorRegistry.LastErrorMessage), U(message));
    vantrel::TakeLastError();
  }
  static void ExpectNoError() {
    EXPECT_FALSE(vantrel::ErrorPending()) << vantrel::ErrorRegistry.LastErrorClass;
  }

  platform::Machine& machine() { return *machine_; }

  // Types a key script (platform/keyboard/key_script.h) on the test's machine.
  void TypeKeys(std::string_view script) {
    const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script);
    ASSERT_FALSE(parsed.error) << parsed.error->Describe();
    machine_->Type(parsed.keys);
  }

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

  // The text screen of the active text mode, where the console writes: one UTF-8 line per row.
  std::string ConsoleScreen() {
    const platform::DisplaySnapshot display = platform::TakeDisplaySnapshot(*machine_);
    std::string screen;
    for (int y = 0; y < display.rows; ++y) {
      base::Text row;
      for (int x = 0; x < display.columns; ++x) row.push_back(display.At(x, y).character);
      screen += U(row) + "\n";
    }
    return screen;
  }

  std::unique_ptr<platform::Machine> machine_;
  std::optional<platform::MachineScope> scope_;
  std::string host_errors_;  // what the machine wrote as host diagnostics (UTF-8 lines)

 private:
  void Shutdown() {
    scope_.reset();
    machine_.reset();
    // Nothing may point into the machine that is gone.
    tolvern::ResetAllUnits();
  }
};

}  // namespace test_support
