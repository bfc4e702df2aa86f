// Whole screens drawn through the screen API, kept as screen dumps (and a few as PNG) under
// tests/screen/golden/. Run with TOLVERN_UPDATE_GOLDEN=1 to write them anew after an intended
// change; the diff of the dumps is then the review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/cp866.h"
#include "platform/video/screen_dump.h"
#include "platform/video/screenshot.h"
#include "screen/lines.h"
#include "tests/common/host_files.h"
#include "tests/common/vga_fixture.h"

namespace vga_test {
namespace {

namespace fs = std::filesystem;

bool UpdatingGolden() {
  const char* v = std::getenv("TOLVERN_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

fs::path GoldenDir() {
  return fs::path(TOLVERN_SOURCE_DIR) / "tests" / "screen" / "golden";
}

// Where the test program lives, inside the build tree.
fs::path BuildDir() {
  std::error_code error;
  const fs::path self = fs::canonical("/proc/self/exe", error);
  return error ? fs::current_path() : self.parent_path();
}

using test_support::ReadHostFile;

// The first line where two dumps differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ea = !std::getline(sa, la);
    const bool eb = !std::getline(sb, lb);
    if (ea && eb) return "no difference";
    if (ea != eb || la != lb)
      return "line " + std::to_string(line) + ":\n  now:    " + la + "\n  golden: " + lb;
  }
}

class VgaGolden : public VgaScreen {
 protected:
  std::string Dump() {
    return platform::RenderScreenDump(*machine_, [](int column, int row) {
      const ShadowCell& c = Vga.ShadowCells[column - 1][row - 1];
      return platform::DumpCell{c.Character, c.Attribute, c.CellFlags};
    });
  }

  void ExpectDump(const std::string& name) {
    const fs::path path = GoldenDir() / (name + ".txt");
    const std::string now = Dump();
    if (UpdatingGolden()) {
      test_support::WriteHostFile(path, now);
      return;
    }
    ASSERT_TRUE(fs::exists(path)) << path << " missing: run with TOLVERN_UPDATE_GOLDEN=1";
    const std::string golden = ReadHostFile(path);
    EXPECT_TRUE(now == golden) << name << ": " << FirstDifference(now, golden);
  }

  void ExpectPng(const std::string& name) {
    const fs::path path = GoldenDir() / (name + ".png");
    if (UpdatingGolden()) {
      ASSERT_TRUE(platform::WriteScreenshotPng(*machine_, path));
      return;
    }
    platform::ScreenImage golden;
    ASSERT_TRUE(platform::ReadPng(path, golden)) << path;
    const platform::ScreenImage now = platform::RenderScreenImage(*machine_);
    ASSERT_EQ(now.width, golden.width);
    ASSERT_EQ(now.height, golden.height);
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x)
        ASSERT_EQ(now.At(x, y), golden.At(x, y)) << name << " pixel " << x << "," << y;
  }

  // The program's background: light shade everywhere, a line under the menu bar row and one
  // above the status row, blank first and last rows and the banner.
  void Background() {
    FillArea(1, 1, 80, 30, 0xB1, 120);
    ScreenApi.Overline = true;
    FillArea(1, 2, 80, 2, 0, 120);
    ScreenApi.Overline = false;
    ScreenApi.Underline = true;
    FillArea(1, 29, 80, 29, 0, 120);
    ScreenApi.Underline = false;
    Center(Text{}, 1, 120, 1);
    Center(Text{}, 30, 120, 1);
    Print(Text{} + 0xB3 + " Tolvern "_cp866 + 0xFC + 0xFD + " вывод текста"_cp866, 49, 1, 112);
  }

