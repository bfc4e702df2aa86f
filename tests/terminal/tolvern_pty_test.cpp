// The real program on a pseudo-terminal: keys written as a terminal sends them, the screen
// read back into cells and held against the dump a headless run of the same keys leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tests/common/host_files.h"
#include "tests/common/pty_program.h"
#include "tests/common/terminal_given_back.h"
#include "tests/common/tolvern_terminal.h"

using namespace base;

namespace {

namespace fs = std::filesystem;
using test_support::ExpectTerminalGivenBack;
using test_support::PtyProgram;
using test_support::VirtualTerminal;

const std::vector<std::string> kTrueColor = {"TERM=xterm-256color", "COLORTERM=truecolor"};

// Keys as an xterm sends them (both cursor forms) and as the Linux console and VT220 do.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kUpSs3 = "\x1bOA";
constexpr const char* kDownSs3 = "\x1bOB";
constexpr const char* kRightSs3 = "\x1bOC";
constexpr const char* kLeftSs3 = "\x1bOD";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kHomeVt = "\x1b[1~";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kEndSs3 = "\x1bOF";
constexpr const char* kDel = "\x1b[3~";
constexpr const char* kEnter = "\r";
constexpr const char* kEsc = "\x1b";
constexpr const char* kFunctionKeys = "\x1bOP\x1b[15~\x1b[21~\x1b[[A";  // F1 F5 F10 F1

class TolvernOnPty : public ::testing::Test {
 protected:
  std::unique_ptr<PtyProgram> Start(const std::vector<std::string>& extra = {}, int columns = 80,
                                    int rows = 30,
                                    const std::vector<std::string>& env = kTrueColor) {
    std::vector<std::string> argv = {TOLVERN_PATH};
    const std::vector<std::string> args = Args(extra);
    argv.insert(argv.end(), args.begin(), args.end());
    auto program = std::make_unique<PtyProgram>(argv, columns, rows, env);
    EXPECT_TRUE(program->started());
    // Keys typed before the terminal is raw would be cooked by its line discipline (Enter
    // turned into a line feed), so the first frame comes first.
    EXPECT_TRUE(program->WaitFor([](const VirtualTerminal& vt) {
      if (!vt.alternate()) return false;
      for (int row = 0; row < vt.rows(); ++row)
        if (vt.RowText(row).find_first_not_of(' ') != std::string::npos) return true;
      return false;
    })) << program->output();
    return program;
  }

