// Whole screens drawn through the screen API, kept as screen dumps (and a few as PNG) under
// tests/screen/golden/. Run with TOLVERN_UPDATE_GOLDEN=1 to write them anew after an intended
// change; the diff of the dumps is then the review.
#include <gtest/gtest.h>

#include <vector>

#include "base/cp866.h"
#include "screen/lines.h"
#include "tests/common/golden_screen.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace vga_test {
namespace {

using namespace vantrel;

class VgaGolden : public VgaScreen {
 protected:
  void ExpectDump(const std::string& name) { golden::ExpectDump(*machine_, name); }
  void ExpectPng(const std::string& name) { golden::ExpectPng(*machine_, name); }
  void Background() { golden::PaintBackground(); }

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
  golden::ExpectDocsPicture(*machine_, "vantrel-frame.png");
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
