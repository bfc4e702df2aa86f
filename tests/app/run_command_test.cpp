#include "app/run_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "base/cp866.h"
#include "engine/engine.h"
#include "tests/common/dialog_fixture.h"
#include "tests/common/full_device.h"

using namespace base;

namespace {

using namespace tolvern;
using namespace vantrel;

namespace fs = std::filesystem;

using dialog_test::Screen;
using test_support::ReadHostFile;
using test_support::U;
using test_support::WriteHostFile;

std::string Cp(const char* utf8) {
  return cp866::FromUtf8(utf8);
}

// What the driver was asked to draw, in order: every row written and every saved rectangle
// put back (a window closing), with the screen as it was just before that.
struct DrawEvent {
  bool restore = false;
  int x = 0, y = 0;
  Text text;
  int screen = -1;  // index into DrawLog::screens for a restore
};

struct DrawLog {
  static inline ScreenDriver real{};
  static inline platform::Machine* machine = nullptr;
  static inline std::vector<DrawEvent> events;
  static inline std::vector<Screen> screens;

  static void WriteRow(const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr) {
    events.push_back({false, x, y, s, -1});
    real.WriteRow(s, x, y, attr);
  }
  static void RestoreRect(std::uint8_t x, std::uint8_t y, const std::uint8_t* buffer) {
    screens.push_back(Screen::Now(*machine));
    events.push_back({true, x, y, Text{}, static_cast<int>(screens.size()) - 1});
    real.RestoreRect(x, y, buffer);
  }
};

constexpr int kBarRow = 10;
constexpr int kBarLeft = 14;  // the window's interior: columns 14..66

class RunCommandTest : public dialog_test::DialogScreen {
 protected:
  void SetUp() override {
    DialogScreen::SetUp();
    DrawLog::real = ScreenApi.Driver;
    DrawLog::machine = machine_.get();
    DrawLog::events.clear();
    DrawLog::screens.clear();
    ScreenApi.Driver.WriteRow = DrawLog::WriteRow;
    ScreenApi.Driver.RestoreRect = DrawLog::RestoreRect;
  }
  void TearDown() override {
    ScreenApi.Driver = DrawLog::real;
    DialogScreen::TearDown();
  }

  void Source(const char* name, const std::string& bytes) {
    WriteHostFile(dir_ / name, bytes);
    App.Settings.SourceName = Text::FromBytes(name);
  }
  std::string Report() { return ReadHostFile(dir_ / "TOLVERN.REP"); }

