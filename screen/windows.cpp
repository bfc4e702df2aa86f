/*
 * Sets up, opens, draws and closes windows through the screen API. InitWindow takes over
 * MainWindow's settings, SetWindowRect and SetWindow fix the interior and the extents around it,
 * and OpenWindow saves the cells beneath if asked, draws the window and pushes it on the window
 * stack; CloseWindow undoes that. Drawing runs between PushScreenState and PopScreenState, so an
 * early return in between has to pop as well. Failures go to RegisterError, and ErrorPending then
 * decides whether the next step still happens.
 */
#include "screen/windows.h"

#include <type_traits>

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "screen/window_shadow.h"
#include "support/error_registry.h"

using namespace base;

namespace vantrel {

// A data member added to Window itself would break this, since standard layout wants all of them
// in one class; new fields belong in WindowFields.
static_assert(std::is_standard_layout_v<Window>, "menus and lists begin with a Window");

namespace {

constexpr Text kMsgInitMain = "( попытка инициировать MainWindow )"_cp866;
constexpr Text kMsgInitOpen = "( попытка инициировать открытое окно )"_cp866;
constexpr Text kMsgMoveOpen = "( смена координат открытого окна  )"_cp866;
constexpr Text kMsgSaveModes = "( несогласованы режимы SaveMode )"_cp866;
constexpr Text kMsgSetWindow = "( вызов SetWindow )"_cp866;
constexpr Text kMsgTitleTooWide = "( заголовок слишком широк )"_cp866;
constexpr Text kMsgBadJustify = "( некорректный параметр TitleJustify )"_cp866;
constexpr Text kMsgOpenOpen = "( попытка открыть открытое окно )"_cp866;
constexpr Text kMsgNoWindowMemory = "( нет памяти под окно )"_cp866;
constexpr Text kMsgDrawClosed = "( попытка восстановить закрытое окно )"_cp866;
constexpr Text kMsgBadTitle = "( некорректный заголовок окна )"_cp866;
constexpr Text kMsgCloseClosed = "( попытка закрыть неоткрытое окно )"_cp866;

std::uint8_t Minus(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(a - b);
}
std::uint8_t Plus(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(a + b);
}

Text Cut(const Text& s, std::size_t n) {
  Text t = s;
  t.Truncate(n);
  return t;
}

// The four extents from a frame pattern and shadow flags, with the window's ShadowWidth.
void ComputeExtents(Window& w, const Text& frame, std::uint8_t flags) {
  // ShadowWidth must be set before the call. A single frame with kDropShadow and ShadowWidth 2
  // gives ExtLeft 1, ExtRight 1 + 2 = 3, ExtTop 1 and ExtBottom 2. A side counts its shadow once,
  // however many of its pieces are set.
  const std::uint8_t sides = frame.empty() ? 0 : HasDoublingLetter(frame) ? 2 : 1;
  const std::uint8_t rows = frame.empty() ? 0 : 1;
  w.ExtLeft = sides;
  w.ExtRight = sides;
  w.ExtTop = rows;
  w.ExtBottom = rows;
  if (flags & (kShadowTopLeft | kShadowLeft | kShadowBottomLeft)) w.ExtLeft += w.ShadowWidth;
  if (flags & (kShadowBottomRight | kShadowRight | kShadowTopRight)) w.ExtRight += w.ShadowWidth;
  if (flags & (kShadowTopLeft | kShadowTopRight | kShadowTop)) ++w.ExtTop;
  if (flags & (kShadowBottomLeft | kShadowBottom | kShadowBottomRight)) ++w.ExtBottom;
}

// The whole area in 8-bit screen positions, which wrap as the screen API's do.
ScreenArea ScreenWholeArea(const Window& w) {
  // With X1 = 1 and ExtLeft = 3 the left edge is -2, which becomes 254; SetWindow leaves it to
  // CheckArea to refuse such an area.
  const WindowArea a = WholeArea(w);
  return ScreenArea{static_cast<std::uint8_t>(a.left), static_cast<std::uint8_t>(a.top),
                    static_cast<std::uint8_t>(a.right), static_cast<std::uint8_t>(a.bottom)};
}

// Title and mark on row 1 of the frame area, which is active, in relative coordinates.
void DrawTitleAndMark(const Window& w) {
  // The interior's columns plus one on each side. For X1 = 10, X2 = 29 the width is 22; a title of
  // 5 characters with n = -3 starts at 22 - 5 - 3 = 14 and ends at 18, which is screen column 26,
  // or X2 - 3.
  const std::uint8_t width = Plus(Minus(w.X2, w.X1), 3);
  const std::int8_t n = w.TitleJustify;
  if (n == 0) {
    Center(w.Title, 1, w.TitleAttr, 0);
  } else if (n > 0) {
    Print(w.Title, Plus(static_cast<std::uint8_t>(n), 1), 1, w.TitleAttr);
  } else {
    const auto length = static_cast<std::uint8_t>(w.Title.size());
    Print(w.Title, static_cast<std::uint8_t>(width - length + n), 1, w.TitleAttr);
  }
  if (w.ExtTop > 0) Print(w.Mark, 2, 1, w.Attr);
}

}  // namespace

WindowArea WholeArea(const Window& w) {
  return WindowArea{w.X1 - w.ExtLeft, w.Y1 - w.ExtTop, w.X2 + w.ExtRight, w.Y2 + w.ExtBottom};
}

void CopyWindowSettings(const Window& from, Window& to) {
  if (to.IsOpen) {
    RegisterError(kErrorNotPossible, kMsgInitOpen);
    return;
  }
  // This also copies the open flag and the saved block's address when `from` is open. The lines
  // below reset them, so that two windows never free the same block.
  static_cast<WindowFields&>(to) = from;
  to.IsOpen = false;
  to.SavedCells = nullptr;
  to.SavedLeft = 0;
  to.SavedTop = 0;
  to.SavedBytes = 0;
}

void InitWindow(Window& w) {
  if (&w == &Windows.MainWindow) {
    RegisterError(kErrorNotPossible, kMsgInitMain);
    return;
  }
  CopyWindowSettings(Windows.MainWindow, w);
}

void SetWindowRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, Window& w) {
  // An open window may move only with kLeaveArea. With kClearArea, closing would fill the new
  // place and leave the old one standing; with kSaveCells, the saved cells belong to the old
  // place.
  if (w.IsOpen && w.SaveMode != kLeaveArea) {
    RegisterError(kErrorNotPossible, kMsgMoveOpen);
    return;
  }
  w.X1 = x1;
  w.Y1 = y1;
  w.X2 = x2;
  w.Y2 = y2;
  // Nothing repairs the old place.
  if (w.IsOpen) DrawWindow(w);
}

