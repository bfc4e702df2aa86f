// A window in the application's house style over the program's background, kept as a screen
// dump and a picture (tests/screen/golden/, docs/images/). TOLVERN_UPDATE_GOLDEN=1 writes them
// anew.
#include <gtest/gtest.h>

#include "base/cp866.h"
#include "screen/windows.h"
#include "tests/common/golden_screen.h"
#include "tests/common/windows_fixture.h"

using namespace base;

namespace window_test {
namespace {

using namespace vantrel;

class WindowGolden : public WindowScreen {};

TEST_F(WindowGolden, HouseStyleWindowOverTheBackground) {
  golden::PaintBackground();
  Window w;
  InitWindow(w);
  SetWindowTitle(" Сегмент "_cp866, Text{} + kHouseMark, 0, kHouseTitleAttr, w);
  OpenWindowAt(21, 8, 51, 15, w);
  Center("Первый сегмент:"_cp866, 3, kHouseAttr, 0);
  Center("Последний сегмент:"_cp866, 5, kHouseAttr, 0);
  ExpectNoError();
  EXPECT_TRUE(PixelsMatchCells());
  golden::ExpectDump(*machine_, "house_window");
  golden::ExpectPng(*machine_, "house_window");
  golden::ExpectDocsPicture(*machine_, "vantrel-window.png");

  // Closing it brings the background back as it was painted.
  CloseWindow(w);
  ExpectNoError();
  EXPECT_TRUE(PixelsMatchCells());
  golden::ExpectDump(*machine_, "background");
}

}  // namespace
}  // namespace window_test
