/*
 * Writes to a scratch directory on the host and checks both the error number returned, 0 for
 * success, and what is left on disk afterwards.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/common/host_files.h"

namespace {

namespace fs = std::filesystem;

// Paths the output cannot go to: the error is the host's, and the path stays what it was.
TEST(OutputFile, WhatCannotBeWrittenIsLeftInPlace) {
  test_support::ScratchDir dir("output");
  ASSERT_FALSE(dir.path().empty());
  fs::create_directory(dir.path() / "subdir");
  fs::create_symlink("missing/target.png", dir.path() / "dangling.png");
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"subdir", EISDIR},
      {"dangling.png", ENOENT},  // nothing is made where the link points
      {"nodir/x.png", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.path() / c.name;
    // symlink_status looks at the link itself; status would follow the dangling link and report
    // that nothing is there, before and after alike.
    const fs::file_type before = fs::symlink_status(path).type();
    EXPECT_EQ(platform::WriteOutputFile(path, "picture"), c.error);
    EXPECT_EQ(fs::symlink_status(path).type(), before);
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "subdir"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(OutputFile, NewAndShorterContentsAreWrittenWhole) {
  test_support::ScratchDir dir("output");
  const fs::path path = dir.path() / "out.png";
  EXPECT_EQ(platform::WriteOutputFile(path, "a longer first picture"), 0);
  EXPECT_EQ(test_support::ReadHostFile(path), "a longer first picture");
  // The old contents must go completely: overwriting in place without cutting the file would leave
  // "shortger first picture".
  EXPECT_EQ(platform::WriteOutputFile(path, "short"), 0);
  EXPECT_EQ(test_support::ReadHostFile(path), "short");
  // Empty contents still leave a file, of size 0.
  EXPECT_EQ(platform::WriteOutputFile(path, ""), 0);
  EXPECT_EQ(fs::file_size(path), 0u);
}

}  // namespace
