// The application's frame: the start-up that sets the defaults, paints the background, styles
// the window and menu templates and builds the menu tree.
#pragma once

namespace tolvern {

// The whole start-up, once, after the library's initialisers: the application unit's
// initialiser.
void StartUp();

// Step 7 of the start-up on its own: the house style of every window (double frame, blank fill,
// colour 112, background saved, drop shadow in colour 112, centred title in colour 122 with the
// 0xFF mark). The dialogs' windows take it from MainWindow.
void StyleMainWindow();

}  // namespace tolvern
