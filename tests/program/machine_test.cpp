// The built tolvern on machines it cannot work on (no VGA, a heap too small), with host options
// it refuses, with keys from a file, and stopped by Ctrl-Break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

TEST(NoVga, TheErrorBoxComesThroughTheTextModeDriverAndEnterEndsWith20) {
  test_support::ScratchDir cwd("novga");
  {
    const TolvernRun run = RunTolvern({"--adapter", "ega"}, cwd.path());
    ExpectGoldenDump(run.dump, "no_vga");
  }
  struct Case {
    std::string adapter;
    std::string keys;
    int exit_code;
  };
  const Case cases[] = {
      {"ega", "", kExitKeysUsedUp},        {"ega", "<Enter>", kExitErrorBox},
      {"ega", "x<Esc> ", kExitKeysUsedUp},  // only Enter closes the box
      {"cga", "", kExitKeysUsedUp},        {"cga", "x<Enter>", kExitErrorBox},
      {"mcga", "<Enter>", kExitErrorBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter + " " + c.keys);
    const TolvernRun run = RunTolvern({"--adapter", c.adapter, "--keys", c.keys}, cwd.path());
    EXPECT_EQ(run.exit_code, c.exit_code);
    const Screen s(run.dump);
    EXPECT_EQ(s.mode(), "mode 0x03 80x25");
    EXPECT_EQ(s.Find("Нужен адаптер VGA"_cp866, 7), 32);
    EXPECT_EQ(s.Find("Ошибка !"_cp866, 5), 37);
  }
}

// Measured on this build: start-up holds 2248 bytes of heap (the screen-state stack, the
// menus' item tables and the areas they save); the smallest window, the minimum length dialog,
// needs 416 bytes more for its saved background, the About box 1128. A heap of 2450 bytes
// therefore lets start-up through and refuses every window; 1000 bytes fail while the menus
// are built, and 0 leaves nothing for the state stack, whose failure comes before the VGA
// screen exists (the fatal message on the text screen).
TEST(TooSmallHeap, AWindowWithoutMemoryEndsTheProgramThroughTheErrorBox) {
  test_support::ScratchDir cwd("heap");
  struct Case {
    std::string heap;
    std::string keys;
    int exit_code;
    std::string mode;
    Text seen;  // somewhere on the screen
  };
  const Case cases[] = {
      {"2450", "", kExitKeysUsedUp, "mode 0x12 80x30", "Выход"_cp866},
      {"2450", kAbout, kExitKeysUsedUp, "mode 0x12 80x30", "( нет памяти под окно )"_cp866},
      {"2450", kAbout + "<Enter>", kExitErrorBox, "mode 0x12 80x30", "Не хватает памяти"_cp866},
      {"2450", kReportName + "<Enter>", kExitErrorBox, "mode 0x12 80x30",
       "Не хватает памяти"_cp866},
      {"2450", kFromFile + "<Enter>", kExitErrorBox, "mode 0x12 80x30", "Не хватает памяти"_cp866},
      {"2450", kRun + "<Enter>", kExitErrorBox, "mode 0x12 80x30", "Не хватает памяти"_cp866},
      {"2450", kMinLength + "<Enter>", kExitErrorBox, "mode 0x12 80x30", "Не хватает памяти"_cp866},
      {"1000", "", kExitKeysUsedUp, "mode 0x12 80x30", "( Нет памяти под окно меню )"_cp866},
      {"1000", "<Enter>", kExitErrorBox, "mode 0x12 80x30", "Не хватает памяти"_cp866},
      {"0", "", kExitKeysUsedUp, "mode 0x03 80x25",
       "Ошибка !!! Не хватает памяти под системный стек"_cp866},
      {"0", "x", kExitErrorBox, "mode 0x03 80x25", "Нажмите любую клавишу."_cp866},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--heap " + c.heap + " " + c.keys);
    const TolvernRun run = RunTolvern({"--heap", c.heap, "--keys", c.keys}, cwd.path());
    EXPECT_EQ(run.exit_code, c.exit_code);
    const Screen s(run.dump);
    EXPECT_EQ(s.mode(), c.mode);
    bool seen = false;
    for (int y = 1; y <= s.rows(); ++y) seen = seen || s.Find(c.seen, y) != 0;
    EXPECT_TRUE(seen) << U(c.seen);
  }
}

