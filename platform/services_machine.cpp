// The machine-wide services: real-mode memory, program end and host diagnostics.
#include "base/cp866.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/services.h"
#include "platform/video/video.h"

using namespace base;

namespace platform {

std::uint8_t ReadMemoryByte(std::uint16_t segment, std::uint16_t offset) {
  Machine& m = CurrentMachine();
  const std::uint32_t linear = ((std::uint32_t{segment} << 4) + offset) & (kMemorySize - 1);
  if (const std::uint8_t* image = m.memory().image()) return image[linear];
  if (linear >= 0xA0000 && linear < 0xB0000)
    return m.video().PeekGraphicsWindow(static_cast<std::uint16_t>(linear - 0xA0000));
  return m.memory().Peek(linear);
}

// The BIOS keeps the video state in its data area; the video device updates it on mode sets.
std::uint8_t BiosVideoMode() {
  return CurrentMachine().memory().Peek(0x449);
}
std::uint8_t BiosPageOffset() {
  return CurrentMachine().memory().Peek(0x44E);
}

void TerminateProgram(std::uint8_t code) {
  CurrentMachine().Terminate(code);
}

void HostErrorLine(const Text& line) {
  CurrentMachine().WriteErrorLine(cp866::ToUtf8(line));
}

}  // namespace platform
