// The temporary file a report is replaced through, unnamed or (where a file system has no
// unnamed files) named: it takes the report's place, with the old one's mode, only on Commit,
// and leaves nothing behind otherwise.
#include "launcher/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/host_files.h"

namespace {

namespace fs = std::filesystem;

using launcher::ReplacedFile;
using test_support::ReadHostFile;
using test_support::WriteHostFile;

// Sorted because directory_iterator promises no order. A temporary file left behind shows up as an
// extra name.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplacedFile, TakesTheReportsPlaceOnlyWhenCommitted) {
  struct Case {
    const char* name;
    ReplacedFile::Temporary kind;
    bool old_report;
    bool commit;
  };
  const Case cases[] = {
      {"unnamed over the old", ReplacedFile::Temporary::kUnnamed, true, true},
      {"unnamed dropped", ReplacedFile::Temporary::kUnnamed, true, false},
      {"unnamed new", ReplacedFile::Temporary::kUnnamed, false, true},
      {"unnamed new dropped", ReplacedFile::Temporary::kUnnamed, false, false},
      {"named over the old", ReplacedFile::Temporary::kNamed, true, true},
      {"named dropped", ReplacedFile::Temporary::kNamed, true, false},
      {"named new", ReplacedFile::Temporary::kNamed, false, true},
      {"named new dropped", ReplacedFile::Temporary::kNamed, false, false},
  };
  test_support::ScratchDir scratch("replaced-file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch.path() / c.name;
    fs::create_directory(dir);
    const fs::path report = dir / "r.rep";
    struct stat old {};
    if (c.old_report) {
      WriteHostFile(report, "old report");
      // Set by chmod, which the umask does not touch, so the old report has exactly this mode and
      // the final check can tell whether the new file took it over.
      ASSERT_EQ(chmod(report.c_str(), 0640), 0);
      ASSERT_EQ(stat(report.c_str(), &old), 0);
    }
    {
      // The inner block ends the object's life before the directory is examined, so a case without
      // Commit shows what the destructor leaves behind.
      ReplacedFile file;
      ASSERT_EQ(file.Make(dir.string(), "r.rep", c.old_report ? &old : nullptr, c.kind), 0);
      EXPECT_EQ(file.named(), c.kind == ReplacedFile::Temporary::kNamed);
      ASSERT_EQ(write(file.fd(), "new report", 10), 10);
      // The old report is whole while the new one is written.
      EXPECT_EQ(ReadHostFile(report), c.old_report ? "old report" : "");
      if (c.commit) {
        EXPECT_EQ(file.Commit(), 0);
      }
    }
    // With neither a commit nor an old report the directory must end up empty; in the other cases
    // it holds r.rep alone.
    const bool there = c.commit || c.old_report;
    EXPECT_EQ(Listing(dir), there ? std::vector<std::string>{"r.rep"} : std::vector<std::string>{});
    if (there) {
      EXPECT_EQ(ReadHostFile(report), c.commit ? "new report" : "old report");
    }
    struct stat now {};
    if (c.old_report) {
      ASSERT_EQ(stat(report.c_str(), &now), 0);
      // The mask drops the file type bits of st_mode and keeps the permissions with setuid, setgid
      // and sticky.
      EXPECT_EQ(now.st_mode & 07777, 0640u);
    }
  }
}

// A signal that ends the process takes the named temporary file with it.
TEST(ReplacedFile, ANamedOneGoesWithASignalThatEndsTheProcess) {
  test_support::ScratchDir scratch("replaced-file-signal");
  WriteHostFile(scratch.path() / "r.rep", "old report");
  struct stat old {};
  ASSERT_EQ(stat((scratch.path() / "r.rep").c_str(), &old), 0);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child leaves through _exit or the signal, so it never runs the parent's cleanup, such
      // as the destructor of scratch. Codes 3 and 4 tell a failed Make from a signal that did not
      // end the process.
      ReplacedFile file;
      if (file.Make(scratch.path().string(), "r.rep", &old, ReplacedFile::Temporary::kNamed) != 0)
        _exit(3);
      raise(signal);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The process must die of the signal itself: a handler that cleaned up and then called exit
    // would fail here, as the parent would see an ordinary exit status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    // The child ran no destructor, so the named file can only have gone through what happens on
    // the signal.
    EXPECT_EQ(Listing(scratch.path()), std::vector<std::string>{"r.rep"});
    EXPECT_EQ(ReadHostFile(scratch.path() / "r.rep"), "old report");
  }
}

}  // namespace
