// The menu loop: shows a menu, moves the highlight with the keys and carries out the items.
#pragma once

#include "ui/menus.h"

namespace vantrel {

// Runs m (placed by PlaceMenu, SaveMode 2) until it closes; Cursor, LastItem, ExitDir and
// CheckValue tell what happened.
void RunMenu(Menu& m);

}  // namespace vantrel
