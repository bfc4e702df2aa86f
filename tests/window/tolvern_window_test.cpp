// `tolvern --window` on a virtual X server: keys typed with xdotool, and the window's pixels held
// against the headless --screenshot of the same keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/screen_image.h"
#include "platform/video/screenshot.h"
#include "tests/common/golden_files.h"
#include "tests/common/host_files.h"
#include "tests/window/child_process.h"
#include "tests/window/screen_images.h"
#include "tests/window/x_server.h"

namespace {

using platform::ScreenImage;
using window_test::ChildProcess;
using window_test::XServer;
using namespace std::chrono_literals;

class TolvernWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!x_.Start(reason)) GTEST_SKIP() << "no virtual X server for the window tests: " << reason;
    if (!window_test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
  }

  // The headless run's picture after the keys of the script.
  ScreenImage Headless(const std::string& keys) {
    const std::filesystem::path png = scratch_.path() / "headless.png";
    const int code = window_test::RunToEnd({TOLVERN_PATH, "--headless", "--mount", Drive(),
                                            "--keys", keys, "--screenshot", png.string()},
                                           {});
    EXPECT_EQ(code, 3) << "the headless run should stop waiting for a key";
    ScreenImage image;
    EXPECT_TRUE(platform::ReadPng(png, image));
    return image;
  }

  // Drive C: of both runs, so that the chooser lists the same files.
  std::string Drive() {
    if (!std::filesystem::exists(scratch_.path() / "drive")) {
      std::filesystem::create_directories(scratch_.path() / "drive" / "docs");
      test_support::WriteHostFile(scratch_.path() / "drive" / "notes.txt", "Важные заметки\n");
      test_support::WriteHostFile(scratch_.path() / "drive" / "data.bin", "\x01\x02words");
    }
    return "C=" + (scratch_.path() / "drive").string();
  }

  void Start(int scale) {
    program_ = std::make_unique<ChildProcess>();
    ASSERT_TRUE(program_->Start(
        {TOLVERN_PATH, "--window", "--scale", std::to_string(scale), "--mount", Drive()},
        window_test::WindowEnvironment(x_.DisplayVariable()), true));
    const std::optional<Window> window = x_.FindWindow("Tolvern", program_->pid(), 15s);
    ASSERT_TRUE(window.has_value()) << "no window titled Tolvern";
    window_ = *window;
    x_.Focus(window_);
  }

  void Keys(std::vector<std::string> names) {
    // The focus given when the window was first found may have come before X showed it.
    x_.Focus(window_);
    names.insert(names.begin(), {"xdotool", "key", "--delay", "30"});
    ASSERT_EQ(window_test::RunToEnd(names, {x_.DisplayVariable()}), 0);
  }

  // The window shows this picture (it may take a moment to come).
  void ExpectShown(const ScreenImage& want, const std::string& what) {
    ScreenImage got;
    const auto until = std::chrono::steady_clock::now() + 10s;
    do {
      got = x_.Capture(window_);
      // SDL may make the window anew when it sets up its renderer: look for it again.
      if (got.width == 0) {
        if (const std::optional<Window> again = x_.FindWindow("Tolvern", program_->pid(), 1s))
          window_ = *again;
        continue;
      }
      if (test_support::PictureDifference(got, want).empty()) return;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    ADD_FAILURE() << what << ": " << test_support::PictureDifference(got, want);
  }

  test_support::ScratchDir scratch_{"window"};
  XServer x_;
  std::unique_ptr<ChildProcess> program_;
  Window window_ = 0;
};

TEST_F(TolvernWindow, ShowsWhatTheHeadlessScreenshotShowsAtScalesOneAndTwo) {
  struct Step {
    std::vector<std::string> xdotool;  // typed in the window
    std::string script;                // the same keys from the start, for the headless run
  };
  const Step steps[] = {
      {{}, ""},
      {{"Right", "Right", "Return"}, "<Right><Right><Enter>"},     // the "Что" menu
      {{"Down", "Return"}, "<Right><Right><Enter><Down><Enter>"},  // Кириллица ticked
      {{"Escape", "Left", "Return", "Return"},                     // the file chooser
       "<Right><Right><Enter><Down><Enter><Esc><Left><Enter><Enter>"},
  };
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Start(scale);
    for (const Step& step : steps) {
      if (!step.xdotool.empty()) Keys(step.xdotool);
      ExpectShown(window_test::Scaled(Headless(step.script), scale), "after " + step.script);
      // The README's picture of the window: as X shows it, with the "Что" menu open.
      if (scale == 1 && step.script == "<Right><Right><Enter>") {
        EXPECT_TRUE(test_support::MatchesGoldenPicture(
            test_support::DocsImage("tolvern-window.png"), x_.Capture(window_)));
      }
    }
    // Out of the chooser and the pull-down, then " Выход ".
    Keys({"Escape", "Escape", "End", "Return"});
    EXPECT_EQ(program_->Wait(10s), 0);
  }
}

