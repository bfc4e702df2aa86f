// What a headless run says at its end with --summary: each report the session wrote, its host
// path, its size and its runs, one line each on standard error, whichever way the program
// ended; and without the option, nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

namespace program_test {
namespace {

class SessionSummary : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    // Text at 1000:0000 for a run over segments 1000-1FFF: three runs of Latin and space.
    std::string image(1 << 20, '\0');
    const std::string text = "Hello world, some text\r\nmore words here\n";
    image.replace(0x10000, text.size(), text);
    ASSERT_TRUE(test_support::WriteHostFile(image_, image));
  }

  // The run over the memory image's text, from the menu bar.
  static std::string RunOverMemory() { return kFromMemory + "10001FFF<Enter><Esc>" + kRun; }

  // "tolvern: wrote C:\NAME (76 bytes, 3 runs)" for a report of the run above in C:\.
  std::string Said(const std::string& name) const {
    return "tolvern: wrote " + (fs::canonical(c_) / name).string() + " (76 bytes, 3 runs)\n";
  }

  fs::path image_ = scratch_.path() / "memory.img";
};

TEST_F(SessionSummary, NamesTheReportWhicheverWayTheProgramEnds) {
  struct Case {
    std::string what, keys;
    std::vector<std::string> args;
    int exit_code;
  };
  const Case cases[] = {
      {"Выход", RunOverMemory() + kExit, {}, kExitDone},
      {"the keys used up", RunOverMemory(), {}, kExitKeysUsedUp},
      {"Ctrl-Break", RunOverMemory() + "<Ctrl-Break>", {}, kExitCtrlBreak},
      // Memory enough for the run, not for the chooser's window.
      {"the error box", RunOverMemory() + kFromFile + "<Enter>", {"--heap", "3500"}, kExitErrorBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool summary : {true, false}) {
      std::vector<std::string> args = {"--memory-image", image_.string()};
      args.insert(args.end(), c.args.begin(), c.args.end());
      if (summary) args.push_back("--summary");
      fs::remove(c_ / "TOLVERN.REP");
      const TolvernRun run = Run(c.keys, args);
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(Get("TOLVERN.REP").size(), 76u);
      EXPECT_EQ(run.errors, summary ? Said("TOLVERN.REP") : "");
    }
  }
}

TEST_F(SessionSummary, NamesEachReportOnceInTheOrderFirstWritten) {
  const auto name = [](const std::string& typed) {
    return kReportName + "<Ctrl-Y>" + typed + "<Enter>";
  };
  const TolvernRun run = Run(RunOverMemory() + name("second.rep") + kRun + name("TOLVERN.REP") +
                                 kRun + name("NUL") + kRun + kExit,
                             {"--memory-image", image_.string(), "--summary"});
  EXPECT_EQ(run.exit_code, kExitDone);
  EXPECT_EQ(run.errors,
            Said("TOLVERN.REP") + Said("SECOND.REP") + "tolvern: wrote NUL (a DOS device)\n");
}

}  // namespace
}  // namespace program_test
