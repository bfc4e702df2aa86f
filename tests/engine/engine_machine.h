// A machine for the engine's tests: drive C is a scratch directory of the test's own and the
// current one; the clock is virtual. Each test leaves the widest vector path chosen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/vector_path.h"
#include "platform/machine.h"
#include "tests/common/host_files.h"

class EngineMachineTest : public ::testing::Test {
 protected:
  explicit EngineMachineTest(const char* scratch_name) : scratch_(scratch_name) {}

  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    MakeMachine({});
  }
  void TearDown() override {
    tolvern::UseVectorPath(tolvern::VectorPath::kWidest);
    scope_.reset();
    machine_.reset();
  }

  // Puts a new machine in place of the one there, with `config`'s drives and clock set as above.
  void MakeMachine(platform::MachineConfig config) {
    scope_.reset();
    machine_.reset();
    config.mounts = {{'C', dir_}};
    config.start_dir = dir_;
    config.virtual_clock = true;
    machine_ = std::make_unique<platform::Machine>(config);
    scope_ = std::make_unique<platform::MachineScope>(*machine_);
  }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_ = scratch_.path();
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<platform::MachineScope> scope_;
};

// The vector paths this processor runs, widest first, for a test to force each in turn (the
// portable one always among them). A path it cannot run is reported skipped, with the reason,
// by the kernel tests of each path (scan_kernel_test.cpp).
inline std::vector<tolvern::VectorPath> VectorPathsRunHere() {
  std::vector<tolvern::VectorPath> paths;
  for (tolvern::VectorPath path : {tolvern::VectorPath::kAvx512, tolvern::VectorPath::kAvx2,
                                   tolvern::VectorPath::kSse2, tolvern::VectorPath::kBytes})
    if (tolvern::VectorPathRuns(path)) paths.push_back(path);
  return paths;
}
