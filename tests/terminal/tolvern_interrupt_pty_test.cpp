// The real program on a pseudo-terminal, broken off and stopped from outside: Ctrl+C in the
// middle of a run that never ends by itself, a stop and a continue, and the signals that end a
// process. Whatever happens, the terminal is given back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/common/pty_program.h"
#include "tests/common/terminal_given_back.h"
#include "tests/common/tolvern_terminal.h"

namespace {

namespace fs = std::filesystem;
using test_support::PtyProgram;
using test_support::VirtualTerminal;

const std::vector<std::string> kTrueColor = {"TERM=xterm-256color", "COLORTERM=truecolor"};

// From the start: the chooser's first file as the source, then " Сделать ".
const std::string kRunFirstFile = "<Right><Enter><Enter><Enter><Esc><Right><Right><Right><Enter>";

class TolvernInterrupted : public ::testing::Test {
 protected:
  std::unique_ptr<PtyProgram> Start(const std::vector<std::string>& extra = {},
                                    const std::vector<std::string>& before = {}) {
    std::vector<std::string> argv = before;
    argv.push_back(TOLVERN_PATH);
    const std::vector<std::string> args = Args(extra);
    argv.insert(argv.end(), args.begin(), args.end());
    auto program = std::make_unique<PtyProgram>(argv, 80, 30, kTrueColor);
    EXPECT_TRUE(program->started());
    EXPECT_TRUE(program->WaitFor([](const VirtualTerminal& vt) { return IsShowing(vt); }))
        << program->output();
    return program;
  }

  // The program as the foreground job of a shell on the terminal; its process id comes back in
  // job.
  std::unique_ptr<PtyProgram> StartAsJob(pid_t& job) {
    const fs::path pid_file = dir_.path() / "job.pid";
    fs::remove(pid_file);
    auto program = Start({}, {JOB_SHELL_PATH, pid_file.string()});
    job = std::atoi(test_support::ReadHostFile(pid_file).c_str());
    EXPECT_GT(job, 0);
    return program;
  }

