// The emulated display adapter: VGA planes and registers, text modes, BIOS video state, ports.
#pragma once

#include <cstdint>

namespace platform {

class Memory;
enum class Adapter;

class Video {
 public:
  Video(Memory& memory, Adapter adapter);
  ~Video();

  // The byte ReadMemoryByte sees in the graphics window at A000h: the plane that the read
  // map select register names, without loading the latches.
  std::uint8_t PeekGraphicsWindow(std::uint16_t offset) const;
};

}  // namespace platform
