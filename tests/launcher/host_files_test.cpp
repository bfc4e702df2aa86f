#include "launcher/host_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/common/host_files.h"

namespace {

TEST(MemoryImage, LoadMemoryImageReadsTheFirstMegabyteOnly) {
  // A directory of its own: a fixed name in the shared temporary directory could be another
  // run's file, or a link to one.
  test_support::ScratchDir dir("memory-image");
  ASSERT_FALSE(dir.path().empty());
  const auto path = dir.path() / "memory.bin";
  std::string big(platform::kMemorySize + 100, 'x');
  big[0] = 'S';
  test_support::WriteHostFile(path, big);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(launcher::LoadMemoryImage(path, bytes));
  EXPECT_EQ(bytes.size(), platform::kMemorySize);
  EXPECT_EQ(bytes[0], 'S');
  std::filesystem::remove(path);
  EXPECT_FALSE(launcher::LoadMemoryImage(path, bytes));
  EXPECT_FALSE(launcher::LoadMemoryImage(dir.path(), bytes));
}

}  // namespace
