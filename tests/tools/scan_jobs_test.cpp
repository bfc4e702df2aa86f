// tolvern-scan's --jobs and --range from a shell: the report never depends on the jobs, ranges
// put together are the whole report (run as shards by GNU parallel), pipes are read in order,
// bad values are refused, and the memory stays bounded whatever the input. Each command runs in
// its own process group under a time limit, so that a hang fails instead of stalling. The
// report is what they hold: $SCAN and Scan ask for it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/common/terminal_run.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

using test_support::ReadHostFile;
using test_support::WriteHostFile;

struct Outcome {
  int code = -1;  // -1: killed, or out of time
  std::string out, err;
};

class ScanJobsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // Runs argv (argv[0] a path) in the scratch directory, in a process group of its own, ended
  // after 60 s; standard output and error to files.
  Outcome Exec(const std::vector<std::string>& argv) {
    const fs::path out = dir_ / ".out", err = dir_ / ".err";
    test_support::GroupRunSetup setup;
    setup.cwd = dir_;
    setup.output = out;
    setup.errors = err;
    Outcome o;
    o.code = test_support::RunInOwnGroup(argv, setup, 60);
    o.out = ReadHostFile(out);
    o.err = ReadHostFile(err);
    return o;
  }
  Outcome Scan(std::vector<std::string> args) {
    args.insert(args.begin(), {TOLVERN_SCAN_PATH, "--format", "report"});
    return Exec(args);
  }
  Outcome Shell(const std::string& script) {
    return Exec(
        {"/bin/sh", "-c", "export SCAN='" TOLVERN_SCAN_PATH " --format report'; " + script});
  }

  test_support::ScratchDir scratch_{"scan-jobs"};
  fs::path dir_ = scratch_.path();
};

// A real binary, a run far longer than any chunk, and the binary again.
std::string Binary() {
  std::string bytes = ReadHostFile(TOLVERN_SCAN_PATH);
  return bytes + std::string(3 << 20, 'w') + "\n" + bytes.substr(0, bytes.size() / 2);
}

TEST_F(ScanJobsTest, TheReportIsTheSameForEveryNumberOfJobs) {
  WriteHostFile(dir_ / "data.bin", Binary());
  // The extended letters too, which are code page 866's F0-F7 and FC.
  for (const char* classes : {"all", "all,extended"}) {
    const Outcome one = Scan({"-j", "1", "--classes", classes, "--report", "-", "data.bin"});
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_GT(one.out.size(), (3u << 20));
    const std::vector<std::vector<std::string>> forms = {
        {"-j", "2"}, {"-j8"}, {"--jobs", "3"}, {"--jobs=16"}, {}};  // {}: the default
    for (const std::vector<std::string>& form : forms) {
      std::vector<std::string> args = form;
      args.insert(args.end(), {"--classes", classes, "--report", "-", "data.bin"});
      const Outcome o = Scan(args);
      EXPECT_EQ(o.code, 0) << o.err;
      EXPECT_EQ(o.err, "");
      EXPECT_TRUE(o.out == one.out) << classes << " " << (form.empty() ? "default" : form[0]);
    }
  }
}

// Pipes have no positions: read in order whatever the jobs.
TEST_F(ScanJobsTest, APipeIsReadInOrderWithAnyJobs) {
  WriteHostFile(dir_ / "data.bin", Binary());
  const Outcome file = Scan({"-j", "1", "--report", "-", "data.bin"});
  ASSERT_EQ(file.code, 0) << file.err;
  const std::string body = file.out.substr(file.out.find("\r\n\r\n"));
  const Outcome piped = Shell("cat data.bin | exec $SCAN -j 8 --report - /dev/stdin");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_TRUE(piped.out == cp866::FromUtf8("Поиск по файлу /dev/stdin") + body);
  const Outcome part =
      Shell("cat data.bin | exec $SCAN -j 8 --range 100000: --report - /dev/stdin");
  EXPECT_EQ(part.code, 0) << part.err;
  const Outcome want = Scan({"-j", "1", "--range", "100000:", "--report", "-", "data.bin"});
  EXPECT_TRUE(part.out == want.out);
}

