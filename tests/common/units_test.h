// The base of every test that runs units of the library: a new machine of the test's own made
// current, the records of the units under test back at their start values, and their
// initialisers run in start-up order as far as the test needs. Each layer's fixture names the
// units of its layer and below (support here, screen_test.h, ui_test.h, system_test.h), so a
// layer's tests link nothing above it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/cp866.h"
#include "platform/keyboard/key_script.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/video/display_snapshot.h"
#include "support/error_registry.h"
#include "support/units.h"

namespace test_support {

// UTF-8 of a code page 866 text, for messages and comparisons.
inline std::string U(const base::Text& text) {
  return base::cp866::ToUtf8(text);
}

class UnitsTest : public ::testing::Test {
 protected:
  // `units` in start-up order; `cells` are the cells of mode 12h the test's machines are given.
  explicit UnitsTest(std::span<const vantrel::Unit> units, platform::GraphicsCellSource cells = {})
      : units_(units), cells_(std::move(cells)) {}
  ~UnitsTest() override { Shutdown(); }

  // Replaces the test's machine by a new one with a virtual clock and the fixture's cells, made
  // current, and puts every record of the units back at its start values. Host diagnostics go
  // to host_errors_.
  void Boot(platform::MachineConfig config = {}) {
    Shutdown();
    config.virtual_clock = true;
    if (!config.graphics_cells) config.graphics_cells = cells_;
    config.error_output = [this](std::string_view line) { host_errors_ += line; };
    machine_ = std::make_unique<platform::Machine>(config);
    scope_.emplace(*machine_);
    vantrel::ResetUnits(units_);
  }

  // Runs the units' initialisers in start-up order, from the first through the unit whose
  // initialiser is `last`.
  void StartUpTo(vantrel::UnitRoutine last) const {
    for (const vantrel::Unit& unit : units_) {
      if (unit.Init != nullptr) unit.Init();
      if (unit.Init == last) return;
    }
    ADD_FAILURE() << "no unit of the fixture's layers starts with that initialiser";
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
    vantrel::ResetUnits(units_);
  }

  std::span<const vantrel::Unit> units_;
  platform::GraphicsCellSource cells_;
};

// The support layer's units alone: no screen, no error box (a failure that would show the box
// ends the program with 20, drawing nothing).
class SupportTest : public UnitsTest {
 protected:
  SupportTest() : UnitsTest(vantrel::SupportUnits()) {}
};

}  // namespace test_support
