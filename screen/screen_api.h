// The screen API: the one door to the character screen. Every operation checks the positions
// it will touch, reports a violation through RegisterError and then makes one driver call.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "platform/services.h"

namespace vantrel {

using ColorAttr = std::uint8_t;

inline constexpr std::uint8_t kMaxBackground = 7;

// The nine drawing operations of a driver, in slot order. Positions are screen positions the
// screen API has already checked.
struct ScreenDriver {
  std::uint8_t (*GetCharAt)(std::uint8_t x, std::uint8_t y);
  ColorAttr (*GetAttrAt)(std::uint8_t x, std::uint8_t y);
  void (*WriteRow)(const base::Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr);
  void (*WriteColumn)(const base::Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr);
  void (*FillRect)(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                   std::uint8_t ch, ColorAttr attr);
  void (*SetVideoMode)(std::uint16_t mode);
  void (*SaveRect)(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                   std::uint8_t* buffer);
  void (*RestoreRect)(std::uint8_t x, std::uint8_t y, const std::uint8_t* buffer);
  std::uint16_t (*SaveRectSize)(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
};

// The active area: the console window's pair of corners, in screen coordinates.
using ScreenArea = platform::ConsoleRect;

// The screen API's state. The active area is not here: it is the console window (see
// GetActiveArea), so that setting one sets the other.
struct ScreenApiRecord {
  std::uint8_t MaxCols = 80;
  std::uint8_t MaxRows = 25;
  bool AbsoluteCoords = false;  // true: positions are screen positions
  std::uint16_t CharDelay = 0;  // ms after each cell the text-mode driver writes
  std::uint16_t RowDelay = 0;   // ms after each row or text it writes
  bool Underline = false;       // honoured by the VGA driver only; never saved
  bool Overline = false;
  ScreenDriver Driver{};
  std::uint8_t* CellMemory = nullptr;  // where the text-mode driver's cells live
};

extern ScreenApiRecord ScreenApi;

// The active area is the console window's pair of corners (kept by the platform).
ScreenArea GetActiveArea();

std::uint8_t GetChar(std::uint8_t x, std::uint8_t y);
void Print(const base::Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr);
void VPrint(const base::Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr);
void PutChar(std::uint8_t ch, std::uint8_t x, std::uint8_t y, ColorAttr attr);
void FillArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t ch,
              ColorAttr attr);
void Recolor(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, ColorAttr attr);
void FillBox(std::uint8_t x, std::uint8_t y, std::uint8_t width, std::uint8_t height,
             std::uint8_t ch, ColorAttr attr);
void ReadScreen(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                std::uint8_t* buffer);
void WriteScreen(std::uint8_t x, std::uint8_t y, const std::uint8_t* buffer);
void SetMaxCoords(std::uint8_t cols, std::uint8_t rows);
std::uint8_t GetMaxCols();
std::uint8_t GetMaxRows();
void SetActiveArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
std::uint8_t AreaLeft();
std::uint8_t AreaTop();
std::uint8_t AreaRight();
std::uint8_t AreaBottom();
std::uint8_t AreaWidth();
std::uint8_t AreaHeight();
void SetAbsolute(bool flag);
bool GetAbsolute();
ColorAttr MakeAttr(std::uint8_t fore, std::uint8_t back);

// Screen position of a position in the current coordinate mode (8-bit, wrapping).
void ToScreenCoords(std::uint8_t& x, std::uint8_t& y);
// Position and rectangle checks with the calling operation's message; false = refused and
// reported.
bool CheckPoint(std::uint8_t x, std::uint8_t y, const base::Text& message);
bool CheckArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
               const base::Text& message);

// The driver that works on text display memory.
extern const ScreenDriver TextModeDriver;

// The record back to its start values. What it points to in the machine is dropped, not
// freed: a test calls it for a new machine.
void ResetScreenApi();
void InitScreenApi();

}  // namespace vantrel
