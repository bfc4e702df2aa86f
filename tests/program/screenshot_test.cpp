// `tolvern --headless --screenshot PATH` where the picture cannot be written: whatever PATH
// named (a device, a read-only picture, a picture on a full disk, nothing) is left as it was,
// and the message gives the host's reason. Where it can be written, it is written in place.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/common/full_device.h"
#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/common/unprivileged.h"
#include "tests/program/program_fixture.h"

namespace program_test {
namespace {

// How the run is held back, so that a write fails as root too.
struct Limits {
  bool unprivileged = false;         // as nobody: root is not stopped by a file's mode
  rlim_t file_size = RLIM_INFINITY;  // the largest file the run may write: a disk filling up
};

struct Outcome {
  int exit_code = -1;  // -1: it did not end by itself in time and was killed
  std::string errors;  // standard error
};

// `tolvern --headless --screenshot SHOT` without keys, started in `dir` in a process group of
// its own and ended after 30 s: it stops at the main screen (exit 3) and writes the picture.
// `program` is tolvern, or the copy of it nobody may run for the unprivileged runs.
Outcome TakeScreenshot(const fs::path& dir, const std::string& shot, const Limits& limits,
                       std::string option = "--screenshot",
                       const std::string& program = TOLVERN_PATH) {
  test_support::ScratchDir out("shot-errors");
  const fs::path errors = out.path() / "errors.txt";
  const bool drop = limits.unprivileged && geteuid() == 0;
  const passwd* nobody = getpwnam("nobody");
  const group* nogroup = getgrnam("nogroup");
  if (drop && (nobody == nullptr || nogroup == nullptr)) return {};
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 0;
  const gid_t gid = nogroup != nullptr ? nogroup->gr_gid : 0;

  test_support::GroupRunSetup setup;
  setup.cwd = dir;
  setup.errors = errors;  // opened before the privileges are dropped
  setup.file_size_limit = limits.file_size;
  setup.ignore_file_size_signal = true;
  if (drop)
    setup.before_exec = [uid, gid] {
      return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    };
  Outcome outcome;
  outcome.exit_code = test_support::RunInOwnGroup({program, "--headless", option, shot}, setup);
  outcome.errors = test_support::ReadHostFile(errors);
  return outcome;
}

// What stands at a path, the path itself and not what a link there reaches: a file by its
// inode, mode and bytes, so that one written anew or replaced reads differently.
std::string Describe(const fs::path& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISCHR(st.st_mode))
    return "character device " + std::to_string(major(st.st_rdev)) + "," +
           std::to_string(minor(st.st_rdev));
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  char mode[16];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return "file " + std::to_string(st.st_ino) + " mode " + mode + ": " +
         test_support::ReadHostFile(path);
}

constexpr rlim_t kFullDisk = 1024;  // bytes: less than any picture of the main screen

class ScreenshotTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir().empty());
    // The unprivileged runs can enter it and read, but make nothing in it.
    fs::permissions(dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    const Outcome run = TakeScreenshot(dir(), "reference.png", {});
    ASSERT_EQ(run.exit_code, kExitKeysUsedUp) << run.errors;
    reference_ = test_support::ReadHostFile(dir() / "reference.png");
    ASSERT_GT(reference_.size(), kFullDisk);
  }

  const fs::path& dir() const { return scratch_.path(); }

  test_support::ScratchDir scratch_{"screenshot"};
  std::string reference_;  // the main screen's picture, written to a new file
  test_support::ScratchDir nobody_dir_{"screenshot-nobody"};
};

// A full device made where the test may (its own node 1,7), true when it writes as one.
bool MakeFullDeviceNode(const fs::path& path) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // fails where devices may not open
  if (fd < 0) return false;
  const bool full = write(fd, "x", 1) < 0 && errno == ENOSPC;
  close(fd);
  return full;
}

