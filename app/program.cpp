/*
 * Starts the units, stays in the main menu's loop until it returns, then sets the text mode and
 * ends with code 0.
 */
#include "app/program.h"

#include "app/system_units.h"
#include "platform/services.h"
#include "screen/screen_api.h"
#include "ui/menu_loop.h"
#include "ui/menus.h"

namespace tolvern {

using namespace vantrel;

namespace {
constexpr std::uint16_t kColorTextMode = 3;
}  // namespace

void TolvernProgram() {
  StartAllUnits();
  RunMenu(Menus.MainMenu);

  ScreenApi.Driver.SetVideoMode(kColorTextMode);
  platform::TerminateProgram(0);
}

}  // namespace tolvern