// Shards run by GNU parallel, kept in order with -k, put together are the whole report.
TEST_F(ScanJobsTest, ShardsRunByGnuParallelAddUpToTheWholeReport) {
  if (Shell("command -v parallel").code != 0) GTEST_SKIP() << "GNU parallel is not installed";
  WriteHostFile(dir_ / "data.bin", Binary());
  const Outcome whole = Scan({"--classes", "all", "--report", "whole.rep", "data.bin"});
  ASSERT_EQ(whole.code, 0) << whole.err;
  // Cuts inside the long run, on a byte of it, at 0x hex offsets, past the end.
  const std::size_t size = fs::file_size(dir_ / "data.bin");
  const std::string near_end = std::to_string(size - 1000), past = std::to_string(size + 10);
  const std::string ranges = "0:100000 100000:0x200000 0x200000:2097153 2097153:" + near_end + " " +
                             near_end + ":" + past + " " + past + ":";
  const Outcome sharded = Shell(
      "parallel -k -j 4 $SCAN -j 2 --classes all --report - "
      "--range {} data.bin ::: " +
      ranges + " > joined.rep");
  ASSERT_EQ(sharded.code, 0) << sharded.err;
  EXPECT_TRUE(ReadHostFile(dir_ / "joined.rep") == ReadHostFile(dir_ / "whole.rep"));
}

// The options page's recipe for GNU parallel, as it stands there: its shards put together are
// the whole report, for an empty file too, whose header only the open-ended last shard can give.
TEST_F(ScanJobsTest, TheDocumentedShardRecipeGivesTheWholeReportEvenOfAnEmptyFile) {
  if (Shell("command -v parallel").code != 0) GTEST_SKIP() << "GNU parallel is not installed";
  const std::string page = ReadHostFile(fs::path(TOLVERN_SOURCE_DIR) / "docs/options.md");
  const std::size_t begin = page.find("```\nf=dump.bin; size=");
  ASSERT_NE(begin, std::string::npos) << "no recipe in docs/options.md";
  const std::size_t end = page.find("```", begin + 3);
  ASSERT_NE(end, std::string::npos);
  const std::string recipe = page.substr(begin + 4, end - begin - 4);
  ASSERT_NE(recipe.find("parallel -k"), std::string::npos) << recipe;
  fs::create_directory(dir_ / "bin");
  fs::create_symlink(TOLVERN_SCAN_PATH, dir_ / "bin" / "tolvern-scan");
  for (const std::string& data : {Binary(), std::string()}) {
    SCOPED_TRACE(data.size());
    WriteHostFile(dir_ / "dump.bin", data);
    const Outcome whole = Scan({"--classes", "all", "--report", "whole.rep", "dump.bin"});
    ASSERT_EQ(whole.code, 0) << whole.err;
    const Outcome sharded = Shell("PATH=\"$PWD/bin:$PATH\"\n" + recipe);
    ASSERT_EQ(sharded.code, 0) << sharded.err;
    EXPECT_TRUE(ReadHostFile(dir_ / "dump.rep") == ReadHostFile(dir_ / "whole.rep"));
  }
}

TEST_F(ScanJobsTest, BadJobsAndRangesAreRefusedBeforeAnythingIsMade) {
  WriteHostFile(dir_ / "data.bin", "hello world");
  struct Case {
    std::vector<std::string> args;
    std::string words;
  };
  const Case cases[] = {
      {{"-j", "0"}, "--jobs: a number of threads 1..1024, not '0'"},
      {{"--jobs", "1025"}, "--jobs: a number of threads 1..1024, not '1025'"},
      {{"--jobs=x"}, "not 'x'"},
      {{"-jx"}, "not 'x'"},
      {{"--range", "5:4"}, "--range: the start 5 is above the end 4"},
      {{"--range", "0x:"}, "--range: START:END with byte offsets"},
      {{"--range", "1:2:3"}, "--range: START:END with byte offsets"},
      {{"--range", "18446744073709551616:"}, "--range: START:END"},
      {{"--range", ":5"}, "--range: START:END"},
      {{"--range="}, "--range: START:END"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--report", "r.rep", "data.bin"});
    const Outcome o = Scan(args);
    EXPECT_EQ(o.code, 2) << c.args[0];
    EXPECT_NE(o.err.find(c.words), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "r.rep")) << c.args[0];
  }
  // Starts past the last offset the host can name (2^63 - 1) read nothing, as past the end.
  for (const char* start :
       {"9223372036854775807:", "9223372036854775808:", "18446744073709551615:"}) {
    const Outcome last = Scan({"-j", "1024", "--range", start, "--report", "-", "data.bin"});
    EXPECT_EQ(last.code, 0) << start << ": " << last.err;
    EXPECT_EQ(last.out, "") << start;
  }
}

