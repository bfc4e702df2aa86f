#include "launcher/host_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace {

TEST(MemoryImage, LoadMemoryImageReadsTheFirstMegabyteOnly) {
  const auto path = std::filesystem::temp_directory_path() / "tolvern_memory_image_test.bin";
  {
    std::string big(platform::kMemorySize + 100, 'x');
    big[0] = 'S';
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(big.data(), 1, big.size(), f);
    std::fclose(f);
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(launcher::LoadMemoryImage(path, bytes));
  EXPECT_EQ(bytes.size(), platform::kMemorySize);
  EXPECT_EQ(bytes[0], 'S');
  std::filesystem::remove(path);
  EXPECT_FALSE(launcher::LoadMemoryImage(path, bytes));
  EXPECT_FALSE(launcher::LoadMemoryImage(std::filesystem::temp_directory_path(), bytes));
}

}  // namespace
