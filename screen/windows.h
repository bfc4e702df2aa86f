// Windows and the window stack: framed, titled, shaded rectangles that save what lies beneath
// them, are kept on a stack in the order they were opened, and make their interior the active
// area while they are open.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "screen/screen_api.h"
#include "support/key_codes.h"
#include "support/memory_blocks.h"

namespace vantrel {

struct Window;

// Offered the keys a menu or list running in the window does not handle; true ends the run.
using WindowKeyHook = bool (*)(KeyCode key, Window& window);

inline constexpr std::uint8_t kPlainWindowKind = 1;
inline constexpr std::size_t kMaxFrameLength = 9;
inline constexpr std::size_t kMaxMarkLength = 3;
inline constexpr std::size_t kMaxTitleLength = 80;
inline constexpr std::int8_t kMaxTitleJustify = 80;
inline constexpr std::uint16_t kStartWindowStackSize = 20;

// SaveMode values.
inline constexpr std::uint8_t kSaveCells = 0;  // the area is saved on open, put back on close
inline constexpr std::uint8_t kClearArea = 1;  // closing fills the area with FillChar in Attr
inline constexpr std::uint8_t kLeaveArea = 2;  // closing leaves the screen alone

// ShadowFlags bits, one per shadow piece.
inline constexpr std::uint8_t kShadowTopLeft = 0x01;
inline constexpr std::uint8_t kShadowLeft = 0x02;
inline constexpr std::uint8_t kShadowBottomLeft = 0x04;
inline constexpr std::uint8_t kShadowBottom = 0x08;
inline constexpr std::uint8_t kShadowBottomRight = 0x10;
inline constexpr std::uint8_t kShadowRight = 0x20;
inline constexpr std::uint8_t kShadowTopRight = 0x40;
inline constexpr std::uint8_t kShadowTop = 0x80;
inline constexpr std::uint8_t kDropShadow = kShadowBottom | kShadowBottomRight | kShadowRight;

// Every field of a window, in order. Plain data: this part may be copied freely (menus keep
// their templates' settings this way); a Window itself may not.
struct WindowFields {
  std::uint8_t Kind = 0;  // 1 plain window; menus and the input line store their own codes
  std::uint8_t X1 = 0;    // the interior, inclusive, in screen coordinates
  std::uint8_t Y1 = 0;
  std::uint8_t X2 = 0;
  std::uint8_t Y2 = 0;
  // Columns and rows around the interior taken by frame and shadow (SetWindow computes them).
  std::uint8_t ExtLeft = 0;
  std::uint8_t ExtRight = 0;
  std::uint8_t ExtTop = 0;
  std::uint8_t ExtBottom = 0;
  base::Text Frame;  // up to 9 characters; empty: no frame
  base::Text Mark;   // up to 3 characters on the top frame row from the interior's first column
  std::uint8_t FillChar = 0;
  ColorAttr Attr = 0;  // frame, interior and mark
  std::uint8_t SaveMode = kSaveCells;
  std::uint8_t ShadowFlags = 0;
  std::uint8_t ShadowChar = 0;  // 0 keeps the characters under the shadow and recolours them
  ColorAttr ShadowAttr = 0;
  std::uint8_t ShadowWidth = 0;  // columns of a side shadow (SetWindow computes it)
  base::Text Title;              // up to 80 characters on the top frame row
  // 0 centred; n > 0 first character at X1 - 1 + n; n < 0 last character at X2 + n.
  std::int8_t TitleJustify = 0;
  ColorAttr TitleAttr = 0;
  bool IsOpen = false;
  WindowKeyHook KeyHook = nullptr;
  // The screen under a SaveMode 0 window while it is open (a SavedRect); menus keep their own
  // saved area here.
  std::uint8_t* SavedCells = nullptr;
  // Where SavedCells was read from and the size of its block: closing puts the cells back there
  // and frees exactly that block, even when SetWindow has changed the extents meanwhile.
  std::uint8_t SavedLeft = 0;
  std::uint8_t SavedTop = 0;
  std::uint16_t SavedBytes = 0;

  friend bool operator==(const WindowFields&, const WindowFields&) = default;
};

// A window. The window stack refers to an open window by its address, so a Window is never
// copied or moved: its settings are taken over with CopyWindowSettings (InitWindow does that
// from MainWindow), which refuses to overwrite an open window. Records that are windows too
// (menus, scroll lists, the input line) begin with a Window member.
struct Window : WindowFields {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

struct WindowsRecord {
  // The template every window starts from; never opened itself.
  Window MainWindow;
  // The open windows (Window*), the last opened on top.
  DynStack WindowStack;
  std::uint16_t WindowStackSize = kStartWindowStackSize;
};
extern WindowsRecord Windows;

// `to` takes every setting of `from` and is closed, without saved cells. An open `to` is
// refused with class 6 and left as it is.
void CopyWindowSettings(const Window& from, Window& to);

// The whole area: the interior with its frame and shadow, (X1 - ExtLeft, Y1 - ExtTop) to
// (X2 + ExtRight, Y2 + ExtBottom), as plain numbers (a caller tests them against the screen).
struct WindowArea {
  int left, top, right, bottom;
};
WindowArea WholeArea(const Window& w);

void InitWindow(Window& w);
void SetWindowRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, Window& w);
void SetWindow(const base::Text& frame, std::uint8_t fill_char, ColorAttr attr,
               std::uint8_t save_mode, std::uint8_t shadow_flags, std::uint8_t shadow_char,
               ColorAttr shadow_attr, Window& w);
void SetWindowTitle(const base::Text& title, const base::Text& mark, std::int8_t title_justify,
                    ColorAttr title_attr, Window& w);
void OpenWindow(Window& w);
void OpenWindowAt(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, Window& w);
void DrawWindow(Window& w);
void ActivateInterior(const Window& w);
// The interior plus one cell on every side.
void ActivateFrame(const Window& w);
void CloseWindow(Window& w);
void PushWindow(Window& w);
// Removes w wherever it is on the stack and activates the window then on top (or the screen).
void PopWindow(Window& w);
void SetWindowStackSize(std::uint16_t n);
// The KeyHook of MainWindow: handles nothing.
bool DefaultKeyHook(KeyCode key, Window& w);

// The number of windows on the stack, the one at place k (1 = the first opened, nullptr
// outside 1..depth), and whether w is among them.
std::uint16_t WindowStackDepth();
Window* WindowOnStack(std::uint16_t k);
bool IsOnWindowStack(const Window& w);
// The interior of the window on top becomes the active area, or the whole screen when the stack
// is empty.
void ActivateTopWindow();

// The record back to its start values. What it points to in the machine is dropped, not
// freed: a test calls it for a new machine.
void ResetWindows();
void InitWindows();

}  // namespace vantrel
