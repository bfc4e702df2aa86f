// `tolvern --window` broken off in the middle of a run that would never end by itself: Ctrl+C
// typed in the window, or the window closed, ends the program at once with 255.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/window/child_process.h"
#include "tests/window/x_server.h"

namespace {

namespace fs = std::filesystem;
using window_test::ChildProcess;
using window_test::XServer;
using namespace std::chrono_literals;

class TolvernWindowBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!x_.Start(reason)) GTEST_SKIP() << "no virtual X server for the window tests: " << reason;
    if (!window_test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    // The only file of drive C: is a link to an endless device.
    fs::create_symlink("/dev/zero", scratch_.path() / "zero");
  }

  // Starts the program on a run over that link, and waits until the run goes on.
  void StartRun() {
    ASSERT_TRUE(program_.Start(
        {TOLVERN_PATH, "--window", "--scale", "1", "--mount", "C=" + scratch_.path().string(),
         "--keys", "<Right><Enter><Enter><Enter><Esc><End><Left><Enter>"},
        window_test::WindowEnvironment(x_.DisplayVariable()), true));
    const std::optional<Window> window = x_.FindWindow("Tolvern", program_.pid(), 15s);
    ASSERT_TRUE(window.has_value()) << "no window titled Tolvern";
    window_ = *window;
    // The report is made as the run starts.
    const fs::path report = scratch_.path() / "TOLVERN.REP";
    for (int i = 0; i < 1000 && !fs::exists(report); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(report)) << "the run did not start";
    std::this_thread::sleep_for(100ms);
  }

  test_support::ScratchDir scratch_{"window-break"};
  XServer x_;
  ChildProcess program_;
  Window window_ = 0;
};

TEST_F(TolvernWindowBreak, CtrlCEndsARunWith255) {
  StartRun();
  // SDL may make the window anew as it sets up: type into the one there is now.
  if (const std::optional<Window> again = x_.FindWindow("Tolvern", program_.pid(), 1s))
    window_ = *again;
  x_.Focus(window_);
  ASSERT_EQ(window_test::RunToEnd({"xdotool", "key", "ctrl+c"}, {x_.DisplayVariable()}), 0);
  EXPECT_EQ(program_.Wait(10s), 255);
}

TEST_F(TolvernWindowBreak, ClosingTheWindowEndsARunWith255) {
  StartRun();
  if (const std::optional<Window> again = x_.FindWindow("Tolvern", program_.pid(), 1s))
    window_ = *again;
  x_.RequestClose(window_);
  EXPECT_EQ(program_.Wait(10s), 255);
}

// The X server going away ends the run in the program's own words, with the report it had
// begun written out and named, and 129 as a terminal's hang-up gives.
TEST_F(TolvernWindowBreak, LosingTheDisplayEndsWith129InTheProgramsWords) {
  const fs::path errors = scratch_.path() / "errors.txt";
  const std::string command =
      "exec '" TOLVERN_PATH "' --window --scale 1 --mount 'C=" + scratch_.path().string() +
      "' --keys '<Right><Enter><Enter><Enter><Esc><End><Left><Enter>' 2>'" + errors.string() + "'";
  ASSERT_TRUE(program_.Start({"/bin/sh", "-c", command},
                             window_test::WindowEnvironment(x_.DisplayVariable()), false));
  ASSERT_TRUE(x_.FindWindow("Tolvern", program_.pid(), 15s).has_value()) << "no window";
  const fs::path report = scratch_.path() / "TOLVERN.REP";
  for (int i = 0; i < 1000 && !fs::exists(report); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::exists(report)) << "the run did not start";
  const std::string display = x_.name();
  x_.Stop();
  EXPECT_EQ(program_.Wait(10s), 129);
  const std::string said = test_support::ReadHostFile(errors);
  EXPECT_EQ(said.rfind("tolvern: lost the display " + display + " (", 0), 0u) << said;
  EXPECT_NE(said.find("tolvern: wrote " + report.string() + " ("), std::string::npos) << said;
}

}  // namespace