TEST_F(ScreenshotTarget, AFailedScreenshotLeavesThePathAsItWas) {
  const bool full_device_at_start = test_support::FullDeviceIsThere();
  const std::string old_picture = "an older picture";
  // As root only nobody is stopped by the mode: tolvern itself, or a copy nobody may run.
  const std::string nobody_program =
      geteuid() != 0 ? TOLVERN_PATH
                     : test_support::ProgramForNobody(TOLVERN_PATH, nobody_dir_.path());
  struct Case {
    const char* name;                           // the path given, in the scratch directory
    std::function<bool(const fs::path&)> make;  // false when this host cannot make it
    Limits limits;
    const char* reason;  // the host's, ending the message
  };
  const Case cases[] = {
      {"node.png", MakeFullDeviceNode, {}, "No space left on device"},
      {"full.png",
       [](const fs::path& p) {
         return test_support::FullDeviceIsThere() &&
                symlink(test_support::FullDevice(), p.c_str()) == 0;
       },
       {},
       "No space left on device"},
      {"read-only.png",
       [&](const fs::path& p) {
         test_support::WriteHostFile(p, old_picture);
         return chmod(p.c_str(), 0444) == 0;
       },
       {.unprivileged = true},
       "Permission denied"},
      {"old.png",
       [&](const fs::path& p) {
         test_support::WriteHostFile(p, old_picture);
         return true;
       },
       {.file_size = kFullDisk},
       "File too large"},
      {"new.png", [](const fs::path&) { return true; }, {.file_size = kFullDisk}, "File too large"},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir() / c.name;
    if (c.limits.unprivileged && nobody_program.empty()) {
      skipped += std::string(" ") + c.name + " (tolvern cannot be run as nobody)";
      continue;
    }
    if (!c.make(path)) {
      skipped += std::string(" ") + c.name;
      continue;
    }
    const std::string before = Describe(path);
    const Outcome run = TakeScreenshot(dir(), c.name, c.limits, "--screenshot",
                                       c.limits.unprivileged ? nobody_program : TOLVERN_PATH);
    EXPECT_EQ(run.exit_code, kExitBadOptions) << run.errors;
    EXPECT_NE(run.errors.find(std::string(c.name) + ": " + c.reason + "\n"), std::string::npos)
        << run.errors;
    EXPECT_EQ(Describe(path), before);
  }
  EXPECT_TRUE(!full_device_at_start || test_support::FullDeviceIsThere())
      << test_support::FullDevice() << " is gone";
  if (!skipped.empty()) GTEST_SKIP() << "could not make here:" << skipped;
}

// An existing picture is written over where it stands: through a link, the file it reaches
// keeps its inode (a second name still sees it) and its mode, and a longer old file is cut to
// the picture.
TEST_F(ScreenshotTarget, AnExistingFileIsWrittenInPlace) {
  const fs::path real = dir() / "real.png";
  test_support::WriteHostFile(real, std::string(100000, 'x'));
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  fs::create_hard_link(real, dir() / "second-name.png");
  fs::create_symlink("real.png", dir() / "shot.png");
  struct stat before;
  ASSERT_EQ(stat(real.c_str(), &before), 0);

  const Outcome run = TakeScreenshot(dir(), "shot.png", {});
  EXPECT_EQ(run.exit_code, kExitKeysUsedUp) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(Describe(dir() / "shot.png"), "link to real.png");
  struct stat after;
  ASSERT_EQ(stat(real.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_TRUE(test_support::ReadHostFile(real) == reference_) << "not the picture alone";
  EXPECT_TRUE(test_support::ReadHostFile(dir() / "second-name.png") == reference_);
}

}  // namespace
}  // namespace program_test

namespace program_test {
namespace {

// The dump is written the same way: a dump that does not fit leaves the old file whole rather
// than cut short.
TEST_F(ScreenshotTarget, AFailedDumpLeavesTheOldFileWhole) {
  const fs::path path = dir() / "old-dump.txt";
  test_support::WriteHostFile(path, "an older dump");
  const std::string before = Describe(path);
  const Outcome run = TakeScreenshot(dir(), "old-dump.txt", {.file_size = kFullDisk}, "--dump");
  EXPECT_EQ(run.exit_code, kExitBadOptions) << run.errors;
  EXPECT_NE(run.errors.find("old-dump.txt: File too large\n"), std::string::npos) << run.errors;
  EXPECT_EQ(Describe(path), before);
}

}  // namespace
}  // namespace program_test
