#include "ui/menus.h"

#include <algorithm>
#include <memory>

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"

using namespace base;

namespace vantrel {

MenusRecord Menus;

namespace {

constexpr Text kMsgInitMenu = "( вызов InitMenu )"_cp866;
constexpr Text kMsgSetMenuVars = "( вызов SetMenuVars )"_cp866;
constexpr Text kMsgTooManyItems = "( слишком много пунктов меню )"_cp866;
constexpr Text kMsgEmptyLine = "( пустая линия )"_cp866;
constexpr Text kMsgPlaceMenu = "( вызов PlaceMenu )"_cp866;
constexpr Text kMsgNoMenuWindowMemory = "( Нет памяти под окно меню )"_cp866;

constexpr std::uint8_t kMonochromeMode = 7;
constexpr ColorAttr kMonochromeNormal = 112;
constexpr std::uint8_t kDefaultOnMark = 0xFB;
constexpr std::size_t kLinePatternLength = 3;

const Text kOneZero = Text::Repeat(1, 0);

std::uint32_t TableBytes(std::uint8_t capacity) {
  return std::uint32_t{capacity} * sizeof(MenuItem);
}

void ReleaseItems(Menu& m) {
  if (m.Items != nullptr) platform::HeapFree(m.Items, TableBytes(m.Capacity));
  m.Items = nullptr;
  m.Capacity = 0;
}

// Freed with the size it was obtained with, even if SetWindow has changed the extents since.
void ReleaseSavedCells(Menu& m) {
  if (m.Win.SavedCells != nullptr) platform::HeapFree(m.Win.SavedCells, m.Win.SavedBytes);
  m.Win.SavedCells = nullptr;
  m.Win.SavedBytes = 0;
}

// A running menu's table and saved area are in use: the routines that replace them refuse it.
bool Closed(const Menu& m, const Text& message) {
  if (!m.Win.IsOpen) return true;
  RegisterError(kErrorNotPossible, message);
  return false;
}

// Steps 1 and 2 of every adder: false when the table has no slot left for this call.
bool TakeSlot(Menu& m) {
  const bool room = m.Cursor < m.Capacity;
  // Cursor counts the calls but stops at 255, so that it never wraps back into the table.
  if (m.Cursor < 255) ++m.Cursor;
  if (!room) RegisterError(kErrorNotPossible, kMsgTooManyItems);
  return room;
}

void AppendItemText(Menu& m, const Text& text) {
  if (m.ItemText.empty()) m.ItemText = kOneZero;
  m.ItemText += text;
  m.ItemText += std::uint8_t{0};
}

void AddItem(Menu& m, const Text& text, std::uint8_t kind, const MenuItemPayload* payload) {
  if (!TakeSlot(m)) return;
  AppendItemText(m, text);
  MenuItem& slot = m.Items[m.Cursor - 1];
  slot.Kind = kind;
  if (payload != nullptr) slot.Payload = *payload;
}

// The pattern completed to start, middle and end: AB becomes ABB, a single C becomes CCC.
LinePattern CompletedPattern(const Text& p) {
  const std::uint8_t middle = p.size() >= 2 ? p[1] : p[0];
  Text full = p + middle + middle;
  full.Truncate(kLinePatternLength);
  LinePattern pattern;
  pattern.length = static_cast<std::uint8_t>(full.size());
  std::copy(full.begin(), full.end(), pattern.chars);
  return pattern;
}

}  // namespace

std::uint8_t MenuItemColumn(const Menu& m, std::uint8_t i) {
  std::uint8_t seen = 0;
  for (std::size_t k = 0; k < m.ItemText.size(); ++k) {
    if (m.ItemText[k] == 0 && ++seen == i) return static_cast<std::uint8_t>(k + 1);
  }
  return 0;
}

Text MenuItemText(const Menu& m, std::uint8_t i) {
  const std::uint8_t from = MenuItemColumn(m, i);
  if (from == 0 || i == 255) return Text{};
  const std::uint8_t to = MenuItemColumn(m, static_cast<std::uint8_t>(i + 1));
  if (to == 0 || to - from < 2) return Text{};
  return CopyFT(m.ItemText, static_cast<std::uint8_t>(from + 1), static_cast<std::uint8_t>(to - 1));
}

void ResetMenus() {
  // Menus hold windows: built anew in place.
  std::destroy_at(&Menus);
  std::construct_at(&Menus);
}

void InitMenus() {
  ClearErrorState();
  SetErrorBox(true);
  ResetMenus();
  Menu& m = Menus.MainMenu;
  InitWindow(m.Win);
  m.ItemText = kOneZero;
  m.SelectedColor = MakeAttr(15, 0);
  m.NormalColor =
      platform::BiosVideoMode() == kMonochromeMode ? kMonochromeNormal : MakeAttr(15, 1);
  m.DisabledColor = m.NormalColor;
  m.LeftMargin = 1;
  m.RightMargin = 1;
  m.EscCloses = 1;
  m.OnMark = kDefaultOnMark;
  m.OffMark = ' ';
  m.MarkPos = 1;
  m.Orientation = 1;
}

void InitMenu(Menu& m) {
  if (!Closed(m, kMsgInitMenu)) return;
  // A menu built again gives its old table and saved area back first.
  ReleaseItems(m);
  ReleaseSavedCells(m);
  InitWindow(m.Win);
  const Menu& main = Menus.MainMenu;
  if (&m != &main) {
    CopyWindowSettings(main.Win, m.Win);
    m.SelectedColor = main.SelectedColor;
    m.NormalColor = main.NormalColor;
    m.DisabledColor = main.DisabledColor;
    m.LeftMargin = main.LeftMargin;
    m.RightMargin = main.RightMargin;
    m.OnMark = main.OnMark;
    m.OffMark = main.OffMark;
    m.MarkPos = main.MarkPos;
    m.CheckMode = main.CheckMode;
    m.Orientation = main.Orientation;
    m.ExitDir = main.ExitDir;
    m.EscCloses = main.EscCloses;
    m.ArrowsStay = main.ArrowsStay;
  }
  m.Win.Kind = kMenuKind;
  m.Capacity = 0;
  m.Cursor = 0;
  m.LastItem = 1;
  m.ItemText = kOneZero;
  m.Items = nullptr;
  m.CheckValue = 0;
}

void SetMenuVars(Menu& m, std::uint8_t n) {
  if (!Closed(m, kMsgSetMenuVars)) return;
  ReleaseItems(m);
  if (n == 0) return;
  void* block = nullptr;
  if (!GetMemory(block, static_cast<std::int32_t>(TableBytes(n)))) {
    RegisterError(kErrorNoMemory, kMsgSetMenuVars);
    return;
  }
  m.Items = static_cast<MenuItem*>(block);
  for (std::uint8_t k = 0; k < n; ++k) std::construct_at(m.Items + k);
  m.Capacity = n;
}

void SetMenuColors(Menu& m, ColorAttr selected, ColorAttr normal, ColorAttr disabled) {
  m.SelectedColor = selected;
  m.NormalColor = normal;
  m.DisabledColor = disabled;
}

void SetCheckMarks(Menu& m, std::uint8_t on_mark, std::uint8_t off_mark, std::uint8_t mark_pos,
                   std::uint8_t check_mode) {
  m.OnMark = on_mark;
  m.OffMark = off_mark;
  m.MarkPos = mark_pos;
  m.CheckMode = check_mode;
}

void AddSubmenu(Menu& m, const Text& text, Window& target) {
  const MenuItemPayload payload = &target;
  AddItem(m, text, kSubmenuItem, &payload);
}

void AddAction(Menu& m, const Text& text, MenuAction procedure) {
  const MenuItemPayload payload = procedure;
  AddItem(m, text, kActionItem, &payload);
}

void AddExit(Menu& m, const Text& text) {
  AddItem(m, text, kExitItem, nullptr);
}

void AddCheck(Menu& m, const Text& text, std::uint32_t value) {
  const MenuItemPayload payload = value;
  AddItem(m, text, kCheckItem, &payload);
}

void AddLine(Menu& m, const Text& pattern) {
  if (!TakeSlot(m)) return;
  Text p = pattern;
  p.Truncate(kLinePatternLength);
  if (p.empty()) {
    RegisterError(kErrorBadParameter, kMsgEmptyLine);
    // The slot stays empty but keeps its (empty) text, so later items' texts stay in line.
    AppendItemText(m, Text{});
    return;
  }
  const LinePattern full = CompletedPattern(p);
  AppendItemText(m, Text::Repeat(1, full.chars[1]));
  MenuItem& slot = m.Items[m.Cursor - 1];
  slot.Kind = kLineItem;
  slot.Payload = full;
}

void PlaceMenu(Menu& m, std::uint8_t x, std::uint8_t y) {
  if (!Closed(m, kMsgPlaceMenu)) return;
  int h = 1;
  int w = static_cast<int>(m.ItemText.size()) - 2;
  if (!IsBar(m)) {
    h = m.Capacity;
    w = 0;
    for (int i = 1; i <= m.Capacity; ++i)
      w = std::max(w, static_cast<int>(MenuItemText(m, static_cast<std::uint8_t>(i)).size()));
  }
  w += m.LeftMargin + m.RightMargin;
  // A menu larger than the screen starts at its first column or row.
  const int left = x != 0 ? x : std::max(1, (GetMaxCols() - w) / 2 + 1);
  const int top = y != 0 ? y : std::max(1, (GetMaxRows() - h) / 2 + 1);
  ReleaseSavedCells(m);

  // The interior is kept wherever its frame and shadow fall: RunMenu refuses to draw a menu
  // whose area leaves the screen. Only corners beyond the 8-bit positions cannot be kept.
  if (left + w - 1 > 255 || top + h - 1 > 255) {
    RegisterError(kErrorCoordinates, kMsgPlaceMenu);
    return;
  }
  SetWindowRect(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                static_cast<std::uint8_t>(left + w - 1), static_cast<std::uint8_t>(top + h - 1),
                m.Win);
  // A part of the area before position 0 or beyond 255 can never be drawn: it is not saved.
  const WindowArea a = WholeArea(m.Win);
  const auto position = [](int p) { return static_cast<std::uint8_t>(std::clamp(p, 0, 255)); };
  const std::uint16_t bytes = ScreenApi.Driver.SaveRectSize(position(a.left), position(a.top),
                                                            position(a.right), position(a.bottom));
  void* block = nullptr;
  if (!GetMemory(block, bytes)) {
    RegisterError(kErrorNoMemory, kMsgNoMenuWindowMemory);
    return;
  }
  m.Win.SavedCells = static_cast<std::uint8_t*>(block);
  m.Win.SavedBytes = bytes;
}

}  // namespace vantrel
