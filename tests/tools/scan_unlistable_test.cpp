// tolvern-scan as a user who may pass through a directory but not list it (chmod 311): what
// `cat` reads there, tolvern-scan reads too, and it writes a report there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/cp866.h"
#include "tests/common/host_files.h"
#include "tests/common/unprivileged.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

using test_support::Quoted;
using test_support::ReadHostFile;
using test_support::WriteHostFile;

struct Outcome {
  int code = -1;
  std::string out, err;
};

class ScanBelowUnlistable : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = test_support::ProgramForNobody(TOLVERN_SCAN_PATH, root());
    if (program_.empty()) GTEST_SKIP() << "cannot run " << TOLVERN_SCAN_PATH << " as nobody here";
    const std::string why = test_support::WhyNotUnprivileged(root(), {program_});
    if (!why.empty()) GTEST_SKIP() << why;
    fs::create_directories(locked() / "sub");
    WriteHostFile(locked() / "data.txt", "Hello from the locked directory\n");
    WriteHostFile(locked() / "Long File Name.txt", "A name that is no DOS name\n");
    WriteHostFile(locked() / "sub" / "in.txt", "Further down below\n");
    fs::permissions(locked() / "sub", fs::perms(0777));
    fs::permissions(locked(), fs::perms(0311));
  }

  const fs::path& root() const { return scratch_.path(); }
  fs::path locked() const { return root() / "locked"; }

  // `tolvern-scan --format report ARGS` as nobody, started in `cwd`.
  Outcome ScanAsNobody(const fs::path& cwd, const std::string& args) {
    const fs::path out = root() / "out.txt", err = root() / "err.txt";
    const std::string script = "cd " + Quoted(cwd.string()) + " && " + test_support::kAsNobody +
                               Quoted(program_) + " --format report " + args + " >" +
                               Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
    Outcome o;
    o.code = test_support::RunShellInOwnGroup(script);
    o.out = ReadHostFile(out);
    o.err = ReadHostFile(err);
    return o;
  }

  test_support::ScratchDir scratch_{"scan-unlistable"};
  std::string program_;  // tolvern-scan, or a copy nobody may run
};

std::string Report(const std::string& name, const std::string& line) {
  return cp866::FromUtf8("Поиск по файлу " + name) + "\r\n\r\n" + line + "\r\n";
}

TEST_F(ScanBelowUnlistable, ReadsASourceThere) {
  struct Case {
    const char* what;
    fs::path cwd;
    std::string source;
    std::string line;
  };
  const std::string data = "Hello from the locked directory";
  const Case cases[] = {
      {"absolute", root(), (locked() / "data.txt").string(), data},
      {"relative", root(), "locked/data.txt", data},
      {"up from below", locked() / "sub", "../data.txt", data},
      {"no DOS name", root(), "locked/Long File Name.txt", "A name that is no DOS name"},
      {"in a directory below", root(), (locked() / "sub" / "in.txt").string(),
       "Further down below"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = ScanAsNobody(c.cwd, "--report - " + Quoted(c.source));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, Report(c.source, c.line));
  }
  // What is not there is still told as missing.
  const Outcome missing = ScanAsNobody(root(), "--report - locked/nothing.txt");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("'locked/nothing.txt': No such file"), std::string::npos)
      << missing.err;
}

// In the directory itself when it may be written, or in one below it; the report is the file
// named, and no other is made beside it.
TEST_F(ScanBelowUnlistable, WritesAReportThere) {
  fs::create_directory(root() / "drop");
  fs::permissions(root() / "drop", fs::perms(0333));
  for (const char* report : {"locked/sub/out.rep", "drop/out.rep"}) {
    SCOPED_TRACE(report);
    const Outcome o = ScanAsNobody(root(), std::string("--report ") + report + " locked/data.txt");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(ReadHostFile(root() / report),
              Report("locked/data.txt", "Hello from the locked directory"));
    EXPECT_FALSE(fs::exists((root() / report).parent_path() / "OUT.REP"));
  }
}

}  // namespace
