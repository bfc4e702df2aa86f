#include "ui/menu_loop.h"

#include <variant>

#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "support/sound.h"
#include "support/strings.h"
#include "ui/keyboard.h"
#include "ui/scroll_menu.h"

using namespace base;

namespace vantrel {

namespace {

constexpr Text kMsgNothingToChoose = "(В меню нет работоспособных вариантов)"_cp866;
constexpr Text kMsgRunMenu = "( вызов RunMenu )"_cp866;

constexpr std::uint8_t kLeftTowardsPrevious = 1;
constexpr std::uint8_t kLeftTowardsNext = 2;

// Item i, or an empty slot for a position outside the table (an action may have moved Cursor).
std::uint8_t KindAt(const Menu& m, int i) {
  if (i < 1 || i > m.Capacity) return kEmptySlot;
  return m.Items[i - 1].Kind;
}

bool Selectable(const Menu& m, int i) {
  return (KindAt(m, i) & 0x80) == 0;
}

bool AnySelectable(const Menu& m) {
  for (int i = 1; i <= m.Capacity; ++i)
    if (Selectable(m, i)) return true;
  return false;
}

bool CanCloseItself(const Menu& m) {
  for (int i = 1; i <= m.Capacity; ++i) {
    const std::uint8_t kind = KindAt(m, i);
    if (kind == kExitItem || kind == kFunctionItem) return true;
  }
  return false;
}

int WrapStep(const Menu& m, int i, int direction) {
  i += direction;
  if (i < 1) return m.Capacity;
  if (i > m.Capacity) return 1;
  return i;
}

// Forward from i to a selectable item, i itself when it is one; 0 when none is left (an action
// may have turned every item into a line).
int SelectableFrom(const Menu& m, int i) {
  for (int steps = 0; steps <= m.Capacity; ++steps) {
    if (Selectable(m, i)) return i;
    i = WrapStep(m, i, +1);
  }
  return 0;
}

void MoveToNeighbour(Menu& m, int direction) {
  int i = SelectableFrom(m, m.Cursor);
  if (i == 0) return;
  do {
    i = WrapStep(m, i, direction);
  } while (!Selectable(m, i));
  m.Cursor = static_cast<std::uint8_t>(i);
}

void MoveToEnd(Menu& m, int from, int direction) {
  for (int i = from, steps = 0; steps < m.Capacity; i += direction, ++steps) {
    if (Selectable(m, i)) {
      m.Cursor = static_cast<std::uint8_t>(i);
      return;
    }
  }
}

// The run starts on LastItem (taken round the table); where that is no choice, on the next
// selectable item, so that the highlight never starts on a line or an empty slot.
void PlaceCursorForRun(Menu& m) {
  m.Cursor = static_cast<std::uint8_t>((m.LastItem - 1) % m.Capacity + 1);
  m.Cursor = static_cast<std::uint8_t>(SelectableFrom(m, m.Cursor));
}

bool IsOn(const Menu& m, std::uint32_t value) {
  if (m.CheckMode == 1) return value == m.CheckValue;
  if (m.CheckMode == 0) return (value & m.CheckValue) == value;
  return false;
}

template <typename T>
T PayloadOr(const MenuItem& item, T fallback) {
  const T* p = std::get_if<T>(&item.Payload);
  return p != nullptr ? *p : fallback;
}

// PlaceMenu's saved area must still hold the whole area, and that must lie on the screen.
bool Runnable(const Menu& m) {
  const Window& w = m.Win;
  if (w.IsOpen || w.SavedCells == nullptr || w.SaveMode == kSaveCells) {
    RegisterError(kErrorNotPossible, kMsgRunMenu);
    return false;
  }
  const WindowArea a = WholeArea(w);
  if (a.left < 1 || a.top < 1 || a.right > GetMaxCols() || a.bottom > GetMaxRows() ||
      a.right < a.left || a.bottom < a.top ||
      ScreenApi.Driver.SaveRectSize(
          static_cast<std::uint8_t>(a.left), static_cast<std::uint8_t>(a.top),
          static_cast<std::uint8_t>(a.right), static_cast<std::uint8_t>(a.bottom)) > w.SavedBytes) {
    RegisterError(kErrorCoordinates, kMsgRunMenu);
    return false;
  }
  return true;
}

// The separator over item i, in absolute coordinates. Its ends lie on the frame, where the
// junctions join them to it; a window without a frame gets its middle character across the
// interior only, since the cells around are not the menu's.
void DrawSeparator(const Menu& m, int i, const LinePattern& pattern) {
  if (pattern.length == 0) return;
  const Window& w = m.Win;
  const bool framed = !w.Frame.empty();
  const Text line =
      framed ? pattern.AsText() : Text::Repeat(1, pattern.chars[pattern.length >= 2 ? 1 : 0]);
  PushScreenState();
  SetAbsolute(true);
  if (IsBar(m)) {
    const std::uint8_t p = MenuItemColumn(m, static_cast<std::uint8_t>(i));
    const int column = w.X1 + m.LeftMargin + p - 1;
    if (p != 0 && column <= w.X2)
      VDrawLine(static_cast<std::uint8_t>(column), framed ? w.Y1 - 1 : w.Y1,
                framed ? w.Y2 + 1 : w.Y2, w.Attr, line);
  } else {
    const int row = w.Y1 + i - 1;
    if (row <= w.Y2)
      DrawLine(framed ? w.X1 - 1 : w.X1, framed ? w.X2 + 1 : w.X2, static_cast<std::uint8_t>(row),
               w.Attr, line);
  }
  PopScreenState();
}

void DrawItem(const Menu& m, int i) {
  const MenuItem& item = m.Items[i - 1];
  Text text = MenuItemText(m, static_cast<std::uint8_t>(i));
  ColorAttr color = i == m.Cursor ? m.SelectedColor : m.NormalColor;
  if (item.Kind == kEmptySlot) color = m.DisabledColor;
  // MarkPos 0 names no position: the text stays as it is.
  if (item.Kind == kCheckItem && m.MarkPos >= 1 && m.MarkPos <= text.size())
    text[m.MarkPos - 1] = IsOn(m, PayloadOr<std::uint32_t>(item, 0)) ? m.OnMark : m.OffMark;
  if (IsBar(m)) {
    Print(text,
          static_cast<std::uint8_t>(m.LeftMargin + MenuItemColumn(m, static_cast<std::uint8_t>(i))),
          1, color);
  } else {
    const int width = (m.Win.X2 - m.Win.X1 + 1) - m.LeftMargin - m.RightMargin;
    Print(StrJustify(text, kJustifyLeft, static_cast<std::uint8_t>(width > 0 ? width : 0), ' '),
          static_cast<std::uint8_t>(m.LeftMargin + 1), static_cast<std::uint8_t>(i), color);
  }
  if (item.Kind == kLineItem) DrawSeparator(m, i, PayloadOr<LinePattern>(item, LinePattern{}));
}

void RunSubmenu(Menu& m, const MenuItem& item) {
  Window* target = PayloadOr<Window*>(item, nullptr);
  if (target != nullptr && target->Kind == kMenuKind) {
    Menu& sub = MenuOf(*target);
    RunMenu(sub);
    if (sub.ExitDir == kLeftTowardsPrevious) MoveToNeighbour(m, -1);
    if (sub.ExitDir == kLeftTowardsNext) MoveToNeighbour(m, +1);
  } else if (target != nullptr && target->Kind == kScrollListKind) {
    ScrollMenu(ScrollListOf(*target));
  } else {
    sound::Beep();
  }
}

// Enter on the current item; true when it closes the menu.
bool CarryOut(Menu& m) {
  if (KindAt(m, m.Cursor) == kEmptySlot) return false;
  const MenuItem item = m.Items[m.Cursor - 1];
  switch (item.Kind) {
    case kExitItem:
      return true;
    case kActionItem:
      if (MenuAction procedure = PayloadOr<MenuAction>(item, nullptr)) {
        PushScreenState();
        procedure();
        PopScreenState();
      }
      return false;
    case kFunctionItem: {
      bool done = false;
      if (MenuFunction function = PayloadOr<MenuFunction>(item, nullptr)) {
        PushScreenState();
        done = function();
        PopScreenState();
      }
      return done;
    }
    case kCheckItem: {
      const std::uint32_t value = PayloadOr<std::uint32_t>(item, 0);
      m.CheckValue = m.CheckMode == 1 ? value : m.CheckValue ^ value;
      return false;
    }
    case kSubmenuItem:
      RunSubmenu(m, item);
      return false;
    default:
      return false;
  }
}

// An arrow that leaves the menu towards the parent's previous or next item.
bool Leave(Menu& m, std::uint8_t direction) {
  if (m.ArrowsStay != 0) return false;
  m.ExitDir = direction;
  return true;
}

// One key; true when it closes the menu.
bool HandleKey(Menu& m, KeyCode key) {
  const bool bar = IsBar(m);
  switch (key) {
    case kKeyUp:
      if (bar) return Leave(m, kLeftTowardsPrevious);
      MoveToNeighbour(m, -1);
      return false;
    case kKeyDown:
      if (bar) return Leave(m, kLeftTowardsNext);
      MoveToNeighbour(m, +1);
      return false;
    case kKeyLeft:
      if (!bar) return Leave(m, kLeftTowardsPrevious);
      MoveToNeighbour(m, -1);
      return false;
    case kKeyRight:
      if (!bar) return Leave(m, kLeftTowardsNext);
      MoveToNeighbour(m, +1);
      return false;
    case kKeyHome:
      MoveToEnd(m, 1, +1);
      return false;
    case kKeyEnd:
      MoveToEnd(m, m.Capacity, -1);
      return false;
    case kKeyEsc:
      if (m.EscCloses == 0) return false;
      m.LastItem = m.Cursor;
      m.Cursor = 0;
      return true;
    case kKeyEnter:
      return CarryOut(m);
    default:
      return m.Win.KeyHook != nullptr && m.Win.KeyHook(key, m.Win);
  }
}

}  // namespace

void RunMenu(Menu& m) {
  m.ExitDir = 0;
  if (m.LastItem == 0) m.LastItem = 1;
  if (!AnySelectable(m)) {
    RegisterError(kErrorCannotWork, kMsgNothingToChoose);
    return;
  }
  if (!CanCloseItself(m)) m.EscCloses = 1;
  if (!Runnable(m)) return;

  PushScreenState();
  SetAbsolute(false);
  ScreenApi.CharDelay = 0;
  ScreenApi.RowDelay = 0;

  // The area is put back where it was read, whatever an action does to the window meanwhile.
  const WindowArea a = WholeArea(m.Win);
  const auto left = static_cast<std::uint8_t>(a.left);
  const auto top = static_cast<std::uint8_t>(a.top);
  PushScreenState();
  SetAbsolute(true);
  ReadScreen(left, top, static_cast<std::uint8_t>(a.right), static_cast<std::uint8_t>(a.bottom),
             m.Win.SavedCells);
  PopScreenState();
  OpenWindow(m.Win);
  const auto restore_area = [&m, left, top] {
    PushScreenState();
    SetAbsolute(true);
    WriteScreen(left, top, m.Win.SavedCells);
    PopScreenState();
  };
  // A window whose drawing failed has been closed again: there is no interior to draw in.
  if (!m.Win.IsOpen) {
    restore_area();
    PopScreenState();
    return;
  }

  PlaceCursorForRun(m);
  bool done = false;
  while (!done) {
    ActivateInterior(m.Win);
    for (int i = 1; i <= m.Capacity; ++i) DrawItem(m, i);
    done = HandleKey(m, Keyboard.GetKeyProc());
  }

  CloseWindow(m.Win);
  restore_area();
  PopScreenState();
  if (m.Cursor != 0) m.LastItem = m.Cursor;
}

}  // namespace vantrel