TEST_F(TolvernWindow, ClosingTheWindowEndsTheProgramAsCtrlBreakDoes) {
  Start(1);
  ExpectShown(Headless(""), "at start");
  x_.RequestClose(window_);
  EXPECT_EQ(program_->Wait(10s), 255);
}

// A machine without a sound card: the speaker is silent and nothing is said of it, neither by
// the program nor by the libraries below it.
TEST_F(TolvernWindow, SaysNothingOnStandardErrorWithoutASoundCard) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
  program_ = std::make_unique<ChildProcess>();
  // Standard error joins standard output, which the test reads.
  // The host's own audio set-up, not the tests' silent driver.
  ASSERT_TRUE(program_->Start(
      {"sh", "-c", "exec \"$0\" --window --scale 1 --mount \"$1\" 2>&1", TOLVERN_PATH, Drive()},
      {x_.DisplayVariable(), "SDL_AUDIODRIVER"}));
  const std::optional<Window> window = x_.FindWindow("Tolvern", program_->pid(), 15s);
  ASSERT_TRUE(window.has_value()) << "no window titled Tolvern";
  window_ = *window;
  ExpectShown(Headless(""), "at start");
  x_.RequestClose(window_);
  std::string said;
  while (const std::optional<std::string> line = program_->ReadLine(10s)) said += *line + "\n";
  EXPECT_EQ(program_->Wait(10s), 255);
  EXPECT_EQ(said, "");
}

// With --verbose, and only then, the window says once that it has no audio output, with SDL's
// reason; with an output it says nothing either way.
TEST_F(TolvernWindow, VerboseSaysOnceWhyThereIsNoSound) {
  struct Case {
    std::string what;
    std::string audio;  // the SDL_AUDIODRIVER setting; without '=' the host's own set-up
    bool verbose;
    std::string said;  // the start of all it says, one line; "" for nothing
  };
  const std::string silent = "tolvern: no audio output, the speaker stays silent: ";
  std::vector<Case> cases = {
      {"no such driver", "SDL_AUDIODRIVER=no-such-driver", true, silent},
      {"no such driver, not verbose", "SDL_AUDIODRIVER=no-such-driver", false, ""},
      {"an output", "SDL_AUDIODRIVER=dummy", true, ""},
  };
  if (!std::filesystem::exists("/dev/snd"))
    cases.push_back({"no sound card", "SDL_AUDIODRIVER", true, silent});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program_ = std::make_unique<ChildProcess>();
    // Standard error joins standard output, which the test reads.
    ASSERT_TRUE(
        program_->Start({"sh", "-c", "exec \"$0\" --window --scale 1 --mount \"$1\" $2 2>&1",
                         TOLVERN_PATH, Drive(), c.verbose ? "--verbose" : ""},
                        {x_.DisplayVariable(), c.audio}));
    const std::optional<Window> window = x_.FindWindow("Tolvern", program_->pid(), 15s);
    ASSERT_TRUE(window.has_value()) << "no window titled Tolvern";
    window_ = *window;
    ExpectShown(Headless(""), "at start");
    x_.RequestClose(window_);
    std::vector<std::string> lines;
    while (const std::optional<std::string> line = program_->ReadLine(10s)) lines.push_back(*line);
    EXPECT_EQ(program_->Wait(10s), 255);
    if (c.said.empty()) {
      EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].rfind(c.said, 0), 0u) << lines[0];
      EXPECT_GT(lines[0].size(), c.said.size()) << "the reason";
    }
  }
}

// Without a display the launcher says so and names the other front ends, exit 2.
TEST(TolvernWithoutDisplay, RefusesTheWindowWithExitCode2) {
  EXPECT_EQ(window_test::RunToEnd({TOLVERN_PATH, "--window"}, {"DISPLAY=", "WAYLAND_DISPLAY="}), 2);
}

}  // namespace
