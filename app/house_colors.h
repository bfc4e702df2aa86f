// The colours every screen of the application is drawn in, named for what they show.
#pragma once

#include "screen/screen_api.h"

namespace tolvern {

// Black on light grey: the windows and their text, the menus, the status line.
inline constexpr vantrel::ColorAttr kWindowColor = 112;
// Light green on light grey: the windows' titles, the rules of a dialog.
inline constexpr vantrel::ColorAttr kAccentColor = 122;
// White on blue: the chosen item, the value being set.
inline constexpr vantrel::ColorAttr kSelectedColor = 31;
// Dark grey on light grey: the shaded desk, the menu items that cannot be chosen.
inline constexpr vantrel::ColorAttr kDeskColor = 120;

}  // namespace tolvern