void SetWindow(const Text& frame, std::uint8_t fill_char, ColorAttr attr, std::uint8_t save_mode,
               std::uint8_t shadow_flags, std::uint8_t shadow_char, ColorAttr shadow_attr,
               Window& w) {
  const Text f = Cut(frame, kMaxFrameLength);
  PushScreenState();
  const std::uint8_t shadow_width = GetMaxCols() == 80 && GetMaxRows() == 25 ? 2 : 1;
  // Saved cells exist exactly while a SaveMode 0 window is open.
  if (w.IsOpen && (save_mode == kSaveCells) != (w.SaveMode == kSaveCells)) {
    RegisterError(kErrorNotPossible, kMsgSaveModes);
    PopScreenState();
    return;
  }
  w.ShadowWidth = shadow_width;
  SetAbsolute(true);
  // The new extents go into w first because ScreenWholeArea reads them there; if the area is
  // refused, they are computed again from the stored frame and flags. An open window is not
  // redrawn here, so DrawWindow has to follow for the change to show.
  ComputeExtents(w, f, shadow_flags);
  const ScreenArea a = ScreenWholeArea(w);
  if (CheckArea(a.left, a.top, a.right, a.bottom, kMsgSetWindow)) {
    w.Frame = f;
    w.FillChar = fill_char;
    w.Attr = attr;
    w.SaveMode = save_mode;
    w.ShadowFlags = shadow_flags;
    w.ShadowChar = shadow_char;
    w.ShadowAttr = shadow_attr;
  } else {
    ComputeExtents(w, w.Frame, w.ShadowFlags);
  }
  PopScreenState();
}

void SetWindowTitle(const Text& title, const Text& mark, std::int8_t title_justify,
                    ColorAttr title_attr, Window& w) {
  if (title.size() > kMaxTitleLength) {
    RegisterError(kErrorTextTooLong, kMsgTitleTooWide);
    return;
  }
  if (title_justify < -kMaxTitleJustify || title_justify > kMaxTitleJustify) {
    RegisterError(kErrorBadParameter, kMsgBadJustify);
    return;
  }
  w.Title = title;
  w.TitleJustify = title_justify;
  w.TitleAttr = title_attr;
  // A mark that is too long is cut, while a title that is too long is refused above.
  w.Mark = Cut(mark, kMaxMarkLength);
}

