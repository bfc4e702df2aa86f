#include "app/start_up.h"

#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/windows.h"

namespace {

constexpr ColorAttr kWindowColor = 112;  // black on light grey
constexpr ColorAttr kTitleColor = 122;   // light green on light grey
constexpr std::uint8_t kMainWindowMark = 0xFF;

}  // namespace

void StyleMainWindow() {
  SetWindow(FrameDouble, ' ', kWindowColor, kSaveCells, kDropShadow, 0, kWindowColor,
            Windows.MainWindow);
  SetWindowTitle(Text{}, Text::Repeat(1, kMainWindowMark), 0, kTitleColor, Windows.MainWindow);
}
