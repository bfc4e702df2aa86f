/*
 * Carries drawing requests from the caller's coordinates to the installed driver: positions are
 * shifted to screen positions, tested, and then handed over in one call. A refused request is
 * reported and draws nothing. The active area is read from the console window each time, while
 * screen size, coordinate mode and driver sit in ScreenApi. InitScreenApi has to run before any
 * drawing, since the driver slots are null until then.
 */
#include "screen/screen_api.h"

#include "base/cp866.h"
#include "platform/services.h"
#include "support/error_registry.h"

using namespace base;

namespace vantrel {

ScreenApiRecord ScreenApi;

namespace {

constexpr Text kMsgGetChar = "( вызов GetChar )"_cp866;
constexpr Text kMsgPrint = "( вызов Print )"_cp866;
constexpr Text kMsgVPrint = "( вызов VPrint )"_cp866;
constexpr Text kMsgFillArea = "( вызов FillArea )"_cp866;
constexpr Text kMsgReadScreen = "( вызов ReadScreen )"_cp866;
constexpr Text kMsgWriteScreen = "( вызов WriteScreen )"_cp866;
constexpr Text kMsgBadOrder = "( несуществующая область экрана )"_cp866;
constexpr Text kMsgBadWindow = "( невозможное окно )"_cp866;
constexpr Text kMsgZeroSize = "( в SetMaxCoords передан 0 )"_cp866;

constexpr ColorAttr kBadAttr = 46;  // yellow on green: visibly wrong

// Far end of an extent of `count` cells from `start` (8-bit, wrapping like every position).
std::uint8_t FarEnd(std::uint8_t start, std::size_t count) {
  // On an 80-column screen, 200 cells from column 80 end at 279, which wraps to 23, and CheckArea
  // refuses an end that lies before its start. A count of 0 gives the cell before the start and is
  // refused too.
  return static_cast<std::uint8_t>(start + count - 1);
}

}  // namespace

ScreenArea GetActiveArea() {
  return platform::GetConsoleWindowRect();
}

std::uint8_t AreaLeft() {
  return platform::GetConsoleWindowRect().left;
}
std::uint8_t AreaTop() {
  return platform::GetConsoleWindowRect().top;
}
std::uint8_t AreaRight() {
  return platform::GetConsoleWindowRect().right;
}
std::uint8_t AreaBottom() {
  return platform::GetConsoleWindowRect().bottom;
}
std::uint8_t AreaWidth() {
  const platform::ConsoleRect r = platform::GetConsoleWindowRect();
  return static_cast<std::uint8_t>(r.right - r.left + 1);
}
std::uint8_t AreaHeight() {
  const platform::ConsoleRect r = platform::GetConsoleWindowRect();
  return static_cast<std::uint8_t>(r.bottom - r.top + 1);
}

void SetActiveArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  // Equal corners pass and make a one-cell area; a refused pair leaves the old area in place.
  if (x1 > x2 || y1 > y2) {
    RegisterError(kErrorCoordinates, kMsgBadWindow);
    return;
  }
  // Not tested against the screen: CheckPoint pulls an oversized area in when it is used.
  platform::SetConsoleWindowRect(platform::ConsoleRect{x1, y1, x2, y2});
}

void SetMaxCoords(std::uint8_t cols, std::uint8_t rows) {
  // Zero is refused before anything is stored, so the old size and area survive a bad call.
  if (cols == 0 || rows == 0) {
    RegisterError(kErrorBadParameter, kMsgZeroSize);
    return;
  }
  ScreenApi.MaxCols = cols;
  ScreenApi.MaxRows = rows;
  SetActiveArea(1, 1, cols, rows);
}

std::uint8_t GetMaxCols() {
  return ScreenApi.MaxCols;
}
std::uint8_t GetMaxRows() {
  return ScreenApi.MaxRows;
}

void SetAbsolute(bool flag) {
  ScreenApi.AbsoluteCoords = flag;
}
bool GetAbsolute() {
  return ScreenApi.AbsoluteCoords;
}

ColorAttr MakeAttr(std::uint8_t fore, std::uint8_t back) {
  if (fore > 15 || back > kMaxBackground) {
    RegisterError(kErrorColor, Text{});
    // The error is reported, yet the caller still gets a colour it can draw with.
    return kBadAttr;
  }
  // The background fills the high four bits: fore 14 on back 1 gives 30.
  return static_cast<ColorAttr>(back * 16 + fore);
}

// Positions count from 1, hence the minus 1: x 3 in an area whose left edge is 10 becomes 12.
// Convert a position just once, because a second call in relative mode shifts it again; PutChar,
// Recolor and FillBox therefore pass theirs on unconverted.
void ToScreenCoords(std::uint8_t& x, std::uint8_t& y) {
  if (ScreenApi.AbsoluteCoords) return;
  const platform::ConsoleRect r = platform::GetConsoleWindowRect();
  x = static_cast<std::uint8_t>(x + r.left - 1);
  y = static_cast<std::uint8_t>(y + r.top - 1);
}

