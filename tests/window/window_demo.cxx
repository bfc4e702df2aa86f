// The window tests' demo program: the scene of demo_scene.h in a window, changed by every key.
//
//   window_demo [--scale N]
//
// Writes "wait N" before each key read (N keys so far) and "key CC SS B" for each key, on
// standard output. Esc ends with 0; a Ctrl-Break (or closing the window) with 255, as the
// BIOS key read does; no window: the reason on standard error and 2. F2 draws the progress bar
// cell by cell over about a second without reading keys, as a long run does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/services.h"
#include "platform/window/window_front_end.h"
#include "tests/window/demo_scene.h"

namespace {

// Works for ms milliseconds without waiting, drawing all the while as the program does.
void Work(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) platform::VgaGraphicsRegister(8, 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 0;
  if (argc == 3 && std::strcmp(argv[1], "--scale") == 0) scale = std::atoi(argv[2]);
  platform::Machine machine(window_demo::DemoConfig());
  platform::MachineScope scope(machine);
  std::string error;
  const auto window = platform::WindowFrontEnd::Open(machine, scale, error);
  if (window == nullptr) {
    std::fprintf(stderr, "window_demo: %s\n", error.c_str());
    return 2;
  }
  window_demo::Scene scene;
  window_demo::DrawScene(scene);
  for (;;) {
    std::printf("wait %d\n", scene.keys);
    std::fflush(stdout);
    platform::KeyStroke key;
    if (!machine.front_end().WaitKey(key)) return 3;
    std::printf("key %02X %02X %d\n", key.character, key.scan, key.ctrl_break ? 1 : 0);
    if (key.ctrl_break) return 255;
    if (key.character == 0x1B) return 0;
    const bool job = key.character == 0 && key.scan == 0x3C && !scene.text_mode;
    window_demo::ApplyKey(scene, key);
    if (job) {
      for (int step = 1; step <= window_demo::kProgressSteps; ++step) {
        window_demo::DrawProgressStep(step);
        Work(20);
      }
    }
    window_demo::DrawScene(scene);
  }
}