  // The host options of every run: drive C: is the scratch directory.
  std::vector<std::string> Args(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = {"--mount", "C=" + dir_.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // What a headless run of the key script shows when its keys are used up.
  test_support::DumpScreen Headless(const std::string& keys,
                                    const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = Args(extra);
    if (!keys.empty()) args.insert(args.end(), {"--keys", keys});
    const test_support::DumpScreen dump =
        test_support::ParseDump(test_support::HeadlessDump(TOLVERN_PATH, args));
    EXPECT_TRUE(dump.valid()) << keys;
    return dump;
  }

  static void ExpectScreen(PtyProgram& program, const test_support::DumpScreen& dump,
                           const std::string& what) {
    test_support::ExpectCentredScreen(program, dump, what);
  }
  void ExpectScreen(PtyProgram& program, const std::string& keys) {
    ExpectScreen(program, Headless(keys), keys);
  }

  // From the menu bar with nothing open: " Выход ".
  static int Quit(PtyProgram& program) {
    program.Send(std::string(kEnd) + kEnter);
    return program.WaitExit();
  }

  test_support::ScratchDir dir_{"pty"};
};

TEST_F(TolvernOnPty, StartsWithTheScreenOfAHeadlessRunInEveryColourModeAndSize) {
  struct Case {
    std::vector<std::string> env;
    int columns, rows;
  };
  const Case cases[] = {
      {kTrueColor, 80, 30},
      {{"TERM=xterm-256color", "COLORTERM="}, 100, 32},  // centred
      {{"TERM=xterm", "COLORTERM="}, 80, 30},
  };
  const test_support::DumpScreen start = Headless("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env[0] + " " + std::to_string(c.columns) + "x" + std::to_string(c.rows));
    auto program = Start({}, c.columns, c.rows, c.env);
    ExpectScreen(*program, start, "start-up");
    EXPECT_TRUE(program->screen().alternate());
    EXPECT_FALSE(program->screen().cursor_visible());
    EXPECT_EQ(Quit(*program), 0);
    ExpectTerminalGivenBack(*program);
  }
}

TEST_F(TolvernOnPty, OpensMenusAndDialogsWithTheKeysOfEveryCursorForm) {
  auto program = Start();
  ExpectScreen(*program, "");
  program->Send(std::string(kRightSs3) + kRight + kEnter);
  ExpectScreen(*program, "<Right><Right><Enter>");
  // Down toggles "Кириллица"; function keys mean nothing in a pull-down.
  program->Send(std::string(kDownSs3) + kEnter + kFunctionKeys);
  ExpectScreen(*program, "<Right><Right><Enter><Down><Enter>");
  // The minimum length: End, then + twice and Left once.
  program->Send(std::string(kEnd) + kEnter + "++" + kLeftSs3);
  ExpectScreen(*program, "<Right><Right><Enter><Down><Enter><End><Enter>++<Left>");
  // A lone Esc closes the dialog, the next one the pull-down.
  program->Send(kEsc);
  ExpectScreen(*program, "<Right><Right><Enter><Down><Enter><End><Enter>++<Left><Esc>");
  program->Send(kEsc);
  ExpectScreen(*program, "<Right><Right><Enter><Down><Enter><End><Enter>++<Left><Esc><Esc>");

  // The memory range: Up wraps to "Из памяти..", digits, arrows, Home and End edit it, Enter
  // takes it.
  program->Send(std::string(kLeft) + kEnter + kUpSs3 + kEnter + "a" + kEnd + kHome + kRight +
                kRight + kRight + kRight + "aFfF");
  const std::string range =
      "<Right><Right><Enter><Down><Enter><End><Enter>++<Left><Esc><Esc>"
      "<Left><Enter><Up><Enter>a<End><Home><Right><Right><Right><Right>aFfF";
  ExpectScreen(*program, range);
  program->Send(kEnter);
  ExpectScreen(*program, range + "<Enter>");
  EXPECT_TRUE(program->screen().Contains("Сегменты A000 - AFFF"));
  program->Send(kEsc);
  ExpectScreen(*program, range + "<Enter><Esc>");
  EXPECT_EQ(Quit(*program), 0);
  ExpectTerminalGivenBack(*program);
}

TEST_F(TolvernOnPty, EditsTheReportNameInCyrillicAndRunsOverAFile) {
  test_support::WriteHostFile(dir_.path() / "sample.txt", "Hello, world of plain text\r\n");
  auto program = Start();
  ExpectScreen(*program, "");
  const std::string open = "<Right><Right><Right><Enter>";
  program->Send(std::string(kRight) + kRight + kRight + kEnter);
  ExpectScreen(*program, open);
  // Home keeps the proposed name, Del takes its first letter.
  program->Send(std::string(kHomeVt) + kDel);
  ExpectScreen(*program, open + "<Home><Del>");
  EXPECT_TRUE(program->screen().Contains(" OLVERN.REP "));
  // Ctrl+Y empties it; both forms of Backspace take back a letter.
  program->Send(std::string(kEndSs3) + "\x19" + "отчетX\x7fY\x08.txt");
  ExpectScreen(*program, open + "<Home><Del><End><Ctrl-Y>отчетX<Bksp>Y<Bksp>.txt");
  EXPECT_TRUE(program->screen().Contains(" отчет.txt "));
  program->Send(kEnter);

  // The source: the chooser's only file, then the run.
  program->Send(std::string(kLeft) + kLeft + kEnter + kEnter + kEnter);
  ASSERT_TRUE(program->WaitForText("Файл: C:\\SAMPLE.TXT")) << program->screen().RowText(29);
  program->Send(kEsc);
  ASSERT_TRUE(program->WaitFor([](const VirtualTerminal& vt) { return !vt.Contains("Из файла"); }));
  program->Send(std::string(kRight) + kRight + kRight + kEnter);
  const fs::path report = dir_.path() / "ОТЧЕТ.TXT";
  ASSERT_TRUE(program->WaitFor([&](const VirtualTerminal&) {
    return test_support::ReadHostFile(report).size() > 40;
  })) << "no report";
  EXPECT_EQ(
      test_support::ReadHostFile(report),
      cp866::FromUtf8("Поиск по файлу C:\\SAMPLE.TXT\r\n\r\nHello\r\n world of plain text\r\n"));
  EXPECT_EQ(Quit(*program), 0);
  ExpectTerminalGivenBack(*program);
}

// When it ends, the program says where its report went, on the terminal it gave back: the line
// comes after the screen is left and the settings are restored.
TEST_F(TolvernOnPty, NamesTheReportItWroteOnceTheTerminalIsItsOwnAgain) {
  test_support::WriteHostFile(dir_.path() / "sample.txt", "Hello, world of plain text\r\n");
  auto program = Start();
  ExpectScreen(*program, "");
  program->Send(std::string(kRight) + kEnter + kEnter + kEnter);
  ASSERT_TRUE(program->WaitForText("Файл: C:\\SAMPLE.TXT")) << program->screen().RowText(29);
  program->Send(kEsc);
  ASSERT_TRUE(program->WaitFor([](const VirtualTerminal& vt) { return !vt.Contains("Из файла"); }));
  program->Send(std::string(kRight) + kRight + kRight + kEnter);
  const fs::path report = dir_.path() / "TOLVERN.REP";
  const std::string written =
      cp866::FromUtf8("Поиск по файлу C:\\SAMPLE.TXT\r\n\r\nHello\r\n world of plain text\r\n");
  ASSERT_TRUE(program->WaitFor([&](const VirtualTerminal&) {
    return test_support::ReadHostFile(report) == written;
  })) << "no report";
  EXPECT_EQ(Quit(*program), 0);
  ExpectTerminalGivenBack(*program);
  const std::string said = "tolvern: wrote " +
                           (fs::canonical(dir_.path()) / "TOLVERN.REP").string() + " (" +
                           std::to_string(written.size()) + " bytes, 2 runs)\r\n";
  const std::string& output = program->output();
  const std::size_t left = output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(output.find(said, left), std::string::npos) << output.substr(left);
  EXPECT_EQ(output.find("tolvern: wrote"), output.find(said, left)) << "said once, at the end";
}

// A run that ends in a text mode leaves its text screen on the terminal it gave back: here the
// box of a machine without a VGA, which the program draws on the 80x25 text screen.
TEST_F(TolvernOnPty, LeavesTheTextScreenItEndedOnOnTheTerminalItGaveBack) {
  auto program = Start({"--adapter", "ega"});
  ASSERT_TRUE(program->WaitForText("Нужен адаптер VGA"));
  program->Send(kEnter);
  EXPECT_EQ(program->WaitExit(), 20);
  ExpectTerminalGivenBack(*program);
  const std::string& output = program->output();
  const std::size_t left = output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(output.find("Нужен адаптер VGA", left), std::string::npos) << output.substr(left);
}

TEST_F(TolvernOnPty, AFailureBoxWaitsForEnterAndEndsWith20) {
  // Memory enough for the screen and the menus, not for the chooser's window.
  const std::vector<std::string> small_heap = {"--heap", "3000"};
  auto program = Start(small_heap);
  program->Send(std::string(kRight) + kEnter + kEnter);
  ExpectScreen(*program, Headless("<Right><Enter><Enter>", small_heap), "the failure box");
  ASSERT_TRUE(program->screen().Contains("( нет памяти под окно )"));
  program->Send("x");
  program->Send(kEsc);
  program->Pump(100);
  EXPECT_TRUE(program->screen().Contains("( нет памяти под окно )"));
  program->Send(kEnter);
  EXPECT_EQ(program->WaitExit(), 20);
  ExpectTerminalGivenBack(*program);
}

TEST_F(TolvernOnPty, CtrlCEndsWith255AtTheNextKeyRead) {
  auto program = Start();
  program->Send(std::string(kRight) + kRight + kEnter);
  ExpectScreen(*program, "<Right><Right><Enter>");
  program->Send("\x03");
  EXPECT_EQ(program->WaitExit(), 255);
  ExpectTerminalGivenBack(*program);
}

TEST_F(TolvernOnPty, ASignalFromOutsideEndsARunAtOnceWithTheTerminalRestored) {
  // The source is a pipe that this test holds open: the run reads what it is given and then
  // waits in the middle.
  const fs::path pipe = dir_.path() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    auto program = Start();
    program->Send(std::string(kRight) + kEnter + kEnter + kEnter);
    ASSERT_TRUE(program->WaitForText("Файл: C:\\PIPE"));
    program->Send(std::string(kEsc));
    ASSERT_TRUE(
        program->WaitFor([](const VirtualTerminal& vt) { return !vt.Contains("Из файла"); }));
    program->Send(std::string(kRight) + kRight + kRight + kEnter);
    const std::string chunk(65536, 'a');
    ASSERT_TRUE(program->WaitFor([&](const VirtualTerminal& vt) {
      [[maybe_unused]] const ssize_t n = write(writer, chunk.data(), chunk.size());
      usleep(5000);
      return vt.Contains("Обработка");
    })) << program->screen().RowText(9);
    program->Signal(signal_number);
    EXPECT_EQ(program->WaitExit(), 128 + signal_number);
    EXPECT_FALSE(program->killed_by_signal());
    ExpectTerminalGivenBack(*program);
  }
  close(writer);
}

TEST_F(TolvernOnPty, ATerminalTooSmallShowsAMessageUntilItIsResized) {
  for (const auto& [columns, rows] : {std::pair{79, 30}, std::pair{80, 29}}) {
    auto program = Start({}, columns, rows);
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    ASSERT_TRUE(program->WaitForText("this one is " + size)) << size;
    EXPECT_FALSE(program->screen().Contains("Выход"));
    program->Resize(80, 30);
    ExpectScreen(*program, "");
    EXPECT_EQ(Quit(*program), 0);
    ExpectTerminalGivenBack(*program);
  }
}

TEST_F(TolvernOnPty, TypesTheKeyScriptFirstThenLiveKeys) {
  auto program = Start({"--keys", "<Right><Right><Enter>"});
  ExpectScreen(*program, "<Right><Right><Enter>");
  program->Send(std::string(kDown) + kEnter + kUp + kEnter);
  ExpectScreen(*program, "<Right><Right><Enter><Down><Enter><Up><Enter>");
  program->Send(kEsc);
  ExpectScreen(*program, "<Right><Right><Enter><Down><Enter><Up><Enter><Esc>");
  EXPECT_EQ(Quit(*program), 0);
  ExpectTerminalGivenBack(*program);
}

TEST_F(TolvernOnPty, AnArrowInAnOpenPullDownSendsAtMostATwentiethOfAFullScreen) {
  auto program = Start();
  ExpectScreen(*program, "");
  const std::size_t full_screen = program->output().size();
  program->Send(std::string(kRight) + kRight + kEnter);
  ExpectScreen(*program, "<Right><Right><Enter>");
  program->Pump(50);
  std::size_t before = program->output().size();
  std::string keys = "<Right><Right><Enter>";
  for (const char* arrow : {kDown, kDown, kUp, kUp}) {
    program->Send(arrow);
    keys += arrow == kDown ? "<Down>" : "<Up>";
    ExpectScreen(*program, keys);
    program->Pump(30);
    const std::size_t sent = program->output().size() - before;
    EXPECT_GT(sent, 0u);
    EXPECT_LE(sent * 20, full_screen)
        << sent << " bytes for an arrow, " << full_screen << " for the whole screen";
    before = program->output().size();
  }
  program->Send(kEsc);
  ExpectScreen(*program, keys + "<Esc>");
  EXPECT_EQ(Quit(*program), 0);
}

// Started from a terminal with one of its streams redirected, the program says which stream is
// not a terminal, whether it picked the terminal itself or was told to.
TEST_F(TolvernOnPty, SaysWhichStreamIsNotATerminal) {
  struct Case {
    const char* redirections;  // the shell's, before standard error goes to a file
    const char* said;
  };
  const Case cases[] = {
      {">out.txt", "standard output is not a terminal"},
      {"<in.txt", "standard input is not a terminal"},
      {"<in.txt >out.txt", "standard input and output are not terminals"},
  };
  test_support::WriteHostFile(dir_.path() / "in.txt", "");
  for (const Case& c : cases) {
    for (const char* front_end : {"", " --terminal"}) {
      SCOPED_TRACE(std::string(c.redirections) + front_end);
      const std::string errors = (dir_.path() / "errors.txt").string();
      PtyProgram shell({"/bin/sh", "-c",
                        "cd '" + dir_.path().string() + "' && exec '" TOLVERN_PATH "'" + front_end +
                            " " + c.redirections + " 2>'" + errors + "'"},
                       80, 30);
      ASSERT_TRUE(shell.started());
      EXPECT_EQ(shell.WaitExit(), 2);
      const std::string said = test_support::ReadHostFile(errors);
      EXPECT_EQ(said.rfind(std::string("tolvern: ") + c.said + ": ", 0), 0u) << said;
    }
  }
}

}  // namespace
