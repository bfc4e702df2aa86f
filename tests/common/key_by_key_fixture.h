// The program's screen as its start-up leaves it, for the interaction layer's dialogs: the VGA
// screen with the windows started, MainWindow in the house style, the background painted with
// an empty status line and C: on a scratch directory, errors recorded instead of shown. Keys
// come from a key script one at a time through the machine's keyboard; the screen is kept each
// time the program waits for the next key, so a test can look at every step of a dialog. The
// application's dialogs dress the screen with its own start-up instead (dialog_fixture.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/keyboard/key_script.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/screen_dump.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "tests/common/golden_files.h"
#include "tests/common/golden_screen.h"
#include "tests/common/host_files.h"
#include "tests/common/ui_test.h"
#include "tests/common/vga_fixture.h"
#include "tests/common/windows_fixture.h"

namespace dialog_test {

// The cells on the display at one moment.
struct Screen {
  platform::DisplaySnapshot cells;
  std::string dump;  // the screen dump of the same moment

  static Screen Now(platform::Machine& machine) {
    Screen s;
    s.cells = platform::TakeDisplaySnapshot(machine);
    s.dump = platform::RenderScreenDump(s.cells);
    return s;
  }
  const platform::DisplayCell& At(int x, int y) const { return cells.At(x - 1, y - 1); }
  // The characters of row y from column x1 to x2, UTF-8.
  std::string Row(int x1, int x2, int y) const {
    base::Text t;
    for (int x = x1; x <= x2; ++x) t.push_back(At(x, y).character);
    return test_support::U(t);
  }
  std::uint8_t Char(int x, int y) const { return At(x, y).character; }
  vantrel::ColorAttr Attr(int x, int y) const { return At(x, y).attribute; }
  std::uint8_t Flags(int x, int y) const { return At(x, y).lines; }
};

// Gives the keys of a script one by one, keeping the screen before each; when they are used
// up the machine ends the run (exit code 3), as a headless run does.
class KeyByKey : public platform::FrontEnd {
 public:
  explicit KeyByKey(platform::Machine& machine) : machine_(machine) {}

  void Load(std::vector<platform::KeyStroke> keys) {
    keys_ = std::move(keys);
    next_ = 0;
    waits_.clear();
  }
  bool PollKey(platform::KeyStroke&) override { return false; }
  bool WaitKey(platform::KeyStroke& key) override {
    waits_.push_back(Screen::Now(machine_));
    if (next_ == keys_.size()) return false;
    key = keys_[next_++];
    return true;
  }
  void PassTime(platform::Clock& clock, std::uint32_t ms) override { clock.Delay(ms); }

  // waits()[k]: the screen when the program waited for key k + 1 of the script.
  const std::vector<Screen>& waits() const { return waits_; }
  std::size_t used() const { return next_; }

 private:
  platform::Machine& machine_;
  std::vector<platform::KeyStroke> keys_;
  std::size_t next_ = 0;
  std::vector<Screen> waits_;
};

class KeyByKeyScreen : public vga_test::VgaScreen {
 protected:
  // A layer above passes the units of its own layers.
  explicit KeyByKeyScreen(std::span<const vantrel::Unit> units = test_support::UiLayerUnits())
      : VgaScreen(units) {}

  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    platform::MachineConfig config;
    config.mounts = {{'C', dir_}};
    config.start_dir = dir_;
    Start(config);
    vantrel::InitWindows();
    vantrel::SetErrorBox(false);
    DressTheScreen();
    ASSERT_FALSE(vantrel::ErrorPending());
    typist_.emplace(*machine_);
    machine_->SetFrontEnd(&*typist_);
  }
  void TearDown() override {
    EXPECT_FALSE(vantrel::ErrorPending())
        << vantrel::ErrorRegistry.LastErrorClass << " "
        << test_support::U(vantrel::ErrorRegistry.LastErrorMessage);
    machine_->SetFrontEnd(nullptr);
  }

  // Runs `command` on the keys of `script`; its exit code: 0 when it returned, 3 when it was
  // still waiting for a key after the last.
  int Run(const std::function<void()>& command, std::string_view script) {
    const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script);
    EXPECT_FALSE(parsed.error) << parsed.error->Describe();
    typist_->Load(parsed.keys);
    return ExitCodeOf(command);
  }

  const std::vector<Screen>& Waits() const { return typist_->waits(); }
  // The screen when the program waited for the last time.
  const Screen& LastWait() const {
    EXPECT_FALSE(Waits().empty());
    return Waits().back();
  }
  Screen Current() { return Screen::Now(*machine_); }

  // The dump against tests/<folder>/golden/<name>.txt.
  static ::testing::AssertionResult MatchesGolden(const std::string& folder,
                                                  const std::string& name,
                                                  const std::string& dump) {
    const std::filesystem::path dir = test_support::SourcePath("tests/" + folder + "/golden");
    if (test_support::UpdatingGolden()) std::filesystem::create_directories(dir);
    return test_support::MatchesGoldenText(dir / (name + ".txt"), dump);
  }

  // The house style of MainWindow, the background and the status line with nothing chosen, as
  // the application's start-up draws them.
  virtual void DressTheScreen() {
    window_test::SetHouseStyle();
    golden::PaintBackground();
    vantrel::PushScreenState();
    vantrel::SetAbsolute(true);
    vantrel::Center(base::Text{}, kStatusRow, window_test::kHouseAttr, 1);
    vantrel::PopScreenState();
  }
  static constexpr std::uint8_t kStatusRow = 30;

  test_support::ScratchDir scratch_{"dialogs"};
  std::filesystem::path dir_ = scratch_.path();
  std::optional<KeyByKey> typist_;
};

}  // namespace dialog_test
