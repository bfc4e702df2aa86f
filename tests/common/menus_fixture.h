// The VGA screen with windows and menus started, MainWindow and MainMenu in the application's
// house style and errors recorded; menus run on keys typed on the machine, and every key read
// can first take a look at the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/video/screen_charset.h"
#include "screen/lines.h"
#include "screen/windows.h"
#include "tests/common/ui_test.h"
#include "tests/common/windows_fixture.h"
#include "ui/keyboard.h"
#include "ui/menu_loop.h"
#include "ui/menus.h"

namespace menu_test {

inline constexpr vantrel::ColorAttr kSelected = 31;   // white on blue
inline constexpr vantrel::ColorAttr kNormal = 112;    // black on light grey
inline constexpr vantrel::ColorAttr kDisabled = 120;  // dark grey on light grey
inline const base::Text kMenuMark = base::Text{} + 0x7F + 0x07;

// What the application sets on MainMenu before it builds the pull-downs: the window style with
// SaveMode 2 and the arrow mark, pull-down orientation, its colours and Esc closing.
inline void StyleMainMenu() {
  vantrel::Menu& main = vantrel::Menus.MainMenu;
  vantrel::InitMenu(main);
  vantrel::SetWindowTitle(base::Text{}, kMenuMark, 0, window_test::kHouseTitleAttr, main.Win);
  main.Orientation = 1;
  vantrel::SetMenuColors(main, kSelected, kNormal, kDisabled);
  main.EscCloses = 1;
  vantrel::SetWindow(vantrel::FrameDouble, ' ', window_test::kHouseAttr, vantrel::kLeaveArea,
                     vantrel::kDropShadow, 0, window_test::kHouseAttr, main.Win);
}

class MenuScreen : public window_test::WindowScreen {
 protected:
  // A layer above passes the units of its own layers.
  explicit MenuScreen(std::span<const vantrel::Unit> units = test_support::UiLayerUnits())
      : WindowScreen(units) {}

  void SetUp() override {
    WindowScreen::SetUp();
    vantrel::InitMenus();
    vantrel::SetErrorBox(false);
    StyleMainMenu();
    seen_ = this;
  }
  void TearDown() override {
    seen_ = nullptr;
    WindowScreen::TearDown();
  }

  // Types the keys and runs the menu; it must close by itself with keys to spare (none).
  void Run(vantrel::Menu& m, std::string_view keys) {
    TypeKeys(keys);
    EXPECT_EQ(ExitCodeOf([&m] { vantrel::RunMenu(m); }), 0)
        << "the keys ran out before the menu closed";
    EXPECT_TRUE(machine().keyboard().BufferEmpty() && machine().keyboard().pending() == 0)
        << "keys left over";
  }

  // From now on every key read first calls `look` (the screen as the key is awaited).
  void LookBeforeEveryKey(std::function<void()> look) {
    look_ = std::move(look);
    vantrel::Keyboard.GetKeyProc = [] {
      if (seen_ != nullptr && seen_->look_) seen_->look_();
      return vantrel::GetKey();
    };
  }
  // The highlighted item of a pull-down at each key read: the first interior row in `color`.
  void RecordHighlightedRow(const vantrel::Menu& m, std::vector<int>& rows) {
    LookBeforeEveryKey([&m, &rows] {
      int row = 0;
      for (int y = m.Win.Y1; y <= m.Win.Y2 && row == 0; ++y)
        if (CellAt(m.Win.X1, y).Attribute == m.SelectedColor) row = y - m.Win.Y1 + 1;
      rows.push_back(row);
    });
  }

  // The characters of cells (x1..x2, y) as a screen dump shows them.
  static std::string Row(int y, int x1, int x2) {
    std::string s;
    for (int x = x1; x <= x2; ++x)
      base::cp866::AppendUtf8(s, platform::ScreenCharToUnicode(CellAt(x, y).Character));
    return s;
  }
  // The characters of a column (x, y1..y2) likewise.
  static std::string Column(int x, int y1, int y2) {
    std::string s;
    for (int y = y1; y <= y2; ++y)
      base::cp866::AppendUtf8(s, platform::ScreenCharToUnicode(CellAt(x, y).Character));
    return s;
  }
  static bool RowColored(int y, int x1, int x2, vantrel::ColorAttr color) {
    for (int x = x1; x <= x2; ++x)
      if (CellAt(x, y).Attribute != color) return false;
    return true;
  }

  std::function<void()> look_;
  static inline MenuScreen* seen_ = nullptr;
};

// A pull-down built from MainMenu: InitMenu, the table, the items, placed at (x, y).
inline void BuildPullDown(vantrel::Menu& m, std::uint8_t capacity,
                          const std::function<void(vantrel::Menu&)>& items, std::uint8_t x,
                          std::uint8_t y) {
  vantrel::InitMenu(m);
  vantrel::SetMenuVars(m, capacity);
  items(m);
  vantrel::PlaceMenu(m, x, y);
}

}  // namespace menu_test
