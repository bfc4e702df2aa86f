// `tolvern --headless` has no live keys: SIGINT is its Ctrl-Break, and it ends a run that would
// never end by itself as the key would, with 255 and the screen dump written.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/program/program_fixture.h"

namespace program_test {
namespace {

using namespace std::chrono_literals;

// A headless run in its own process group, ended with SIGKILL if it outlives its time.
class HeadlessProcess {
 public:
  // Its standard error goes to `errors` when one is named.
  explicit HeadlessProcess(const std::vector<std::string>& args, const fs::path& errors = {}) {
    std::vector<std::string> argv = {TOLVERN_PATH, "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::GroupRunSetup setup;
    setup.errors = errors;
    pid_ = test_support::StartInOwnGroup(argv, setup);
  }
  ~HeadlessProcess() {
    if (pid_ > 0) test_support::WaitForGroup(pid_, 0s);
  }
  HeadlessProcess(const HeadlessProcess&) = delete;
  HeadlessProcess& operator=(const HeadlessProcess&) = delete;

  void Signal(int signal_number) const { kill(pid_, signal_number); }

  // Its exit code; 128 + the signal when one ended it; -1 when it is still running after 10 s
  // (it is then killed).
  int Wait() {
    const test_support::GroupEnd end = test_support::WaitForGroup(pid_, 10s);
    pid_ = -1;
    if (!end.in_time) return -1;
    return WIFEXITED(end.status) ? WEXITSTATUS(end.status) : 128 + WTERMSIG(end.status);
  }

 private:
  pid_t pid_ = -1;
};

TEST(HeadlessInterrupt, SigintEndsARunOverASourceThatNeverEndsAsCtrlBreak) {
  for (const bool use_pipe : {false, true}) {
    SCOPED_TRACE(use_pipe ? "a silent pipe" : "a link to /dev/zero");
    test_support::ScratchDir drive("headless-int");
    const fs::path source = drive.path() / "source";
    int writer = -1;
    if (use_pipe) {
      ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
      writer = open(source.c_str(), O_RDWR | O_NONBLOCK);  // a writer that says nothing
      ASSERT_GE(writer, 0);
    } else {
      fs::create_symlink("/dev/zero", source);
    }
    const fs::path dump = drive.path() / "screen.txt";
    const fs::path report = drive.path() / "TOLVERN.REP";
    HeadlessProcess run({"--mount", "C=" + drive.path().string(), "--dump", dump.string(), "--keys",
                         kFromFile + "<Enter><Esc>" + kRun});
    // The report is made as the run starts; the run then goes on until it is broken off.
    for (int i = 0; i < 1000 && !fs::exists(report); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(fs::exists(report));
    std::this_thread::sleep_for(50ms);
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), kExitCtrlBreak);
    const std::string written = test_support::ReadHostFile(dump);
    EXPECT_EQ(written.rfind("tolvern screen 1\n", 0), 0u);
    EXPECT_NE(written.find("Обработка"), std::string::npos) << "the run's window";
    if (writer >= 0) close(writer);
  }
}

// A run broken off in the middle: --summary tells the report as the run leaves it, every byte
// written out by then.
TEST(HeadlessInterrupt, TheSummaryCountsAReportBrokenOffAsItIsLeft) {
  test_support::ScratchDir drive("headless-int");
  const fs::path source = drive.path() / "source";
  ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
  const int writer = open(source.c_str(), O_RDWR | O_NONBLOCK);  // keeps the run waiting
  ASSERT_GE(writer, 0);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Hello world\nsome more text\n";
  ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  test_support::ScratchDir out("headless-int");  // off the drive, whose only file is the source
  const fs::path errors = out.path() / "errors.txt";
  const fs::path report = drive.path() / "TOLVERN.REP";
  HeadlessProcess run({"--mount", "C=" + drive.path().string(), "--summary", "--keys",
                       kFromFile + "<Enter><Esc>" + kRun},
                      errors);
  // The run has begun its report and read all there was once the pipe holds nothing.
  int unread = 1;
  for (int i = 0; i < 1000 && (unread != 0 || !fs::exists(report)); ++i) {
    std::this_thread::sleep_for(5ms);
    ioctl(writer, FIONREAD, &unread);
  }
  ASSERT_EQ(unread, 0);
  std::this_thread::sleep_for(50ms);
  run.Signal(SIGINT);
  EXPECT_EQ(run.Wait(), kExitCtrlBreak);
  const std::string left = test_support::ReadHostFile(report);
  ASSERT_GE(left.size(), 28u) << "the header of C:\\SOURCE at least";
  const auto lines = static_cast<std::size_t>(std::count(left.begin(), left.end(), '\n'));
  EXPECT_EQ(test_support::ReadHostFile(errors),
            "tolvern: wrote " + (fs::canonical(drive.path()) / "TOLVERN.REP").string() + " (" +
                std::to_string(left.size()) + " bytes, " + std::to_string(lines - 2) +
                (lines - 2 == 1 ? " run)\n" : " runs)\n"));
  close(writer);
}

// Once the program has ended, the launcher writes the dump or the screenshot; a pipe there
// without a reader waits for one, and Ctrl+C must end that wait as it would any other program's.
TEST(HeadlessInterrupt, SigintEndsAWaitForTheReaderOfTheDumpOrScreenshot) {
  for (const char* option : {"--dump", "--screenshot"}) {
    SCOPED_TRACE(option);
    test_support::ScratchDir dir("headless-int");
    const fs::path pipe = dir.path() / "out";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    test_support::GroupRunSetup setup;
    setup.errors = dir.path() / "errors.txt";
    const pid_t pid = test_support::StartInOwnGroup(
        {TOLVERN_PATH, "--headless", option, pipe.string(), "--keys", "<Left>"}, setup);
    ASSERT_GT(pid, 0);
    // The kernel names where the process sleeps: opening a pipe, for its reader.
    const fs::path wchan = "/proc/" + std::to_string(pid) + "/wchan";
    std::string where;
    for (int i = 0; i < 2000 && where != "wait_for_partner"; ++i) {
      std::this_thread::sleep_for(5ms);
      where = test_support::ReadHostFile(wchan);
    }
    if (where != "wait_for_partner") {
      test_support::WaitForGroup(pid, 0s);
      GTEST_SKIP() << "the kernel does not show where the run waits (" << wchan << ": " << where
                   << ")";
    }
    kill(pid, SIGINT);
    const test_support::GroupEnd end = test_support::WaitForGroup(pid, 5s);
    ASSERT_TRUE(end.in_time) << "still waiting for the pipe's reader 5 s after SIGINT";
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGINT)
        << "status " << end.status;
  }
}

}  // namespace
}  // namespace program_test