void OpenWindow(Window& w) {
  // A second open would lose the saved cells and put the window on the stack twice.
  if (w.IsOpen) {
    RegisterError(kErrorNotPossible, kMsgOpenOpen);
    return;
  }
  PushScreenState();
  SetAbsolute(true);
  if (w.SaveMode == kSaveCells) {
    const ScreenArea a = ScreenWholeArea(w);
    const std::uint16_t bytes = ScreenApi.Driver.SaveRectSize(a.left, a.top, a.right, a.bottom);
    void* block = nullptr;
    if (!GetMemory(block, bytes)) {
      PopScreenState();
      RegisterError(kErrorNoMemory, kMsgNoWindowMemory);
      return;
    }
    w.SavedCells = static_cast<std::uint8_t*>(block);
    w.SavedLeft = a.left;
    w.SavedTop = a.top;
    w.SavedBytes = bytes;
    // The size comes first, so that a refused read leaves a buffer that puts back nothing.
    w.SavedCells[0] = Plus(Minus(a.right, a.left), 1);
    // An interior of columns 10..29 with ExtLeft 1 and ExtRight 3 covers 9..32, so the first byte
    // is 24; this one holds the rows.
    w.SavedCells[1] = Plus(Minus(a.bottom, a.top), 1);
    ReadScreen(a.left, a.top, a.right, a.bottom, w.SavedCells);
  }
  // Set before drawing, because DrawWindow refuses a closed window, and so does the CloseWindow it
  // calls on failure to put back and free the saved cells.
  w.IsOpen = true;
  DrawWindow(w);
  PopScreenState();
  if (!ErrorPending()) PushWindow(w);
  // A window its drawing had to close again has no interior to address.
  if (w.IsOpen) ActivateInterior(w);
}

void OpenWindowAt(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, Window& w) {
  // A window already open with kLeaveArea is moved and redrawn by this call before OpenWindow
  // refuses it.
  SetWindowRect(x1, y1, x2, y2, w);
  if (!ErrorPending()) OpenWindow(w);
}

void DrawWindow(Window& w) {
  if (!w.IsOpen) {
    RegisterError(kErrorNotPossible, kMsgDrawClosed);
    return;
  }
  PushScreenState();
  SetAbsolute(true);
  // Run after each drawing step: on a pending error it closes the window and pops the state pushed
  // above, so the caller only has to return. An error already pending on entry closes the window
  // too, even when no shadow piece is set.
  const auto failed = [&w] {
    if (!ErrorPending()) return false;
    CloseWindow(w);
    PopScreenState();
    return true;
  };
  for (const std::uint8_t piece : kShadowDrawingOrder) {
    if (w.ShadowFlags & (1u << piece)) DrawShadowPiece(piece, w);
    if (failed()) return;
  }
  FramedBox(w.X1, w.Y1, w.X2, w.Y2, w.Attr, w.Frame, w.FillChar);
  if (failed()) return;

  ActivateFrame(w);
  SetAbsolute(false);
  PushScreenState();
  // With the box off, a failed title or mark only leaves an error pending, which is then
  // registered again with the window's own message. Unlike a failed shadow or frame, it does not
  // close the window.
  SetErrorBox(false);
  DrawTitleAndMark(w);
  PopScreenState();
  if (ErrorPending()) RegisterError(kErrorUnclassified, kMsgBadTitle);
  ActivateInterior(w);
  PopScreenState();
}

void ActivateInterior(const Window& w) {
  SetActiveArea(w.X1, w.Y1, w.X2, w.Y2);
}

void ActivateFrame(const Window& w) {
  // One cell on each side whatever the extents are, so the title row is Y1 - 1 and relative column
  // 2 is X1, even with doubled side columns or no frame.
  SetActiveArea(Minus(w.X1, 1), Minus(w.Y1, 1), Plus(w.X2, 1), Plus(w.Y2, 1));
}

void CloseWindow(Window& w) {
  if (!w.IsOpen) {
    RegisterError(kErrorNotPossible, kMsgCloseClosed);
    return;
  }
  PushScreenState();
  SetAbsolute(true);
  if (w.SaveMode == kSaveCells) {
    if (w.SavedCells != nullptr) {
      // The cells return as they were at opening, also over anything drawn there since, such as a
      // window opened later. Clearing the pointer afterwards keeps the block from being freed
      // twice.
      WriteScreen(w.SavedLeft, w.SavedTop, w.SavedCells);
      platform::HeapFree(w.SavedCells, w.SavedBytes);
      w.SavedCells = nullptr;
      w.SavedBytes = 0;
    }
  } else if (w.SaveMode == kClearArea) {
    const ScreenArea a = ScreenWholeArea(w);
    FillArea(a.left, a.top, a.right, a.bottom, w.FillChar, w.Attr);
  }
  PopScreenState();
  // A window whose push failed, or that its first drawing closes, is open but not on the
  // stack: it closes all the same.
  if (IsOnWindowStack(w)) {
    PopWindow(w);
  } else {
    ActivateTopWindow();
  }
  w.IsOpen = false;
}

bool DefaultKeyHook(KeyCode, Window&) {
  return false;
}

}  // namespace vantrel