  // The filled cells of every bar drawn, in order.
  static std::vector<int> BarsDrawn() {
    std::vector<int> bars;
    for (const DrawEvent& e : DrawLog::events) {
      if (e.restore || e.y != kBarRow || e.x != kBarLeft || e.text.size() != 53) continue;
      bars.push_back(static_cast<int>(std::count(e.text.begin(), e.text.end(), 0xDB)));
    }
    return bars;
  }
  static bool TitleDrawn() {
    for (const DrawEvent& e : DrawLog::events)
      if (!e.restore && U(e.text).find(" Обработка ") != std::string::npos) return true;
    return false;
  }
  // Where in the log the first row holding `text` was drawn, -1 if nowhere.
  static int FirstRowWith(const Text& text) {
    for (std::size_t i = 0; i < DrawLog::events.size(); ++i) {
      const DrawEvent& e = DrawLog::events[i];
      if (!e.restore && U(e.text).find(U(text)) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  static int FirstRestore() {
    for (std::size_t i = 0; i < DrawLog::events.size(); ++i)
      if (DrawLog::events[i].restore) return static_cast<int>(i);
    return -1;
  }
};

TEST(ProgressBarText, FullBlocksThenDarkShade) {
  EXPECT_EQ(ProgressBarText(0), Text::Repeat(50, 0xB2));
  EXPECT_EQ(ProgressBarText(5), Text::Repeat(5, 0xDB) + Text::Repeat(45, 0xB2));
  EXPECT_EQ(ProgressBarText(50), Text::Repeat(50, 0xDB));
}

TEST_F(RunCommandTest, NoSourceShowsTheMessageBoxAndNoProgressWindow) {
  WriteHostFile(dir_ / "TOLVERN.REP", "an old report");
  const Screen before = Current();
  EXPECT_EQ(Run(RunCommand, "x"), 0);
  ASSERT_EQ(Waits().size(), 1u);
  EXPECT_EQ(Waits()[0].Row(33, 47, 11), "Неоткуда читать");
  EXPECT_FALSE(TitleDrawn());
  EXPECT_TRUE(BarsDrawn().empty());
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(Current().dump, before.dump);
}

TEST_F(RunCommandTest, ReportThatCannotBeCreatedIsTold) {
  App.Settings.ReportName = "NODIR\\X.REP"_cp866;
  Source("SRC.BIN", "some text here");
  EXPECT_EQ(Run(RunCommand, "x"), 0);
  ASSERT_EQ(Waits().size(), 1u);
  EXPECT_EQ(Waits()[0].Row(26, 54, 11), "Не могу открыть выходной файл");
  EXPECT_FALSE(TitleDrawn());
}

TEST_F(RunCommandTest, EmptyFileOpensAndClosesTheWindowWithoutABar) {
  Source("EMPTY.BIN", "");
  const Screen before = Current();
  EXPECT_EQ(Run(RunCommand, ""), 0);
  EXPECT_TRUE(Waits().empty());  // no message box
  EXPECT_TRUE(TitleDrawn());
  EXPECT_TRUE(BarsDrawn().empty());
  ASSERT_EQ(DrawLog::screens.size(), 1u);
  const Screen& open = DrawLog::screens[0];
  EXPECT_EQ(open.Row(13, 67, 10), "║" + std::string(53, ' ') + "║");
  EXPECT_EQ(Current().dump, before.dump);
  EXPECT_EQ(Report(), Cp("Поиск по файлу EMPTY.BIN") + "\r\n\r\n");
}

// The window as the last bar leaves it, just before it closes: one blank, the 50 cells, two
// blanks, all in 112; the title and the mark on the frame above.
TEST_F(RunCommandTest, TenByteSourceDrawsOneBarOfFiveCells) {
  Source("TEN.BIN", "ab12cdefgh");
  App.Settings.MinLength = 4;
  const Screen before = Current();
  EXPECT_EQ(Run(RunCommand, ""), 0);
  EXPECT_EQ(BarsDrawn(), (std::vector<int>{5}));
  ASSERT_EQ(DrawLog::screens.size(), 1u);
  const Screen& last = DrawLog::screens[0];
  EXPECT_EQ(last.Char(14, kBarRow), ' ');
  for (int x = 15; x <= 64; ++x) EXPECT_EQ(last.Char(x, kBarRow), x <= 19 ? 0xDB : 0xB2) << x;
  EXPECT_EQ(last.Row(65, 66, kBarRow), "  ");
  for (int x = 14; x <= 66; ++x) EXPECT_EQ(last.Attr(x, kBarRow), 112) << x;
  EXPECT_EQ(last.Row(35, 45, 9), " Обработка ");
  EXPECT_EQ(last.Attr(35, 9), 122);
  EXPECT_EQ(last.Char(14, 9), 0x08);
  EXPECT_EQ(last.Char(15, 9), 0x09);
  EXPECT_EQ(last.Char(13, 9), 0xC9);
  EXPECT_EQ(last.Char(67, 11), 0xBC);
  EXPECT_TRUE(MatchesGolden("app", "run_progress", last.dump));

  EXPECT_EQ(Current().dump, before.dump);
  // The run used the application's settings.
  EXPECT_EQ(Report(), Cp("Поиск по файлу TEN.BIN") + "\r\n\r\ncdefgh\r\n");
}

// A bar is drawn only when it changes: at most 51 for any source, the screen the same as if
// every report of the engine (one per thousand bytes) were drawn.
TEST_F(RunCommandTest, BarsFollowTheRunAndAreDrawnOnlyWhenTheyChange) {
  struct Case {
    const char* name;
    std::size_t size;  // bytes of the file; 0: the memory range 0040-0040 (16 bytes)
    std::vector<int> first_bars;
    int last_bar;
    std::size_t draws;
  };
  const Case cases[] = {
      {"16 bytes of memory", 0, {3}, 3, 1},
      {"2,500 bytes: counts 1, 1001, 2001", 2500, {0, 20, 40}, 40, 3},
      {"1,000,001 bytes: the last byte fills the bar", 1000001, {0, 1, 2}, 50, 51},
      {"2,500,000 bytes: the last bar short of full", 2500000, {0, 1, 2}, 49, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawLog::events.clear();
    DrawLog::screens.clear();
    if (c.size == 0) {
      App.Settings.SourceName.clear();
      App.Settings.FirstSegment = 0x40;
      App.Settings.LastSegment = 0x40;
    } else {
      Source("BIG.BIN", std::string(c.size, '\0'));
    }
    EXPECT_EQ(Run(RunCommand, ""), 0);
    const std::vector<int> bars = BarsDrawn();
    ASSERT_EQ(bars.size(), c.draws);
    EXPECT_EQ(std::vector<int>(bars.begin(), bars.begin() + c.first_bars.size()), c.first_bars);
    EXPECT_EQ(bars.back(), c.last_bar);
    for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_LT(bars[i - 1], bars[i]);
    // The last bar is what the screen shows when the window closes.
    ASSERT_EQ(DrawLog::screens.size(), 1u);
    const Screen& last = DrawLog::screens[0];
    EXPECT_EQ(last.Char(14 + c.last_bar, kBarRow), 0xDB);
    if (c.last_bar < 50) {
      EXPECT_EQ(last.Char(15 + c.last_bar, kBarRow), 0xB2);
    }
  }
}

// A run that could not write its report whole, or read its source whole, says so once the
// progress window has closed.
TEST_F(RunCommandTest, IncompleteRunIsToldAfterTheWindowCloses) {
  struct Case {
    const char* name;
    const char* link_name;
    const char* link_target;
    bool link_is_report;
    Text message;
  };
  const Case cases[] = {
      {"disk full", "FULL.REP", test_support::FullDevice(), true,
       ExtractionResultMessage(ExtractionResult::kReportWriteFailed)},
      {"source unreadable", "MEM.BIN", "/proc/self/mem", false,
       ExtractionResultMessage(ExtractionResult::kSourceReadFailed)},
  };
  std::string write_failure;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool full_device = c.link_target == std::string(test_support::FullDevice());
    if (full_device ? !test_support::FullDeviceIsThere() : !fs::exists(c.link_target)) continue;
    DrawLog::events.clear();
    DrawLog::screens.clear();
    fs::create_symlink(c.link_target, dir_ / c.link_name);
    if (c.link_is_report) {
      App.Settings.ReportName = Text::FromBytes(c.link_name);
      Source("SRC.BIN", std::string(100000, 'a') + "\n" + std::string(10, 'b'));
    } else {
      App.Settings.ReportName = "TOLVERN.REP"_cp866;
      App.Settings.SourceName = Text::FromBytes(c.link_name);
    }
    const Screen before = Current();
    EXPECT_EQ(Run(RunCommand, "<Enter>"), 0);
    ASSERT_EQ(Waits().size(), 1u);
    const Screen& box = Waits()[0];
    EXPECT_EQ(box.Row(26, 26 + static_cast<int>(c.message.size()) - 1, 11), U(c.message));
    // The progress window was closed before the box was drawn: its frame is gone.
    EXPECT_TRUE(TitleDrawn());
    ASSERT_GE(FirstRestore(), 0);
    EXPECT_LT(FirstRestore(), FirstRowWith(c.message));
    for (const auto& [x, y] : {std::pair{13, 9}, {13, 11}, {67, 9}, {67, 11}, {15, 10}})
      EXPECT_EQ(box.Char(x, y), before.Char(x, y)) << x << "," << y;
    EXPECT_EQ(Current().dump, before.dump);
    if (c.link_is_report) write_failure = box.dump;
  }
  if (write_failure.empty()) GTEST_SKIP() << test_support::NoFullDevice();
  EXPECT_TRUE(MatchesGolden("app", "run_write_failure", write_failure));
}

}  // namespace
