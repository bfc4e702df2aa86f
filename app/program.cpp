#include "app/program.h"

#include "app/start_up.h"
#include "platform/services.h"
#include "screen/detection.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "screen/windows.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "ui/error_box.h"
#include "ui/keyboard.h"
#include "ui/menu_loop.h"
#include "ui/menus.h"

namespace {
constexpr std::uint16_t kColorTextMode = 3;
}  // namespace

void TolvernProgram() {
  // The library's units, in the order they build on each other.
  InitMemoryBlocks();
  InitKeyboard();
  InitErrorBox();
  InitStateStack();
  InitScreenApi();
  InitErrorRegistry();
  InitDetection();
  InitVgaDriver();
  InitWindows();
  InitMenus();

  StartUp();
  RunMenu(Menus.MainMenu);

  ScreenApi.Driver.SetVideoMode(kColorTextMode);
  platform::TerminateProgram(0);
}
