// The window front end on a virtual X server: the demo program in a window, keys sent through
// X, and the window's pixels compared with the picture the same machine state renders to.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/video/screen_image.h"
#include "platform/video/screenshot.h"
#include "tests/common/golden_files.h"
#include "tests/window/child_process.h"
#include "tests/window/demo_scene.h"
#include "tests/window/screen_images.h"
#include "tests/window/x_server.h"

namespace {

using platform::KeyStroke;
using platform::Rgb;
using platform::ScreenImage;
using window_demo::Scene;
using window_test::ChildProcess;
using window_test::Placed;
using window_test::Scaled;
using window_test::XServer;
using namespace std::chrono_literals;

// What the window must show for a scene: the image of a machine that drew it.
ScreenImage Rendered(const Scene& scene) {
  platform::MachineConfig config = window_demo::DemoConfig();
  // The only setting that differs from the demo's own machine.
  config.virtual_clock = true;
  platform::Machine machine(config);
  // DrawScene is given no machine; the scope makes this one the target of its drawing.
  platform::MachineScope scope(machine);
  window_demo::DrawScene(scene);
  return platform::RenderScreenImage(machine);
}

// Must match the format of the demo's "key" lines, since Send compares the text: Esc gives "1B 01
// 0".
std::string Show(const KeyStroke& key) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %d", key.character, key.scan, key.ctrl_break ? 1 : 0);
  return text;
}

// Keeps a copy of the demo's state in step with the real one. Send types keys, checks the lines
// the demo prints and applies the same keys to scene_; Rendered(scene_) is then the picture
// ExpectShown looks for in the window.
class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!x_.Start(reason)) GTEST_SKIP() << "no virtual X server for the window tests: " << reason;
    if (!window_test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    // These are the letters the tests type, and a new one needs its pair here. The keys are added
    // before the demo starts, so that the keyboard map does not change while its window reads
    // keys.
    ASSERT_TRUE(x_.AddKeys({{XK_Cyrillic_a, XK_Cyrillic_A},
                            {XK_Cyrillic_de, XK_Cyrillic_DE},
                            {XK_Cyrillic_zhe, XK_Cyrillic_ZHE},
                            {XK_Cyrillic_ka, XK_Cyrillic_KA},
                            {XK_Cyrillic_el, XK_Cyrillic_EL},
                            {XK_Cyrillic_em, XK_Cyrillic_EM},
                            {XK_Cyrillic_o, XK_Cyrillic_O},
                            {XK_Cyrillic_io, XK_Cyrillic_IO}}));
  }

  // Starts the demo in its window at that scale (0: its default).
  void StartDemo(int scale) {
    std::vector<std::string> argv = {WINDOW_DEMO_PATH};
    if (scale != 0) argv.insert(argv.end(), {"--scale", std::to_string(scale)});
    demo_ = std::make_unique<ChildProcess>();
    // A test may start the demo more than once, and each new process begins with a fresh scene.
    scene_ = Scene{};
    ASSERT_TRUE(demo_->Start(argv, window_test::WindowEnvironment(x_.DisplayVariable())));
    // The demo prints this after opening its window and drawing the scene, so from here on it is
    // ready for keys.
    ASSERT_EQ(demo_->ReadLine(15s), "wait 0") << "the demo did not come up";
    const std::optional<Window> window = x_.FindWindow("Tolvern", demo_->pid(), 10s);
    ASSERT_TRUE(window.has_value()) << "no window titled Tolvern";
    window_ = *window;
    x_.Focus(window_);
  }

  // xdotool with its arguments, on the test's display.
  void XdoTool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(window_test::RunToEnd(args, {x_.DisplayVariable()}), 0) << args[1] << " failed";
  }

  // Sends keys with xdotool ("key" names or "type" text) and checks that the demo read
  // exactly `expected`, applying them to the scene.
  void Send(const std::vector<std::string>& xdotool_args, const std::vector<KeyStroke>& expected) {
    // All keys are sent at once; the demo's answers are then read one by one in the order typed.
    XdoTool(xdotool_args);
    for (const KeyStroke& key : expected) {
      std::optional<std::string> line = demo_->ReadLine(10s);
      ASSERT_TRUE(line.has_value()) << "the demo read no key " << Show(key);
      ASSERT_EQ(*line, "key " + Show(key)) << "after " << xdotool_args.back();
      window_demo::ApplyKey(scene_, key);
      // The demo returns on these keys without printing another "wait", so reading on would only
      // run into the end of its output.
      if (key.ctrl_break || key.character == 0x1B) continue;  // the demo has ended
      // This line comes after the demo has redrawn its scene, so a picture checked next belongs to
      // the keys sent so far.
      ASSERT_EQ(demo_->ReadLine(10s), "wait " + std::to_string(scene_.keys));
    }
  }

  // The window shows this picture (it may take a moment to come).
  void ExpectShown(const ScreenImage& want, const char* what) {
    ScreenImage got;
    const auto until = std::chrono::steady_clock::now() + 5s;
    // Drawing in the machine and presenting in the window are separate steps, so the first
    // captures may still show the old picture. The last capture is the one reported on failure.
    do {
      got = x_.Capture(window_);
      if (test_support::PictureDifference(got, want).empty()) return;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    ADD_FAILURE() << what << ": " << test_support::PictureDifference(got, want);
  }

  XServer x_;
  // Declared after the server, so the demo is gone before the display it draws on.
  std::unique_ptr<ChildProcess> demo_;
  Window window_ = 0;
  Scene scene_;
};

