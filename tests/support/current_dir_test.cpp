#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/machine.h"
#include "platform/services.h"
#include "support/strings.h"

namespace {

namespace fs = std::filesystem;

class CurrentDir : public ::testing::Test {
 protected:
  CurrentDir() {
    char pattern[] = "/tmp/current_dir_XXXXXX";
    if (mkdtemp(pattern) != nullptr) root_ = pattern;
    fs::create_directories(root_ / "dos" / "util");
  }
  ~CurrentDir() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Text CurrentDirIn(const fs::path& start) {
    platform::MachineConfig config;
    config.mounts.push_back({'C', root_});
    config.start_dir = start;
    platform::Machine machine(config);
    platform::MachineScope scope(machine);
    return CurrentDirText();
  }

  fs::path root_;
};

TEST_F(CurrentDir, EndsWithOneBackslash) {
  ASSERT_FALSE(root_.empty());
  EXPECT_EQ(CurrentDirIn(root_), Text::FromBytes("C:\\"));
  EXPECT_EQ(CurrentDirIn(root_ / "dos"), Text::FromBytes("C:\\DOS\\"));
  EXPECT_EQ(CurrentDirIn(root_ / "dos" / "util"), Text::FromBytes("C:\\DOS\\UTIL\\"));
}

}  // namespace