  // A double-framed window with a shadow, a title in its top edge, a separator joined into
  // the frame, and lines of text with underline and overline.
  void FramedWindow() {
    Background();
    FramedBox(21, 8, 59, 19, 112, FrameDouble, ' ');
    SetActiveArea(1, 1, 80, 30);
    SetAbsolute(true);
    Recolor(61, 8, 62, 21, 0x08);   // shadow right of the frame
    Recolor(22, 21, 62, 21, 0x08);  // and below it
    Print(Text{} + 0xFF + " Vantrel "_cp866 + 0xFF, 34, 7, 122);
    Center(" Рамка, разделитель и линии "_cp866, 9, 112, 0);
    ScreenApi.Underline = true;
    Print("подчеркнутая строка"_cp866, 23, 11, 112);
    ScreenApi.Underline = false;
    ScreenApi.Overline = true;
    Print("строка с надчертой"_cp866, 23, 13, 112);
    ScreenApi.Overline = false;
    ScreenApi.Underline = true;
    ScreenApi.Overline = true;
    Print(" обе линии "_cp866, 45, 12, 31);
    ScreenApi.Underline = false;
    ScreenApi.Overline = false;
    DrawLine(20, 60, 15, 112, HSingleInDouble);
    Print(Text{} + 0x10 + " Ввод "_cp866 + 0x11, 36, 17, 31);
    SetAbsolute(false);
  }
};

TEST_F(VgaGolden, Background) {
  Background();
  EXPECT_TRUE(PixelsMatchCells());
  ExpectDump("background");
}

TEST_F(VgaGolden, FramedWindow) {
  FramedWindow();
  ASSERT_FALSE(ErrorPending());
  // The separator meets the double sides in tees.
  EXPECT_EQ(GetChar(20, 15), 0xC7);
  EXPECT_EQ(GetChar(60, 15), 0xB6);
  EXPECT_TRUE(PixelsMatchCells());
  ExpectDump("framed_window");
  ExpectPng("framed_window");

  const fs::path png = BuildDir() / "vantrel-frame.png";
  ASSERT_TRUE(platform::WriteScreenshotPng(*machine_, png));
  if (UpdatingGolden()) {
    const fs::path docs = fs::path(TOLVERN_SOURCE_DIR) / "docs" / "images";
    fs::create_directories(docs);
    ASSERT_TRUE(platform::WriteScreenshotPng(*machine_, docs / "vantrel-frame.png"));
  }
}

// A window saved over the background and put back leaves the background exactly as it was.
TEST_F(VgaGolden, RestoredBackground) {
  Background();
  SetAbsolute(true);
  std::vector<std::uint8_t> under(ScreenApi.Driver.SaveRectSize(19, 6, 63, 22));
  ReadScreen(19, 6, 63, 22, under.data());
  SetAbsolute(false);
  FramedWindow();
  SetAbsolute(true);
  WriteScreen(19, 6, under.data());
  SetAbsolute(false);
  EXPECT_TRUE(PixelsMatchCells());
  ExpectDump("background");
  ExpectPng("background");
}

// A pull-down with check marks and a highlighted item, moved by saving and restoring it.
TEST_F(VgaGolden, MovedPullDown) {
  Background();
  FramedBox(13, 5, 29, 11, 112, FrameDouble, ' ');
  SetActiveArea(1, 1, 80, 30);
  SetAbsolute(true);
  const Text items[] = {"   Латиница"_cp866, "   Кириллица"_cp866, "   Пробел"_cp866,
                        "   Цифры"_cp866, "   .,:;\" ..."_cp866};
  const bool on[] = {true, false, true, false, false};
  for (int i = 0; i < 5; ++i) {
    Text t = items[i];
    t[1] = on[i] ? 0xFE : 0xF8;
    Print(t, 13, static_cast<std::uint8_t>(5 + i), i == 1 ? 31 : 112);
  }
  DrawLine(12, 30, 10, 112, HSingleInDouble);
  Print("Минимум длины"_cp866, 14, 11, 112);
  std::vector<std::uint8_t> menu(ScreenApi.Driver.SaveRectSize(12, 4, 30, 12));
  ReadScreen(12, 4, 30, 12, menu.data());
  WriteScreen(50, 14, menu.data());
  SetAbsolute(false);
  EXPECT_TRUE(PixelsMatchCells());
  ExpectDump("moved_pull_down");
}

}  // namespace
}  // namespace vga_test
