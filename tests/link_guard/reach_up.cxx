// The link guard's probe: code of one layer of the library that calls a function of a layer
// above it, linked as that layer's test program is (tests/CMakeLists.txt). With a REACH_UP_TO_*
// macro the call is made and the link must fail; without one the same code is the control and
// builds. The calls up are declared by hand, as code that dodges the include check
// (tools/check_layers.sh) would declare them.
#include <cstdint>

#if defined(PROBE_SUPPORT)
#include "support/sound.h"
#elif defined(PROBE_SCREEN)
#include "screen/screen_api.h"
#elif defined(PROBE_UI)
#include "ui/keyboard.h"
#endif

namespace vantrel {
std::uint8_t GetMaxCols();  // screen/screen_api.h
void WaitAnyKey();          // ui/keyboard.h
}  // namespace vantrel

namespace tolvern {
void StartUp();  // app/start_up.h
}  // namespace tolvern

namespace vantrel::probe {

// A call of the layer's own, as Beep sounds the speaker; then, asked for, one that reaches up,
// as Beep waiting for a key would.
void Probe() {
#if defined(PROBE_SUPPORT)
  sound::Beep();
#elif defined(PROBE_SCREEN)
  (void)GetMaxCols();
#elif defined(PROBE_UI)
  (void)KeyPressed();
#endif
#if defined(REACH_UP_TO_SCREEN)
  (void)GetMaxCols();
#elif defined(REACH_UP_TO_UI)
  WaitAnyKey();
#elif defined(REACH_UP_TO_APP)
  tolvern::StartUp();
#endif
}

}  // namespace vantrel::probe

int main() {
  vantrel::probe::Probe();
}
