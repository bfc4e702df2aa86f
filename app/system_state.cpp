#include "app/system_state.h"

#include "app/application.h"
#include "screen/detection.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"
#include "ui/keyboard.h"

// Library support.
ErrorRegistryRecord ErrorRegistry;
StringsRecord Strings;
MemoryBlocksRecord MemoryBlocks;

// Text screen.
ScreenApiRecord ScreenApi;
StateStackRecord ScreenStates;
DetectionRecord Detection;
VgaDriverRecord Vga;
LinesRecord Lines;

// Interaction.
KeyboardRecord Keyboard;

// The application.
ApplicationRecord App;

void ResetSystemState() {
  ErrorRegistry = {};
  Strings = {};
  MemoryBlocks = {};
  ScreenApi = {};
  ScreenStates = {};
  Detection = {};
  Vga = {};
  Lines = {};
  Keyboard = {};
  App = {};
}
