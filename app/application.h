// The application's own state: the settings of the next run, owned by the start-up and
// changed only by the menu commands.
#pragma once

#include "app/engine.h"

struct ApplicationRecord {
  ScanSettings Settings;
};
extern ApplicationRecord App;
