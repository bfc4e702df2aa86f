// Menus: a window listing items side by side (a bar) or one per row (a pull-down), with its
// item table and item texts, and the routines that build one. Running a menu is the menu loop.
#pragma once

#include <cstdint>
#include <type_traits>
#include <variant>

#include "base/text.h"
#include "screen/screen_api.h"
#include "screen/windows.h"

namespace vantrel {

inline constexpr std::uint8_t kMenuKind = 2;

// Item kinds; an item is selectable exactly when bit 7 of its kind is clear.
enum MenuItemKind : std::uint8_t {
  kSubmenuItem = 1,   // opens a menu (Kind 2) or a scroll list (Kind 4)
  kActionItem = 2,    // calls a procedure; the menu stays open
  kExitItem = 3,      // closes the menu
  kFunctionItem = 4,  // calls a function; true closes the menu
  kCheckItem = 5,     // a check box over CheckValue
  kEmptySlot = 0x80,
  kLineItem = 0x81,  // a separator
};

using MenuAction = void (*)();
using MenuFunction = bool (*)();

// A separator's pattern: start, middle and end character.
struct LinePattern {
  std::uint8_t length = 0;
  std::uint8_t chars[3] = {};
  base::Text AsText() const { return base::Text(chars, length); }
  friend bool operator==(const LinePattern&, const LinePattern&) = default;
};

// The payload by kind: the target's window part (whose Kind tells a menu from a scroll list),
// the procedure, the function, the check value, or the line pattern. Kind still decides: a
// payload is read only as its kind says.
using MenuItemPayload =
    std::variant<std::monostate, Window*, MenuAction, MenuFunction, std::uint32_t, LinePattern>;

struct MenuItem {
  std::uint8_t Kind = kEmptySlot;
  MenuItemPayload Payload;
};
static_assert(std::is_trivially_copyable_v<MenuItem>, "items live in raw heap memory");

// A menu. Its window part comes first, so that the window operations, the window stack and a
// submenu item can take it, and MenuOf can find the menu again from it.
struct Menu {
  Window Win;  // Kind 2 once InitMenu has run; SaveMode 2: the menu saves its own area
  ColorAttr SelectedColor = 0;
  ColorAttr NormalColor = 0;
  ColorAttr DisabledColor = 0;  // empty slots
  std::uint8_t LeftMargin = 0;
  std::uint8_t RightMargin = 0;
  // 0, text 1, 0, text 2, 0, ..., text N, 0 (at most 255 bytes).
  base::Text ItemText;
  MenuItem* Items = nullptr;  // Capacity entries from the heap
  std::uint8_t Capacity = 0;
  std::uint8_t Cursor = 0;    // adder calls so far while built; the current item once run
  std::uint8_t LastItem = 0;  // where the next run starts
  std::uint8_t OnMark = 0;
  std::uint8_t OffMark = 0;
  std::uint8_t MarkPos = 0;    // 1-based position in a check item's text
  std::uint8_t CheckMode = 0;  // 0 independent check boxes, 1 one of many
  std::uint32_t CheckValue = 0;
  std::uint8_t Orientation = 0;  // 0 horizontal bar, 1 vertical pull-down
  std::uint8_t ExitDir = 0;  // after a run: 1 / 2 left towards the parent's previous / next item
  std::uint8_t EscCloses = 0;
  std::uint8_t ArrowsStay = 0;
};
static_assert(std::is_standard_layout_v<Menu>, "MenuOf relies on the window part coming first");

// The menu whose window part w is (w.Kind must be kMenuKind).
inline Menu& MenuOf(Window& w) {
  return *reinterpret_cast<Menu*>(&w);
}

struct MenusRecord {
  // The template of every new menu, and the program's own menu (its menu bar).
  Menu MainMenu;
};
extern MenusRecord Menus;

// The record back to its start values. What it points to in the machine is dropped, not
// freed: a test calls it for a new machine.
void ResetMenus();
void InitMenus();

void InitMenu(Menu& m);
void SetMenuVars(Menu& m, std::uint8_t n);
void SetMenuColors(Menu& m, ColorAttr selected, ColorAttr normal, ColorAttr disabled);
void SetCheckMarks(Menu& m, std::uint8_t on_mark, std::uint8_t off_mark, std::uint8_t mark_pos,
                   std::uint8_t check_mode);

// The adders append one item each; at most Capacity of them succeed.
void AddSubmenu(Menu& m, const base::Text& text, Window& target);  // a Menu's or ScrollList's Win
void AddAction(Menu& m, const base::Text& text, MenuAction procedure);
void AddExit(Menu& m, const base::Text& text);
void AddCheck(Menu& m, const base::Text& text, std::uint32_t value);
void AddLine(Menu& m, const base::Text& pattern);

// Sizes the window to the items and puts its interior's top-left corner at (x, y); 0 centres.
// The interior is kept even where frame or shadow would leave the screen: RunMenu refuses
// such a menu.
void PlaceMenu(Menu& m, std::uint8_t x, std::uint8_t y);

// Item i's place in ItemText: the position of the i-th byte 0 (0 when the cut at 255 bytes lost
// it), which is also its column in a bar; and its text, the bytes up to the next byte 0.
std::uint8_t MenuItemColumn(const Menu& m, std::uint8_t i);
base::Text MenuItemText(const Menu& m, std::uint8_t i);
// A bar lists its items in one row; any other Orientation is a pull-down.
inline bool IsBar(const Menu& m) {
  return m.Orientation == 0;
}

}  // namespace vantrel
