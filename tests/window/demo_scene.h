// The picture of the window tests' demo program: a machine drawing something recognisable
// in mode 12h through the VGA planes, or in text mode 3, that every key changes. The demo
// draws it in its window; the tests draw it again on a machine of their own to know what the
// window must show.
#pragma once

#include <string>

#include "platform/front_end.h"
#include "platform/machine.h"

namespace window_demo {

inline constexpr int kProgressSteps = 50;

struct Scene {
  bool text_mode = false;
  int column = 36;  // the marker's cell
  int row = 12;
  std::string typed;  // code page 866, the last 60 characters
  platform::KeyStroke last;
  int keys = 0;
  int progress = 0;  // cells of the progress bar filled
};

// Tab switches between the modes, the arrows, Home, End, PgUp and PgDn move the marker,
// Backspace takes back a character, characters are typed, F2 fills the progress bar.
void ApplyKey(Scene& scene, const platform::KeyStroke& key);

// The whole scene, drawn on the current machine from a mode set on.
void DrawScene(const Scene& scene);

// One more cell of the progress bar in mode 12h, as a long run draws it.
void DrawProgressStep(int step);

// The demo's machine: the program's font as its character generator.
platform::MachineConfig DemoConfig();

}  // namespace window_demo
