// `tolvern --headless` has no live keys: SIGINT is its Ctrl-Break, and it ends a run that would
// never end by itself as the key would, with 255 and the screen dump written.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/program/program_fixture.h"

namespace program_test {
namespace {

using namespace std::chrono_literals;

// A headless run in its own process group, ended with SIGKILL if it outlives its time.
class HeadlessProcess {
 public:
  explicit HeadlessProcess(const std::vector<std::string>& args) {
    std::vector<std::string> argv_text = {TOLVERN_PATH, "--headless"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      std::vector<char*> argv;
      for (std::string& a : argv_text) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~HeadlessProcess() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  HeadlessProcess(const HeadlessProcess&) = delete;
  HeadlessProcess& operator=(const HeadlessProcess&) = delete;

  void Signal(int signal_number) const { kill(pid_, signal_number); }

  // Its exit code; 128 + the signal when one ended it; -1 when it is still running after 10 s
  // (it is then killed).
  int Wait() {
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(5ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

}  // namespace
}  // namespace program_test
