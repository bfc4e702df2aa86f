// The terminal front end on a pseudo-terminal, driven by keys as a terminal sends them.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/common/pty_program.h"
#include "tests/common/terminal_given_back.h"

namespace {

using test_support::ExpectTerminalGivenBack;
using test_support::PtyProgram;
using test_support::VgaColorOf;
using test_support::VirtualTerminal;

// The environment for every test here except the one on colours, which brings its own.
const std::vector<std::string> kTrueColor = {"TERM=xterm-256color", "COLORTERM=truecolor"};

// With the graphics option the program starts in mode 12h with 30 rows, otherwise in text mode
// with 25.
std::vector<std::string> Echo(bool graphics = false) {
  std::vector<std::string> argv = {TERMINAL_ECHO_PATH};
  if (graphics) argv.push_back("--graphics");
  return argv;
}

// The program has drawn its first frame.
void ExpectStarted(PtyProgram& program) {
  // The output arrives in its own time, so the text of the first frame is awaited before the state
  // of the screen is checked.
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.WaitForText("Keys: Esc ends")) << program.output();
  EXPECT_TRUE(program.screen().alternate());
  EXPECT_FALSE(program.screen().cursor_visible());
  EXPECT_TRUE(program.screen().bracketed_paste());
}

// The key log row of the test program: "CC:SS" per key.
bool Logged(const VirtualTerminal& vt, int top, const std::string& keys) {
  // top is the terminal row where the picture of the program begins: 0 if it fills the terminal,
  // more when it is centred in a taller one.
  return vt.RowText(top + 18).find(keys) != std::string::npos;
}

TEST(TerminalFrontEnd, TypesKeysAsTheBiosGivesThemAndEndsOnEsc) {
  PtyProgram program(Echo(), 80, 25, kTrueColor);
  ExpectStarted(program);
  program.Send("a");
  // Cursor up and then F1, which have no character: they are logged as 00 with their scan codes,
  // 48 and 3B.
  program.Send("\x1b[A");
  program.Send("\x1bOP");
  // Arrives as two bytes of UTF-8 and is logged as one key, with its code page 866 byte A9 and the
  // scan code 10 of the key it shares with Q.
  program.Send("й");
  // Backspace, Enter and Ctrl-Y.
  program.Send("\x7f\r\x19");
  program.Send("\x1b[");  // a sequence split across two writes
  usleep(2000);
  // Completes the sequence for Page Down, logged as 00:51; the first half must be kept until this
  // arrives.
  program.Send("6~");
  program.Send("\x1b[99~\x1b[1;5A");  // unknown ones type nothing
  // Pasted text is typed as keys, but the 0x03 inside it does not break the program as it does
  // when sent outside a paste.
  program.Send("\x1b[200~hi\x03\x1b[201~");
  const std::string expected = "61:1E 00:48 00:3B A9:10 08:0E 0D:1C 19:15 00:51 68:23 69:17";
  // The log is matched as one unbroken run, so anything typed by the unknown sequences would show
  // up between 00:51 and 68:23.
  ASSERT_TRUE(program.WaitFor([&](const VirtualTerminal& vt) { return Logged(vt, 0, expected); }))
      << program.screen().RowText(18);
  program.Send("\x1b");  // a lone Esc: the key after the timeout
  EXPECT_EQ(program.WaitExit(), 0);
  ExpectTerminalGivenBack(program);
}

TEST(TerminalFrontEnd, CtrlCIsCtrlBreak) {
  PtyProgram program(Echo(), 80, 25, kTrueColor);
  ExpectStarted(program);
  program.Send("\x03");
  EXPECT_EQ(program.WaitExit(), 255);
  ExpectTerminalGivenBack(program);
}

TEST(TerminalFrontEnd, ShowsALongRunsProgressAndEndsAtOnceOnASignal) {
  // Each signal needs a fresh program, as the first one has ended.
  for (const int signal_number : {SIGTERM, SIGINT}) {
    PtyProgram program(Echo(), 80, 25, kTrueColor);
    ExpectStarted(program);
    program.Send("!");
    ASSERT_TRUE(program.WaitForText("run 1")) << program.screen().RowText(6);
    // A second number shows that the screen is redrawn while the run is still going on.
    ASSERT_TRUE(program.WaitForText("run 2")) << program.screen().RowText(6);
    program.Signal(signal_number);
    // The program catches the signal and exits by itself with 128 plus its number, 143 for SIGTERM
    // and 130 for SIGINT, so it does not count as killed.
    EXPECT_EQ(program.WaitExit(), 128 + signal_number);
    EXPECT_FALSE(program.killed_by_signal());
    ExpectTerminalGivenBack(program);
  }
}

TEST(TerminalFrontEnd, RestoresTheTerminalWhenTheProgramCrashes) {
  PtyProgram program(Echo(), 80, 25, kTrueColor);
  ExpectStarted(program);
  program.Send("@");
  // Here the process does die of the signal. WaitExit reports the same 128 + n as for an orderly
  // exit, and only killed_by_signal tells them apart.
  EXPECT_EQ(program.WaitExit(), 128 + SIGABRT);
  EXPECT_TRUE(program.killed_by_signal());
  ExpectTerminalGivenBack(program);
}