TEST(HostOptions, BadOnesEndWithCode2AndSayWhy) {
  test_support::ScratchDir cwd("options");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // in standard error
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--keys", "ab<Entr>"}, "--keys: byte 2 (key 3): unknown key name <Entr>"},
      {{"--keys", "<Enter><Right"}, "byte 7 (key 2): unclosed \"<\""},
      {{"--keys", "x€"}, "byte 1 (key 2): character U+20AC has no code page 866 code"},
      {{"--scale", "2"}, "--scale goes with --window"},
      {{"--mount", "D=" + (cwd.path() / "missing").string()}, "is not a directory"},
      {{"--mount", "1=/"}, "--mount: X=DIR with a drive letter A to Z"},
      {{"--memory-image", (cwd.path() / "missing.img").string()}, "cannot read the memory image"},
      {{"--keys-file", (cwd.path() / "missing.keys").string()}, "--keys-file: cannot read"},
      {{"--adapter", "svga"}, "--adapter: vga, mcga, ega, cga, mda or hercules"},
      {{"--heap", "700000"}, "--heap: a byte count 0 to 655360"},
      {{"--window"}, "give one of --terminal, --window and --headless"},  // after --headless
      {{"report.txt"}, "tolvern takes no operands"},
      {{"--screenshot", (cwd.path() / "missing" / "s.png").string()}, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const TolvernRun run = RunTolvern(c.args, cwd.path());
    EXPECT_EQ(run.exit_code, kExitBadOptions);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(run.dump_written);  // the program never ran, and left no file behind
  }
}

TEST(HostOptions, KeysFromAFileAreTypedLikeKeysGivenInline) {
  test_support::ScratchDir cwd("keysfile");
  const fs::path file = cwd.path() / "open-what.keys";
  // One key group a line; the line ends are not keys.
  test_support::WriteHostFile(file, "<Right><Right>\n<Enter>\n<Down><Enter>\n");
  const TolvernRun inline_keys =
      RunTolvern({"--keys", "<Right><Right><Enter><Down><Enter>"}, cwd.path());
  const TolvernRun from_file = RunTolvern({"--keys-file", file.string()}, cwd.path());
  EXPECT_EQ(from_file.exit_code, kExitKeysUsedUp);
  EXPECT_TRUE(from_file.dump == inline_keys.dump);
  EXPECT_EQ(Screen(from_file.dump).Code(14, 5), 0xFE);  // Кириллица toggled on

  // Several scripts are typed in the order given.
  test_support::WriteHostFile(file, "<Enter>");
  const TolvernRun both = RunTolvern({"--keys", "<End>", "--keys-file", file.string()}, cwd.path());
  EXPECT_EQ(both.exit_code, kExitDone);
  const TolvernRun reversed =
      RunTolvern({"--keys-file", file.string(), "--keys", "<End>"}, cwd.path());
  EXPECT_EQ(reversed.exit_code, kExitKeysUsedUp);  // the About box, closed by End
}

TEST(CtrlBreak, EndsTheProgramWith255WhereverItWaits) {
  test_support::ScratchDir cwd("break");
  const std::string scripts[] = {
      "<Ctrl-Break>",
      kWhat + "<Ctrl-Break>",
      kAbout + "<Ctrl-Break>",
      kMinLength + "+<Ctrl-Break>",
      kReportName + "abc<Ctrl-Break>",
      kFromMemory + "12<Ctrl-Break>",
      kFromFile + "<Ctrl-Break>",
      kRun + "<Ctrl-Break>",  // in the message box
      // Keys behind it are dropped with the keyboard buffer.
      "<Ctrl-Break><End><Enter>",
  };
  for (const std::string& keys : scripts) {
    SCOPED_TRACE(keys);
    const TolvernRun run = RunTolvern({"--keys", keys}, cwd.path());
    EXPECT_EQ(run.exit_code, kExitCtrlBreak);
  }
}

}  // namespace
}  // namespace program_test
