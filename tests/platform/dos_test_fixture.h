// A machine whose drive C: is a fresh temporary directory, for the DOS file system tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/text.h"
#include "platform/dos/file_system.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "tests/common/host_files.h"

namespace dos_test {

namespace fs = std::filesystem;

inline base::Text T(std::string_view bytes) {
  return base::Text::FromBytes(bytes);
}

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(root_.empty()); }
  void TearDown() override {
    scope_.reset();
    machine_.reset();
  }

  // Builds the machine: C: on the temporary directory, started in `start` below it, unless
  // the configuration names its own drives.
  void Boot(platform::MachineConfig config = {}, const std::string& start = "") {
    if (config.mounts.empty()) config.mounts.push_back({'C', root_});
    if (config.start_dir.empty()) config.start_dir = root_ / start;
    BootAsIs(config);
  }
  // Builds the machine from the configuration as it stands.
  void BootAsIs(const platform::MachineConfig& config) {
    scope_.reset();
    machine_ = std::make_unique<platform::Machine>(config);
    scope_ = std::make_unique<platform::MachineScope>(*machine_);
  }
  platform::DosFileSystem& dos() { return machine_->dos(); }

  fs::path Host(const std::string& rel) const { return root_ / rel; }
  void Put(const std::string& rel, const std::string& content = "") {
    fs::create_directories(Host(rel).parent_path());
    test_support::WriteHostFile(Host(rel), content);
  }
  std::string Get(const std::string& rel) const { return test_support::ReadHostFile(Host(rel)); }
  void Dir(const std::string& rel) { fs::create_directories(Host(rel)); }

  test_support::ScratchDir scratch_{"dos"};
  fs::path root_ = scratch_.path();
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<platform::MachineScope> scope_;
};

}  // namespace dos_test