// Keys without a character have 0 there and are told apart by their scan code.
const KeyStroke kUp{0, 0x48}, kRight{0, 0x4D}, kTab{'\t', 0x0F}, kEsc{0x1B, 0x01};

TEST_F(WindowOnX, ShowsTheDisplayPixelForPixelAtScaleOne) {
  StartDemo(1);
  ExpectShown(Rendered(scene_), "at start");
  Send({"key", "Up", "Right", "Right"}, {kUp, kRight, kRight});
  // Cyrillic comes as code page 866 bytes with the scan codes of the Russian layout: ж is A6 on
  // key 27. AddKeys puts the letters on whichever X key codes are free, so the scan code cannot
  // follow from the X key.
  Send({"type", "Hi жЁ"}, {{'H', 0x23}, {'i', 0x17}, {' ', 0x39}, {0xA6, 0x27}, {0xF0, 0x29}});
  // Both Enter keys must read alike, as 0D 1C. Escape comes last because it ends the demo.
  Send({"key", "ctrl+y", "KP_Enter", "Return", "F1", "F10", "BackSpace", "Home", "End", "Prior",
        "Next", "Insert", "Delete", "Escape"},
       {{0x19, 0x15},
        {0x0D, 0x1C},
        {0x0D, 0x1C},
        {0, 0x3B},
        {0, 0x44},
        {0x08, 0x0E},
        {0, 0x47},
        {0, 0x4F},
        {0, 0x49},
        {0, 0x51},
        {0, 0x52},
        {0, 0x53},
        kEsc});
  EXPECT_EQ(demo_->Wait(10s), 0);
}

TEST_F(WindowOnX, ShowsTextModesWithTheProgramsFontAndTheWindowFollows) {
  StartDemo(1);
  Send({"key", "Tab"}, {kTab});
  // Text mode is 80 lines shorter than mode 12h, and Capture takes the window's whole area, so the
  // window itself must have shrunk to match.
  ExpectShown(Rendered(scene_), "text mode 3, 640x400");
  Send({"type", "Дом, ёлка!"}, {{0x84, 0x26},
                                {0xAE, 0x24},
                                {0xAC, 0x2F},
                                {',', 0x33},
                                {' ', 0x39},
                                {0xF1, 0x29},
                                {0xAB, 0x25},
                                {0xAA, 0x13},
                                {0xA0, 0x21},
                                {'!', 0x02}});
  ExpectShown(Rendered(scene_), "Cyrillic typed in text mode");
  Send({"key", "Tab"}, {kTab});
  ExpectShown(Rendered(scene_), "back in mode 12h");
}

TEST_F(WindowOnX, ScaleTwoShowsEachPixelAsTwoByTwo) {
  StartDemo(2);
  ExpectShown(Scaled(Rendered(scene_), 2), "at start");
  Send({"key", "Up", "Up", "Right"}, {kUp, kUp, kRight});
  Send({"type", "x2"}, {{'x', 0x2D}, {'2', 0x03}});
  ExpectShown(Scaled(Rendered(scene_), 2), "after keys");
  Send({"key", "Tab"}, {kTab});
  ExpectShown(Scaled(Rendered(scene_), 2), "text mode keeps the scale");
}

