// The window front end in the test's own process: opening it with and without a display, and
// how often it presents.
#include "platform/window/window_front_end.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "tests/common/host_files.h"
#include "tests/window/child_process.h"
#include "tests/window/demo_scene.h"
#include "tests/window/x_server.h"

namespace {

using platform::WindowFrontEnd;
using namespace std::chrono_literals;

TEST(WindowFrontEnd, WithoutADisplayOpenSaysWhy) {
  test_support::ScratchDir runtime("window-runtime");  // no Wayland socket in it
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  // Unsetting WAYLAND_DISPLAY is not enough: a Wayland client then tries the default socket name
  // in this directory, which would find the desktop of whoever runs the tests.
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  platform::Machine machine;
  platform::FrontEnd* headless = &machine.front_end();
  std::string error;
  EXPECT_EQ(WindowFrontEnd::Open(machine, 0, error), nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  // A failed Open must leave the machine with the front end it had.
  EXPECT_EQ(&machine.front_end(), headless);
}

// Runs the window inside the test process, so a test can read its counters and call it directly.
// The window is a local of each test and therefore goes before the machine and the X server it
// uses.
class WindowInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!x_.Start(reason)) GTEST_SKIP() << "no virtual X server for the window tests: " << reason;
    // SDL reads the environment of this very process, so the variables are set here and not handed
    // to a child. Each is split at its first '=': "SDL_AUDIODRIVER=dummy" gives the name and
    // "dummy".
    for (const std::string& variable : window_test::WindowEnvironment(x_.DisplayVariable())) {
      const std::size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
  }

  // Members are destroyed in reverse order: the scope before the machine it refers to, and the
  // server last.
  window_test::XServer x_;
  platform::Machine machine_{window_demo::DemoConfig()};
  platform::MachineScope scope_{machine_};
};

TEST_F(WindowInProcess, SitsInFrontOfTheMachineWhileItLives) {
  platform::FrontEnd* headless = &machine_.front_end();
  {
    std::string error;
    // A scale asked for is kept even where it does not fit: 3 x 640 = 1920 is wider than the 1600
    // pixels of the virtual screen.
    const auto window = WindowFrontEnd::Open(machine_, 3, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(&machine_.front_end(), window.get());
    EXPECT_EQ(window->view().scale, 3);
    // The dummy audio driver opens without any hardware, so sound counts as present.
    EXPECT_TRUE(window->has_sound());
    EXPECT_TRUE(x_.FindWindow("Tolvern", getpid(), 5s).has_value());
  }
  EXPECT_EQ(&machine_.front_end(), headless);
}

// Drawing that never comes to rest: each presentation has something new to show.
void DrawSomething(int i) {
  // Write mode 2 with a full bit mask: the low four bits of the byte written become the colour of
  // all eight pixels at that address.
  platform::VgaGraphicsRegister(5, 2);
  platform::VgaGraphicsRegister(8, 0xFF);
  // 38400 is 640 x 480 / 8, the bytes of one plane. The colour moves on every 997 writes, so a
  // second pass differs from the first: offset 1 gets colour 0 at i = 1 and colour 6 at i = 38401.
  platform::VgaWriteByte(static_cast<std::uint16_t>(i % 38400),
                         static_cast<std::uint8_t>(i / 997 % 16));
}

TEST_F(WindowInProcess, IdlePresentsAtMostSixtyTimesASecond) {
  std::string error;
  const auto window = WindowFrontEnd::Open(machine_, 1, error);
  ASSERT_NE(window, nullptr) << error;
  platform::BiosSetVideoMode(0x12);
  const int before = window->frames_presented();
  const auto start = std::chrono::steady_clock::now();
  int calls = 0;
  while (std::chrono::steady_clock::now() - start < 500ms) DrawSomething(++calls);  // Idle each
  const int frames = window->frames_presented() - before;
  // Sixty a second makes 30 in half a second; two more are allowed for the edges of the interval.
  EXPECT_LE(frames, 32) << "in half a second";
  EXPECT_GE(frames, 1) << "in half a second, over " << calls << " calls";

  // A picture that stays the same is not shown again.
  window->Present();
  const int settled = window->frames_presented();
  // Each pause of 20 ms is longer than a sixtieth of a second, about 16.7 ms, so the rate limit
  // cannot be what keeps the count still.
  for (int k = 0; k < 5; ++k) {
    window->PassTime(machine_.clock(), 20);
    window->Idle();
  }
  EXPECT_EQ(window->frames_presented(), settled);
}

TEST_F(WindowInProcess, PassTimeSleepsAndShowsTheDisplayMeanwhile) {
  std::string error;
  const auto window = WindowFrontEnd::Open(machine_, 1, error);
  ASSERT_NE(window, nullptr) << error;
  platform::BiosSetVideoMode(0x12);
  // Brings the window up to date first, so that a later frame can only come from the byte written
  // next.
  window->Present();
  platform::VgaWriteByte(0, 0xFF);  // a change nothing has shown yet
  const int before = window->frames_presented();
  const auto start = std::chrono::steady_clock::now();
  platform::DelayMs(120);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
  EXPECT_GE(window->frames_presented(), before + 1);
  // A pause of 0 returns at once: a hundred of them sleep no frame time between them.
  const auto zero = std::chrono::steady_clock::now();
  // If each waited for even one frame, the hundred would take over a second and a half.
  for (int k = 0; k < 100; ++k) platform::DelayMs(0);
  EXPECT_LT(std::chrono::steady_clock::now() - zero, 100ms);
}

// A key read without waiting: what the program does while it works.
TEST_F(WindowInProcess, PollKeyTakesTypedKeysWithoutWaitingAndThenTheClose) {
  if (!window_test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
  std::string error;
  const auto window = WindowFrontEnd::Open(machine_, 1, error);
  ASSERT_NE(window, nullptr) << error;
  const std::optional<Window> shown = x_.FindWindow("Tolvern", getpid(), 5s);
  ASSERT_TRUE(shown.has_value());
  // Only Xvfb is started, with no window manager to give the window the keyboard focus.
  x_.Focus(*shown);
  platform::KeyStroke key;
  EXPECT_FALSE(window->PollKey(key));
  ASSERT_EQ(window_test::RunToEnd({"xdotool", "key", "a", "Down"}, {x_.DisplayVariable()}), 0);
  std::vector<platform::KeyStroke> keys;
  // xdotool ending does not mean the window has its events yet, so the polling goes on until both
  // keys have come or five seconds are over.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (keys.size() < 2 && std::chrono::steady_clock::now() < until)
    if (window->PollKey(key)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<platform::KeyStroke>{{'a', 0x1E}, {0, 0x50}}));
  // The key releases must not have left strokes of their own.
  EXPECT_FALSE(window->PollKey(key));

  x_.RequestClose(*shown);
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < until + 5s) closed = window->PollKey(key);
  // The close arrives through PollKey as a key that was read, marked as a Ctrl-Break.
  EXPECT_TRUE(closed && key.ctrl_break);
  EXPECT_TRUE(window->closed());
  EXPECT_TRUE(window->WaitKey(key) && key.ctrl_break) << "every read after is a Ctrl-Break";
}

}  // namespace
