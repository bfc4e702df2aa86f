/*
 * Checks that the current directory, given as a DOS path, ends in exactly one backslash both at
 * the root and below it. Each lookup runs on a new machine with a scratch directory as drive C.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/machine.h"
#include "platform/services.h"
#include "support/strings.h"
#include "tests/common/host_files.h"

using namespace base;

namespace {

using namespace vantrel;

namespace fs = std::filesystem;

class CurrentDir : public ::testing::Test {
 protected:
  CurrentDir() { fs::create_directories(root_ / "dos" / "util"); }
  Text CurrentDirIn(const fs::path& start) {
    platform::MachineConfig config;
    config.mounts.push_back({'C', root_});
    config.start_dir = start;
    platform::Machine machine(config);
    platform::MachineScope scope(machine);
    return CurrentDirText();
  }

  test_support::ScratchDir scratch_{"current-dir"};
  // Must follow scratch_, since members are initialised in the order of declaration.
  fs::path root_ = scratch_.path();
};

TEST_F(CurrentDir, EndsWithOneBackslash) {
  ASSERT_FALSE(root_.empty());
  EXPECT_EQ(CurrentDirIn(root_), Text::FromBytes("C:\\"));
  EXPECT_EQ(CurrentDirIn(root_ / "dos"), Text::FromBytes("C:\\DOS\\"));
  EXPECT_EQ(CurrentDirIn(root_ / "dos" / "util"), Text::FromBytes("C:\\DOS\\UTIL\\"));
}

}  // namespace