TEST_F(WindowOnX, DefaultScaleIsTwoWhereItFits) {
  StartDemo(0);
  // 1600 / 640 and 1200 / 480 both give 2 as whole numbers.
  ExpectShown(Scaled(Rendered(scene_), 2), "on a 1600x1200 desktop");
}

TEST_F(WindowOnX, AResizedWindowKeepsAnIntegerScaleInABorder) {
  StartDemo(1);
  ExpectShown(Rendered(scene_), "at start");
  // XGetImage fails for a window that is partly off the screen, and at 1400x1100 only 200 columns
  // and 100 rows are to spare.
  XdoTool({"windowmove", std::to_string(window_), "0", "0"});  // all of it on the screen
  XdoTool({"windowsize", std::to_string(window_), "1400", "1100"});
  // Scale 2 gives 1280x960, which leaves borders of (1400 - 1280) / 2 = 60 and (1100 - 960) / 2 =
  // 70.
  ExpectShown(Placed(Rendered(scene_), 2, 1400, 1100, 60, 70), "1400x1100 holds scale 2");
  XdoTool({"windowsize", std::to_string(window_), "1000", "700"});
  // 1000 / 640 is only 1, so the borders are (1000 - 640) / 2 = 180 and (700 - 480) / 2 = 110.
  ExpectShown(Placed(Rendered(scene_), 1, 1000, 700, 180, 110), "1000x700 holds scale 1");
  XdoTool({"windowsize", std::to_string(window_), "1400", "1100"});
  ExpectShown(Placed(Rendered(scene_), 2, 1400, 1100, 60, 70), "larger again");
  // A new mode sizes the window to its picture at the scale it had.
  Send({"key", "Tab"}, {kTab});
  // The picture is expected without a border, so the window must have gone from 1400x1100 to
  // 1280x800.
  ExpectShown(Scaled(Rendered(scene_), 2), "text mode at scale 2");
}

// A long run reads no key: the display is still presented now and then.
TEST_F(WindowOnX, ALongRunIsShownWhileItDraws) {
  StartDemo(1);
  // Counts the bar's filled cells by the pixel in the middle of each 8x16 cell: the first, at
  // column 15 and row 27, is looked up at (124, 440). A failed capture has width 0 and counts as
  // none, without reading its pixels.
  const auto filled = [](const ScreenImage& image) {
    int cells = 0;
    for (int k = 0; k < window_demo::kProgressSteps; ++k)
      if (image.width == 640 &&
          image.At((15 + k) * 8 + 4, 27 * 16 + 8) == platform::kDefaultPalette[10])
        ++cells;
    return cells;
  };
  // Not through Send, which would wait for the demo's next "wait" line and so miss the bar
  // growing.
  XdoTool({"key", "F2"});
  std::set<int> seen;
  const auto until = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < until) {
    const int cells = filled(x_.Capture(window_));
    if (cells == window_demo::kProgressSteps) break;
    // Only partly filled bars count, and the set keeps each stage once: captures of 5, 5, 12 and
    // 20 cells make three stages.
    if (cells > 0) seen.insert(cells);
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_GE(seen.size(), 3u) << "the bar was seen at so few stages while it grew";
  ASSERT_EQ(demo_->ReadLine(10s), "key 00 3C 0");
  // Brings scene_ up to date by hand, as Send would have done, so that the expected picture has
  // the full bar.
  window_demo::ApplyKey(scene_, {0, 0x3C});
  ASSERT_EQ(demo_->ReadLine(10s), "wait 1");
  ExpectShown(Rendered(scene_), "the bar filled");
}

TEST_F(WindowOnX, ClosingTheWindowIsACtrlBreak) {
  StartDemo(1);
  x_.RequestClose(window_);
  // No key was pressed, so character and scan code are both 0 and only the break flag is set.
  EXPECT_EQ(demo_->ReadLine(10s), "key 00 00 1");
  EXPECT_EQ(demo_->Wait(10s), 255);
}

TEST_F(WindowOnX, CtrlCAndCtrlBreakAreCtrlBreaks) {
  for (const char* keys : {"ctrl+c", "ctrl+Pause"}) {
    // Each combination ends the demo, so each needs a new process and window.
    StartDemo(1);
    XdoTool({"key", keys});
    EXPECT_EQ(demo_->ReadLine(10s), "key 00 00 1") << keys;
    EXPECT_EQ(demo_->Wait(10s), 255) << keys;
  }
}

}  // namespace
