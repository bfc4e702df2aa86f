// A machine of the tests' own with the library's support units initialised and the error box
// off, so failures are recorded and the calls return.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "support/cp866.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"

inline platform::MachineConfig TestMachineConfig(std::uint32_t heap_bytes = 512 * 1024) {
  platform::MachineConfig config;
  config.heap_bytes = heap_bytes;
  config.virtual_clock = true;
  return config;
}

class QuietMachine : public ::testing::Test {
 protected:
  explicit QuietMachine(std::uint32_t heap_bytes = 512 * 1024)
      : machine_(TestMachineConfig(heap_bytes)), scope_(machine_) {
    InitMemoryBlocks();
    InitErrorRegistry();
    SetErrorBox(false);
    ErrorRegistry.LastErrorMessage.clear();
  }
  ~QuietMachine() override {
    RadixSuffixes = ".B.....O.D.....H"_cp866;
    RadixDigits = "0123456789ABCDEF"_cp866;
    ClearPointerOnFailure = false;
    InitErrorRegistry();
  }

  // Asserts that exactly the given error is pending, then takes it.
  void ExpectError(ErrorClass error_class, const Text& message) {
    EXPECT_EQ(ErrorRegistry.LastErrorClass, error_class);
    EXPECT_EQ(cp866::ToUtf8(ErrorRegistry.LastErrorMessage), cp866::ToUtf8(message));
    TakeLastError();
  }
  void ExpectNoError() { EXPECT_FALSE(ErrorPending()) << ErrorRegistry.LastErrorClass; }

  platform::Machine machine_;
  platform::MachineScope scope_;
};

// The fixture for tests whose child process must end the program: the box is on and the
// message reaches standard error.
class EndingMachine : public ::testing::Test {
 protected:
  EndingMachine() : machine_(TestMachineConfig()), scope_(machine_) {
    InitMemoryBlocks();
    InitErrorRegistry();
  }
  ~EndingMachine() override { InitErrorRegistry(); }

  platform::Machine machine_;
  platform::MachineScope scope_;
};

// UTF-8 text for death-test patterns (which match bytes).
inline std::string U(const Text& text) {
  return cp866::ToUtf8(text);
}

// A death-test pattern that matches the text literally.
inline std::string Literally(const Text& text) {
  std::string out;
  for (const char c : U(text)) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}