TEST(TerminalFrontEnd, EndsQuietlyWhenTheTerminalGoesAway) {
  PtyProgram program(Echo(), 80, 25, kTrueColor);
  ExpectStarted(program);
  program.Send("!");
  ASSERT_TRUE(program.WaitForText("run 1"));
  program.Hangup();
  // The terminal is gone by now, so only the exit code, 129, is left to check.
  EXPECT_EQ(program.WaitExit(), 128 + SIGHUP);
}

TEST(TerminalFrontEnd, SaysWhenTheTerminalIsTooSmallAndCentresInALargerOne) {
  PtyProgram program(Echo(), 80, 25, kTrueColor);
  ExpectStarted(program);
  // Less than the 80 by 25 of the picture in both directions, so the notice takes its place.
  program.Resize(60, 20);
  ASSERT_TRUE(program.WaitForText("this one is 60x20"))
      << program.output().substr(program.output().size() - 300);
  EXPECT_FALSE(program.screen().Contains("Keys:"));
  program.Resize(100, 31);
  // The margins are half of what is left over: (100 - 80) / 2 = 10 columns and (31 - 25) / 2 = 3
  // rows.
  ASSERT_TRUE(program.WaitFor([](const VirtualTerminal& vt) {
    return vt.RowText(3).substr(10, 12) == " Keys: Esc e";
  })) << program.screen().RowText(3);
  // Keys must still work after the resizing, and the log has moved down by the same 3 rows.
  program.Send("q");
  ASSERT_TRUE(program.WaitFor([](const VirtualTerminal& vt) { return Logged(vt, 3, "71:10"); }));
  program.Send("\x1b");
  EXPECT_EQ(program.WaitExit(), 0);
  ExpectTerminalGivenBack(program);
}

TEST(TerminalFrontEnd, ShowsTheDriversCellsInGraphicsModeWithColoursAndLines) {
  PtyProgram program(Echo(true), 80, 30, kTrueColor);
  ExpectStarted(program);
  const VirtualTerminal& vt = program.screen();
  EXPECT_EQ(vt.RowText(29).substr(0, 10), " mode 12h ");
  EXPECT_TRUE(vt.RowText(2).starts_with("  ╔════╗ ")) << vt.RowText(2);
  EXPECT_TRUE(vt.RowText(3).starts_with("  ║Аая≡║ ")) << vt.RowText(3);
  // One full block for each of the 16 colours, on every second column from 10 to 40; a full block
  // shows only its foreground.
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(VgaColorOf(vt.At(10 + 2 * color, 3).fg), color);
    EXPECT_EQ(vt.At(10 + 2 * color, 3).ch, U'█');
  }
  EXPECT_TRUE(vt.At(50, 3).underline);
  EXPECT_FALSE(vt.At(50, 3).overline);
  EXPECT_TRUE(vt.At(57, 3).overline);
  EXPECT_EQ(VgaColorOf(vt.At(57, 3).bg), 4);
  EXPECT_EQ(VgaColorOf(vt.At(57, 3).fg), 15);

  // To text mode: 25 rows centred in the 30 of the terminal.
  program.Send("#");
  // The margin above is (30 - 25) / 2 = 2 rows, so the last text row, 24, lands on row 26.
  ASSERT_TRUE(program.WaitFor([](const VirtualTerminal& vt) {
    return vt.RowText(2 + 24).substr(0, 8) == " mode 3 ";
  })) << program.screen().RowText(26);
  // The rows outside the smaller picture must be cleared of what graphics mode drew there.
  EXPECT_EQ(program.screen().RowText(0).find_first_not_of(' '), std::string::npos);
  program.Send("\x1b");
  EXPECT_EQ(program.WaitExit(), 0);
  ExpectTerminalGivenBack(program);
}

TEST(TerminalFrontEnd, AsksForColoursTheWayTheTerminalSaysItCan) {
  struct Case {
    std::vector<std::string> env;
    test_support::VtColor::Kind kind;
  };
  // The same title cell is asked for in three encodings; VgaColorOf turns each back into a colour
  // number, so white on blue must come out as 15 on 1 every time.
  const Case cases[] = {
      {{"TERM=xterm", "COLORTERM="}, test_support::VtColor::kAnsi},
      {{"TERM=xterm-256color", "COLORTERM="}, test_support::VtColor::kIndexed},
      {{"TERM=xterm", "COLORTERM=24bit"}, test_support::VtColor::kRgb},
  };
  for (const Case& c : cases) {
    PtyProgram program(Echo(), 80, 25, c.env);
    ExpectStarted(program);
    const test_support::VtCell& title = program.screen().At(1, 0);
    EXPECT_EQ(title.fg.kind, c.kind);
    EXPECT_EQ(VgaColorOf(title.fg), 15);
    EXPECT_EQ(VgaColorOf(title.bg), 1);
    program.Send("\x1b");
    EXPECT_EQ(program.WaitExit(), 0);
  }
}

TEST(TerminalFrontEnd, RingsTheBellForTheSpeaker) {
  PtyProgram program(Echo(), 80, 25, kTrueColor);
  ExpectStarted(program);
  program.Send("%");
  // A bell leaves nothing on the screen, so the terminal counts them.
  ASSERT_TRUE(program.WaitFor([](const VirtualTerminal& vt) { return vt.bells() > 0; }));
  program.Send("\x1b");
  EXPECT_EQ(program.WaitExit(), 0);
}

}  // namespace