bool CheckPoint(std::uint8_t x, std::uint8_t y, const Text& message) {
  // An area hanging over the screen is cut back first and stays cut back, even in absolute mode or
  // when the point is then refused.
  if (AreaRight() > ScreenApi.MaxCols)
    SetActiveArea(AreaLeft(), AreaTop(), ScreenApi.MaxCols, AreaBottom());
  if (AreaBottom() > ScreenApi.MaxRows)
    SetActiveArea(AreaLeft(), AreaTop(), AreaRight(), ScreenApi.MaxRows);

  const bool on_screen = x >= 1 && x <= ScreenApi.MaxCols && y >= 1 && y <= ScreenApi.MaxRows;
  bool inside = on_screen;
  if (!ScreenApi.AbsoluteCoords) {
    // The area must hold the position, and so must the screen: an area that could not be
    // pulled in (its left edge right of the screen) or that starts at 0 would otherwise hand
    // the driver a cell off the screen while errors are only recorded.
    const platform::ConsoleRect r = platform::GetConsoleWindowRect();
    inside = on_screen && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  }
  if (!inside) RegisterError(kErrorCoordinates, message);
  return inside;
}

bool CheckArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
               const Text& message) {
  // The corners go first, so an off-screen rectangle is reported with the caller's message. Once
  // both lie inside and in order, the cells between them do as well.
  if (!CheckPoint(x1, y1, message)) return false;
  if (!CheckPoint(x2, y2, message)) return false;
  if (x2 < x1 || y2 < y1) {
    RegisterError(kErrorBadCombination, kMsgBadOrder);
    return false;
  }
  return true;
}

std::uint8_t GetChar(std::uint8_t x, std::uint8_t y) {
  ToScreenCoords(x, y);
  // A cell may hold 0 as well, so only the error state tells a refusal from a real character.
  if (!CheckPoint(x, y, kMsgGetChar)) return 0;
  return ScreenApi.Driver.GetCharAt(x, y);
}

void Print(const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr) {
  // Without this exit a size of 0 would put the far end before x and turn an empty text into an
  // error.
  if (s.empty()) return;
  ToScreenCoords(x, y);
  if (!CheckArea(x, y, FarEnd(x, s.size()), y, kMsgPrint)) return;
  ScreenApi.Driver.WriteRow(s, x, y, attr);
}

void VPrint(const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr) {
  if (s.empty()) return;
  ToScreenCoords(x, y);
  if (!CheckArea(x, y, x, FarEnd(y, s.size()), kMsgVPrint)) return;
  ScreenApi.Driver.WriteColumn(s, x, y, attr);
}

void PutChar(std::uint8_t ch, std::uint8_t x, std::uint8_t y, ColorAttr attr) {
  Print(Text(&ch, 1), x, y, attr);
}

void FillArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t ch,
              ColorAttr attr) {
  ToScreenCoords(x1, y1);
  ToScreenCoords(x2, y2);
  if (!CheckArea(x1, y1, x2, y2, kMsgFillArea)) return;
  ScreenApi.Driver.FillRect(x1, y1, x2, y2, ch, attr);
}

void Recolor(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, ColorAttr attr) {
  // Character 0 makes the driver keep the characters and apply the colour, so FillArea cannot fill
  // with 0 itself.
  FillArea(x1, y1, x2, y2, 0, attr);
}

void FillBox(std::uint8_t x, std::uint8_t y, std::uint8_t width, std::uint8_t height,
             std::uint8_t ch, ColorAttr attr) {
  FillArea(x, y, static_cast<std::uint8_t>(x + width - 1),
           static_cast<std::uint8_t>(y + height - 1), ch, attr);
}

// The buffer needs two size bytes plus the driver's bytes per cell: a 10 by 5 area takes 102 bytes
// in text mode and 152 with the VGA driver. A refused read leaves it untouched.
void ReadScreen(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                std::uint8_t* buffer) {
  ToScreenCoords(x1, y1);
  ToScreenCoords(x2, y2);
  if (!CheckArea(x1, y1, x2, y2, kMsgReadScreen)) return;
  ScreenApi.Driver.SaveRect(x1, y1, x2, y2, buffer);
}

void WriteScreen(std::uint8_t x, std::uint8_t y, const std::uint8_t* buffer) {
  ToScreenCoords(x, y);
  // Width and height are read before any check, so the buffer must already hold a completed save,
  // made by the same kind of driver.
  const std::uint8_t x2 = FarEnd(x, buffer[0]);
  const std::uint8_t y2 = FarEnd(y, buffer[1]);
  if (!CheckArea(x, y, x2, y2, kMsgWriteScreen)) return;
  ScreenApi.Driver.RestoreRect(x, y, buffer);
}

void ResetScreenApi() {
  ScreenApi = {};
}

void InitScreenApi() {
  ClearErrorState();
  SetErrorBox(true);

  // The reset comes before the reads below, or it would wipe the memory address, size and driver
  // they set.
  ResetScreenApi();
  const bool mono = platform::BiosVideoMode() == 7;
  ScreenApi.CellMemory = platform::TextVideoMemory(mono) + platform::BiosPageOffset();

  // The console left its window on the whole text screen: that is the screen's size.
  ScreenApi.MaxRows = AreaBottom();
  ScreenApi.MaxCols = AreaRight();
  ScreenApi.Driver = TextModeDriver;
}

}  // namespace vantrel
