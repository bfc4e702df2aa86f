// The application's own state, owned by the start-up: the settings of the next run and the two
// pull-down menus of the menu bar (the bar itself is the library's MainMenu).
#pragma once

#include "engine/engine.h"
#include "ui/menus.h"

namespace tolvern {

struct ApplicationRecord {
  // The settings of the next run, but for its class flags: those are the "Что" menu's.
  ScanSettings Settings;
  vantrel::Menu WhereFromMenu;  // " Откуда "
  // " Что ": its CheckValue is the ClassFlags word the runs take; the check boxes toggle its
  // bits. It holds the settings' default word from the start.
  vantrel::Menu WhatMenu;

  ApplicationRecord() { WhatMenu.CheckValue = static_cast<std::uint32_t>(Settings.ClassFlags); }
};
extern ApplicationRecord App;
// The record back to its start values. What its menus hold in the heap is dropped, not freed:
// a test calls it for a new machine.
void ResetApplication();

// The settings a run takes: App.Settings with the class flags the "Что" menu shows.
ScanSettings SettingsForRun();

}  // namespace tolvern
