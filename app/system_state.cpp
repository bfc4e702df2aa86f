#include "app/system_state.h"

#include <memory>

#include "app/application.h"
#include "screen/detection.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "screen/windows.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"
#include "ui/keyboard.h"
#include "ui/menus.h"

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
WindowsRecord Windows;

// Interaction.
KeyboardRecord Keyboard;
MenusRecord Menus;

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
  // Windows are never copied (the window stack refers to them): built anew in place.
  std::destroy_at(&Windows);
  std::construct_at(&Windows);
  Keyboard = {};
  // Menus hold windows: built anew in place like Windows.
  std::destroy_at(&Menus);
  std::construct_at(&Menus);
  std::destroy_at(&App);
  std::construct_at(&App);
}
