#include "ui/ui_units.h"

#include "ui/error_box.h"
#include "ui/keyboard.h"
#include "ui/menus.h"

namespace vantrel {

namespace {

// The error box comes right after the keyboard it reads, before any unit that may end in it
// (the state stack's start-up without memory ends in the fatal message).
constexpr Unit kUiUnits[] = {
    {"keyboard", 30, InitKeyboard, ResetKeyboard},
    {"error box", 40, InitErrorBox, nullptr},
    {"menus", 120, InitMenus, ResetMenus},
};

}  // namespace

std::span<const Unit> UiUnits() {
  return kUiUnits;
}

}  // namespace vantrel