// The progress bar follows a run whose chunks worker threads scan, as it follows one thread.
// It shows only once the run has lasted a second: a pipe whose writer comes later goes first.
TEST_F(ScanJobsTest, TheProgressBarShowsOnATerminalWithManyJobs) {
  WriteHostFile(dir_ / "data.bin", Binary());
  ASSERT_EQ(mkfifo((dir_ / "p").c_str(), 0600), 0);
  const test_support::TerminalRun run =
      test_support::RunOnTerminal({"/bin/sh", "-c",
                                   "(sleep 1.2; : > p) & exec '" TOLVERN_SCAN_PATH
                                   "' --format report -j 4 --report r.rep p data.bin"},
                                  dir_, 60);
  if (!run.started) GTEST_SKIP() << "no pseudo-terminal";
  const std::string& seen = run.seen;
  EXPECT_EQ(run.exit_code, 0) << seen;
  for (const char* cells : {"] 0%", "] 50%", "] 98%"})
    EXPECT_NE(seen.find(cells), std::string::npos) << cells << " in " << seen;
  // Erased at the end: nothing after it but blanks between carriage returns.
  const std::size_t last = seen.rfind("%");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(seen.find_first_not_of(" \r", last + 1), std::string::npos) << seen;
  // The same report from an empty file of that name.
  fs::remove(dir_ / "p");
  WriteHostFile(dir_ / "p", "");
  const Outcome one = Scan({"-j", "1", "--report", "-", "p", "data.bin"});
  EXPECT_TRUE(ReadHostFile(dir_ / "r.rep") == one.out);
}

// Peak memory stays below 8 MB for one job and 64 MB for eight, for the input that gives the
// most output (a one-letter run after every other byte) and for one run of many megabytes.
TEST_F(ScanJobsTest, MemoryStaysBoundedWhateverTheInput) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory would count";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's own memory would count";
#endif
#endif
  if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "GNU time is not installed";
  constexpr std::size_t kSize = 24u << 20;
  {
    std::string piece;
    while (piece.size() < (1u << 20)) piece += "a\n";
    std::ofstream lines(dir_ / "lines.bin", std::ios::binary);
    std::ofstream run(dir_ / "run.bin", std::ios::binary);
    const std::string letters(1u << 20, 'r');
    for (std::size_t done = 0; done < kSize; done += piece.size()) {
      lines << piece;
      run << letters;
    }
  }
  for (const char* source : {"lines.bin", "run.bin"}) {
    for (const auto& [jobs, limit] : {std::pair{"1", 8'000'000L}, std::pair{"8", 64'000'000L}}) {
      // GNU time: a child forked from this large test process would count its pages too.
      const Outcome o =
          Exec({"/usr/bin/time", "-f", "%M", "-o", "peak", TOLVERN_SCAN_PATH, "--format", "report",
                "-j", jobs, "--min", "1", "--report", "r.rep", source});
      EXPECT_EQ(o.code, 0) << o.err;
      EXPECT_LT(std::stol(ReadHostFile(dir_ / "peak")) * 1024, limit) << source << " jobs " << jobs;
      EXPECT_EQ(fs::file_size(dir_ / "r.rep"),
                fs::file_size(dir_ / source) + (source[0] == 'l' ? kSize / 2 : 2) +
                    cp866::FromUtf8("Поиск по файлу ").size() + std::string(source).size() + 4)
          << source;
    }
  }
}

}  // namespace
