#include "ui/scroll_menu.h"

#include "base/cp866.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "support/strings.h"
#include "ui/keyboard.h"
#include "ui/menus.h"

using namespace base;

namespace vantrel {

namespace {

constexpr Text kMsgNotSetUp = "( не настроены параметры ScrollMenu )"_cp866;
constexpr Text kMsgNoMargins = "( Нет полей по бокам ScrollMenu )"_cp866;

constexpr std::uint8_t kUpMark = 0x1E;    // triangle pointing up
constexpr std::uint8_t kDownMark = 0x1F;  // triangle pointing down

// Top brought into range so that Current shows, in this order.
void BringTopIntoRange(ScrollList& l, int r) {
  int top = l.Top;
  if (l.Current < top || l.Current - top > r || top == 0) top = l.Current;
  if (l.ItemCount - top < r) top = l.ItemCount - r;
  if (top <= 0) top = l.Current;
  if (r >= l.ItemCount) top = 1;
  l.Top = static_cast<std::int16_t>(top);
}

void DrawRows(const ScrollList& l, int r) {
  const Window& w = l.Win;
  const int interior_width = w.X2 - w.X1 + 1;
  // An interior no wider than its margins has no room for texts; the marks still show.
  const int width = interior_width - l.LeftMargin - l.RightMargin;
  for (int row = 1; row <= r + 1; ++row) {
    const int n = l.Top + row - 1;
    const ColorAttr color = n == l.Current ? l.SelectedColor : l.NormalColor;
    if (width < 1) continue;
    Text text;
    if (n <= l.ItemCount && l.GetItem != nullptr) text = l.GetItem(static_cast<std::int16_t>(n));
    text.Truncate(static_cast<std::size_t>(width));
    Print(StrJustify(text, kJustifyLeft, static_cast<std::uint8_t>(width), w.FillChar),
          static_cast<std::uint8_t>(l.LeftMargin + 1), static_cast<std::uint8_t>(row), color);
  }
  const auto last_column = static_cast<std::uint8_t>(interior_width);
  const bool hidden_above = l.Top > 1;
  PutChar(hidden_above ? l.UpMarkLeft : ' ', 1, 1, w.Attr);
  PutChar(hidden_above ? l.UpMarkRight : ' ', last_column, 1, w.Attr);
  const bool hidden_below = l.Top + r < l.ItemCount;
  const auto last_row = static_cast<std::uint8_t>(r + 1);
  PutChar(hidden_below ? l.DownMarkLeft : ' ', 1, last_row, w.Attr);
  PutChar(hidden_below ? l.DownMarkRight : ' ', last_column, last_row, w.Attr);
}

// One key; true when it closes the list.
bool HandleKey(ScrollList& l, KeyCode key, int r) {
  switch (key) {
    case kKeyEsc:
      l.Current = 0;
      return true;
    case kKeyEnter:
      return true;
    case kKeyUp:
      if (l.Current > 1) --l.Current;
      if (l.Current < l.Top) --l.Top;
      return false;
    case kKeyDown:
      if (l.Current < l.ItemCount) ++l.Current;
      if (l.Current > l.Top + r) ++l.Top;
      return false;
    case kKeyHome:
      l.Current = 1;
      l.Top = 1;
      return false;
    case kKeyEnd:
      l.Current = l.ItemCount;
      l.Top = static_cast<std::int16_t>(l.ItemCount - r >= 1 ? l.ItemCount - r : 1);
      return false;
    default:
      return l.Win.KeyHook != nullptr && l.Win.KeyHook(key, l.Win);
  }
}

}  // namespace

void InitScrollList(ScrollList& l) {
  InitWindow(l.Win);
  l.Win.Kind = kScrollListKind;
  // A list opened from a menu must give the screen beneath back when it closes.
  l.Win.SaveMode = kSaveCells;
  l.Top = 1;
  l.Current = 1;
  l.ItemCount = 0;
  l.SelectedColor = Menus.MainMenu.SelectedColor;
  l.NormalColor = Menus.MainMenu.NormalColor;
  l.LeftMargin = 1;
  l.RightMargin = 1;
  l.UpMarkLeft = kUpMark;
  l.UpMarkRight = kUpMark;
  l.DownMarkLeft = kDownMark;
  l.DownMarkRight = kDownMark;
  l.GetItem = nullptr;
}

std::int16_t ScrollMenu(ScrollList& l) {
  if (l.Current <= 0) l.Current = 1;
  if (l.ItemCount < l.Current) {
    RegisterError(kErrorBadCombination, kMsgNotSetUp);
    return l.Current;
  }
  if (l.LeftMargin == 0 || l.RightMargin == 0) {
    RegisterError(kErrorCannotWork, kMsgNoMargins);
    return l.Current;
  }
  const int r = l.Win.Y2 - l.Win.Y1;
  BringTopIntoRange(l, r);

  PushScreenState();
  SetAbsolute(false);
  ScreenApi.CharDelay = 0;
  ScreenApi.RowDelay = 0;
  OpenWindow(l.Win);
  if (ErrorPending()) {
    // Drawn without its title, the window is still open: it must not stay on the stack.
    if (l.Win.IsOpen) CloseWindow(l.Win);
    PopScreenState();
    return l.Current;
  }
  bool done = false;
  while (!done) {
    // A key hook may have opened and closed windows of its own.
    ActivateInterior(l.Win);
    DrawRows(l, r);
    done = HandleKey(l, Keyboard.GetKeyProc(), r);
  }
  CloseWindow(l.Win);
  PopScreenState();
  return l.Current;
}

}  // namespace vantrel
