/*
 * Checks how a host path is resolved, and which DOS name inside the machine reaches the file it
 * resolves to. The fixture builds a scratch tree with a link l to a/b and an f.txt on two levels,
 * so following the link before reading .. ends at another file than cutting l/.. out as text.
 * Resolved paths like those the first test expects are what the second hands to DosNameReaching
 * beside the name as given. The last test reads a memory image from a pipe, a directory and an
 * empty path.
 */
#include "launcher/host_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/cp866.h"
#include "launcher/host_files.h"
#include "platform/dos/file_system.h"
#include "platform/machine.h"
#include "tests/common/host_files.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

class HostPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    // The tests compare paths as strings, so the base itself must hold no links: a temporary
    // directory behind one would resolve to another spelling.
    dir_ = fs::canonical(dir_);
    fs::create_directories(dir_ / "a" / "b");
    fs::create_directory_symlink(dir_ / "a" / "b", dir_ / "l");
    test_support::WriteHostFile(dir_ / "a" / "f.txt", "a's f");
    test_support::WriteHostFile(dir_ / "f.txt", "top f");
    test_support::WriteHostFile(dir_ / "nul", "host nul");
    test_support::WriteHostFile(dir_ / "long file name.txt", "long");
  }

  // Stays above dir_: members are initialised in declaration order, and dir_ takes its value from
  // this one.
  test_support::ScratchDir scratch_{"host-paths"};
  fs::path dir_ = scratch_.path();
};

TEST_F(HostPathsTest, ResolveHostPathReadsPathsAsTheHostDoes) {
  const std::string d = dir_.string();
  struct Case {
    std::string path;
    std::string resolved;  // empty: fails
  };
  const Case cases[] = {
      {d + "/l/../f.txt", d + "/a/f.txt"},
      {"/.." + d + "/f.txt", d + "/f.txt"},
      {d + "/a/./b/../f.txt", d + "/a/f.txt"},
      {d + "/l/new.rep", d + "/a/b/new.rep"},  // a file that does not exist yet
      {d + "/l", d + "/l"},                    // the last component is kept
      {d + "/l/", d + "/a/b"},
      {d + "/a/..", d},
      {d + "/nodir/x.txt", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string resolved;
    const int error = launcher::ResolveHostPath(c.path, resolved);
    if (c.resolved.empty()) {
      EXPECT_EQ(error, ENOENT) << c.path;
    } else {
      EXPECT_EQ(error, 0) << c.path;
      EXPECT_EQ(resolved, c.resolved) << c.path;
    }
  }
}

TEST_F(HostPathsTest, DosNameReachingKeepsTheGivenNameWhereItReachesTheFile) {
  platform::MachineConfig config;
  config.start_dir = dir_;
  config.virtual_clock = true;
  platform::Machine machine(config);
  const std::string d = dir_.string();
  struct Case {
    std::string given, resolved, name;  // name empty: none reaches
  };
  const std::string drive_path = "C:" + cp866::FromUtf8(d);
  std::string drive_dir;
  // Done after the conversion to code page 866, where a character is one byte: /tmp/x becomes
  // C:\tmp\x.
  for (const char c : drive_path) drive_dir += c == '/' ? '\\' : c;
  // A bare nul is the DOS device, so the host file of that name needs ./ in front.
  const Case cases[] = {
      {"f.txt", d + "/f.txt", "f.txt"},
      {"long file name.txt", d + "/long file name.txt", "long file name.txt"},
      {"nul", d + "/nul", "./nul"},
      {"l/../f.txt", d + "/a/f.txt", drive_dir + "\\a\\f.txt"},
      {"/.." + d + "/f.txt", d + "/f.txt", drive_dir + "\\f.txt"},
  };
  for (const Case& c : cases) {
    launcher::DosNameChoice choice;
    ASSERT_TRUE(launcher::DosNameReaching(machine.dos(), c.given, c.resolved, choice)) << c.given;
    EXPECT_EQ(choice.name.str(), c.name) << c.given;
    EXPECT_TRUE(launcher::SameHostFile(machine.dos().HostPathOf(choice.name), c.resolved));
  }
}

TEST(MemoryImagePipe, APipeWithoutAWriterReadsAsZeros) {
  test_support::ScratchDir scratch("image-pipe");
  const fs::path pipe = scratch.path() / "p";
  // A plain blocking open for reading would wait here for a writer and hang the test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(launcher::LoadMemoryImage(pipe, bytes));
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(1 << 20, 0));
  int error = 0;
  EXPECT_FALSE(launcher::LoadMemoryImage(scratch.path(), bytes, &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(launcher::LoadMemoryImage("", bytes, &error));
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
