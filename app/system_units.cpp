#include "app/system_units.h"

#include <iterator>

#include "app/application.h"
#include "app/start_up.h"
#include "screen/detection.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "screen/windows.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"
#include "ui/error_box.h"
#include "ui/keyboard.h"
#include "ui/menus.h"

namespace tolvern {

using namespace vantrel;

namespace {

// The error box comes right after the keyboard it reads, before any unit that may end in it
// (the state stack's start-up without memory ends in the fatal message).
constexpr SystemUnit kUnits[] = {
    {"memory blocks", InitMemoryBlocks, ResetMemoryBlocks},
    {"strings", nullptr, ResetStrings},
    {"keyboard", InitKeyboard, ResetKeyboard},
    {"error box", InitErrorBox, nullptr},
    {"screen-state stack", InitStateStack, ResetStateStack},
    {"screen API", InitScreenApi, ResetScreenApi},
    {"lines", nullptr, ResetLines},
    {"error registry", InitErrorRegistry, ResetErrorRegistry},
    {"adapter detection", InitDetection, ResetDetection},
    {"VGA driver", InitVgaDriver, ResetVgaDriver},
    {"windows", InitWindows, ResetWindows},
    {"menus", InitMenus, ResetMenus},
    {"application", StartUp, ResetApplication},
};

}  // namespace

std::span<const SystemUnit> SystemUnits() {
  return kUnits;
}

void StartAllUnits() {
  for (const SystemUnit& unit : kUnits)
    if (unit.Init != nullptr) unit.Init();
}

void ResetAllUnits() {
  for (auto unit = std::rbegin(kUnits); unit != std::rend(kUnits); ++unit)
    if (unit->Reset != nullptr) unit->Reset();
}

}  // namespace tolvern
