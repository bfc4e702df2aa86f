// The tests' scratch directories clean up after themselves and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/common/host_files.h"

namespace {

namespace fs = std::filesystem;

// status() follows symbolic links, so this is the mode of the final target; the mask keeps only
// permission bits.
fs::perms Mode(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::mask;
}

TEST(ScratchDir, RemovesWhatItHoldsAndLeavesWhatItsLinksReach) {
  test_support::ScratchDir outside("outside");
  const fs::path file = outside.path() / "kept.txt";
  const fs::path dir = outside.path() / "kept";
  test_support::WriteHostFile(file, "kept");
  fs::create_directory(dir);
  test_support::WriteHostFile(dir / "inner.txt", "inner");
  // Both modes lack owner write, so a cleanup that reached through a link to loosen permissions
  // would change what Mode() reports.
  fs::permissions(file, fs::perms::owner_read);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::perms file_mode = Mode(file), dir_mode = Mode(dir);

  // Declared outside the block so that the path outlives the directory it names.
  fs::path gone;
  {
    test_support::ScratchDir scratch("links");
    gone = scratch.path();
    fs::create_symlink(file, gone / "file-link");
    fs::create_symlink(dir, gone / "dir-link");
    fs::create_directory(gone / "locked");
    test_support::WriteHostFile(gone / "locked" / "x", "x");
    // With no permissions left, an ordinary user can't list or empty this directory until its mode
    // is changed, so plain recursive removal isn't enough.
    fs::permissions(gone / "locked", fs::perms::none);
  }
  // symlink_status() doesn't follow links, so even a dangling link left here would count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(gone)));
  EXPECT_EQ(Mode(file), file_mode);
  EXPECT_EQ(Mode(dir), dir_mode);
  // Comes after the mode comparisons because it changes one of the compared modes.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(test_support::ReadHostFile(file), "kept");
  EXPECT_EQ(test_support::ReadHostFile(dir / "inner.txt"), "inner");
}

}  // namespace