  std::vector<std::string> Args(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = {"--mount", "C=" + dir_.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Waits until the terminal shows what a headless run of the keys leaves, cell for cell.
  void ExpectScreen(PtyProgram& program, const std::string& keys) const {
    std::vector<std::string> args = Args();
    if (!keys.empty()) args.insert(args.end(), {"--keys", keys});
    const test_support::DumpScreen dump =
        test_support::ParseDump(test_support::HeadlessDump(TOLVERN_PATH, args));
    ASSERT_TRUE(dump.valid()) << keys;
    test_support::ExpectCentredScreen(program, dump, keys);
  }

  // From an open pull-down (the keys so far): Esc closes it, then " Выход ".
  void CloseAndQuit(PtyProgram& program, const std::string& keys) const {
    program.Send("\x1b");
    ExpectScreen(program, keys + "<Esc>");
    program.Send("\x1b[F\r");
    EXPECT_EQ(program.WaitExit(), 0);
  }

  // The alternate screen with something drawn on it.
  static bool IsShowing(const VirtualTerminal& vt) {
    if (!vt.alternate()) return false;
    for (int row = 0; row < vt.rows(); ++row)
      if (vt.RowText(row).find_first_not_of(' ') != std::string::npos) return true;
    return false;
  }

  // Given back, with echo and line mode as the user had them.
  static void ExpectRestored(PtyProgram& program) {
    test_support::ExpectTerminalGivenBack(program);
    const termios now = program.CurrentSettings();
    EXPECT_NE(now.c_lflag & ECHO, 0u);
    EXPECT_NE(now.c_lflag & ICANON, 0u);
  }

  // The state letter of the process (R, S, T stopped, Z...), '?' when it is gone.
  static char ProcessState(pid_t pid) {
    const std::string stat = test_support::ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
  }

  // Waits until the job is stopped or not, reading what the program writes meanwhile.
  static bool WaitStopped(PtyProgram& program, pid_t job, bool stopped) {
    for (int i = 0; i < 500; ++i) {
      if ((ProcessState(job) == 'T') == stopped) {
        program.Pump(100);  // what it wrote on its way
        return true;
      }
      program.Pump(10);
    }
    return false;
  }

  test_support::ScratchDir dir_{"pty-interrupt"};
};

TEST_F(TolvernInterrupted, CtrlCEndsARunOverASourceThatNeverEnds) {
  // A link to an endless device, and a pipe whose writer (this test) stays open and says
  // nothing.
  const fs::path zero = dir_.path() / "zero";
  const fs::path pipe = dir_.path() / "pipe";
  for (const bool use_pipe : {false, true}) {
    SCOPED_TRACE(use_pipe ? "a silent pipe" : "a link to /dev/zero");
    fs::remove(zero);
    fs::remove(pipe);
    int writer = -1;
    if (use_pipe) {
      ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
      writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
      ASSERT_GE(writer, 0);
    } else {
      fs::create_symlink("/dev/zero", zero);
    }
    auto program = Start({"--keys", kRunFirstFile});
    ASSERT_TRUE(program->WaitForText("Обработка")) << program->screen().RowText(9);
    program->Pump(100);
    program->Send("\x03");
    EXPECT_EQ(program->WaitExit(), 255);
    ExpectRestored(*program);
    if (writer >= 0) close(writer);
  }
}

TEST_F(TolvernInterrupted, AStopFromOutsideGivesTheTerminalBackAndAContinueTakesItAgain) {
  for (const int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(signal_number));
    pid_t job = 0;
    auto program = StartAsJob(job);
    ASSERT_GT(job, 0);
    program->Send("\x1b[C\x1b[C\r");  // the "Что" pull-down
    ExpectScreen(*program, "<Right><Right><Enter>");

    kill(job, signal_number);
    ASSERT_TRUE(WaitStopped(*program, job, true));
    ExpectRestored(*program);

    kill(job, SIGCONT);
    ASSERT_TRUE(WaitStopped(*program, job, false));
    ASSERT_TRUE(program->WaitFor([](const VirtualTerminal& vt) { return IsShowing(vt); }));
    // Drawn whole again on a fresh alternate screen, raw again: keys are keys, not echoed.
    ExpectScreen(*program, "<Right><Right><Enter>");
    const termios raw = program->CurrentSettings();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_FALSE(program->screen().cursor_visible());
    program->Send("\x1b[B\r");
    ExpectScreen(*program, "<Right><Right><Enter><Down><Enter>");

    CloseAndQuit(*program, "<Right><Right><Enter><Down><Enter>");
    ExpectRestored(*program);
  }
}

TEST_F(TolvernInterrupted, ASignalThatEndsAProcessRestoresTheTerminalThenEndsItAsItWould) {
  // Core dumps of the signals that make one are nobody's business here.
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  const rlimit no_core{0, core.rlim_max};
  setrlimit(RLIMIT_CORE, &no_core);
  for (const int signal_number : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                                  SIGSTKFLT, SIGXCPU, SIGSYS, SIGTRAP, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal_number));
    auto program = Start();
    program->Signal(signal_number);
    EXPECT_EQ(program->WaitExit(), 128 + signal_number);
    EXPECT_TRUE(program->killed_by_signal());
    ExpectRestored(*program);
  }
  setrlimit(RLIMIT_CORE, &core);
}

TEST_F(TolvernInterrupted, ASignalIgnoredWhenTheProgramStartedStaysIgnored) {
  for (const int signal_number : {SIGUSR1, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    // As nohup leaves it: the program inherits the signal ignored.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal_number, &ignore, &previous);
    auto program = Start();
    sigaction(signal_number, &previous, nullptr);

    program->Signal(signal_number);
    program->Send("\x1b[C\x1b[C\r");
    ExpectScreen(*program, "<Right><Right><Enter>");
    CloseAndQuit(*program, "<Right><Right><Enter>");
    ExpectRestored(*program);
  }
}

}  // namespace
