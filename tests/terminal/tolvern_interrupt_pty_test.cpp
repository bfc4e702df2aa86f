// The real program on a pseudo-terminal, broken off: Ctrl+C in the middle of a run that never
// ends by itself. The terminal is given back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/common/pty_program.h"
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
  std::unique_ptr<PtyProgram> Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {TOLVERN_PATH};
    const std::vector<std::string> args = Args(extra);
    argv.insert(argv.end(), args.begin(), args.end());
    auto program = std::make_unique<PtyProgram>(argv, 80, 30, kTrueColor);
    EXPECT_TRUE(program->started());
    EXPECT_TRUE(program->WaitFor([](const VirtualTerminal& vt) { return IsShowing(vt); }))
        << program->output();
    return program;
  }

  std::vector<std::string> Args(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = {"--mount", "C=" + dir_.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // The alternate screen with something drawn on it.
  static bool IsShowing(const VirtualTerminal& vt) {
    if (!vt.alternate()) return false;
    for (int row = 0; row < vt.rows(); ++row)
      if (vt.RowText(row).find_first_not_of(' ') != std::string::npos) return true;
    return false;
  }

  // Echo and line mode as the user had them: the settings the program found.
  static void ExpectCooked(PtyProgram& program) {
    const termios now = program.CurrentSettings();
    EXPECT_NE(now.c_lflag & ECHO, 0u);
    EXPECT_NE(now.c_lflag & ICANON, 0u);
    EXPECT_TRUE(PtyProgram::SameSettings(now, program.InitialSettings()));
  }

  static void ExpectRestored(PtyProgram& program) {
    const VirtualTerminal& vt = program.screen();
    EXPECT_FALSE(vt.alternate());
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_TRUE(vt.autowrap());
    EXPECT_FALSE(vt.bracketed_paste());
    ExpectCooked(program);
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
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

}  // namespace
