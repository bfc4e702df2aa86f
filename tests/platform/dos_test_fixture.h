// A machine whose drive C: is a fresh temporary directory, for the DOS file system tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/dos/file_system.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "support/text.h"

namespace dos_test {

namespace fs = std::filesystem;

inline Text T(std::string_view bytes) {
  return Text::FromBytes(bytes);
}

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dos_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    scope_.reset();
    machine_.reset();
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  // Builds the machine: C: on the temporary directory, started in `start` below it, unless
  // the configuration names its own drives.
  void Boot(platform::MachineConfig config = {}, const std::string& start = "") {
    if (config.mounts.empty()) config.mounts.push_back({'C', root_});
    if (config.start_dir.empty()) config.start_dir = root_ / start;
    scope_.reset();
    machine_ = std::make_unique<platform::Machine>(config);
    scope_ = std::make_unique<platform::MachineScope>(*machine_);
  }
  platform::DosFileSystem& dos() { return machine_->dos(); }

  fs::path Host(const std::string& rel) const { return root_ / rel; }
  void Put(const std::string& rel, const std::string& content = "") {
    fs::create_directories(Host(rel).parent_path());
    std::ofstream(Host(rel), std::ios::binary) << content;
  }
  std::string Get(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Dir(const std::string& rel) { fs::create_directories(Host(rel)); }

  fs::path root_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<platform::MachineScope> scope_;
};

}  // namespace dos_test
