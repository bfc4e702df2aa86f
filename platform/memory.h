// The first megabyte of the emulated PC's real-mode address space.
//
// The live memory holds what the machine keeps there: the interrupt vector table, the BIOS
// data area at 0040h (devices keep their state in it, as the BIOS does), the DOS environment
// block, the text display memory at B000h and B800h and the two ROMs. The graphics window at
// A000h belongs to the VGA planes (platform/video). An inspected image, when one was loaded,
// replaces all of it for ReadMemoryByte only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct MachineConfig;

inline constexpr std::uint32_t kMemorySize = 1u << 20;

class Memory {
 public:
  explicit Memory(const MachineConfig& config);

  // Live memory, as the machine's devices see it.
  std::uint8_t* live() { return live_->data(); }
  std::uint8_t Peek(std::uint32_t linear) const { return (*live_)[linear & (kMemorySize - 1)]; }
  void Poke(std::uint32_t linear, std::uint8_t value) {
    (*live_)[linear & (kMemorySize - 1)] = value;
  }
  std::uint16_t PeekWord(std::uint32_t linear) const;
  void PokeWord(std::uint32_t linear, std::uint16_t value);

  // The loaded image, or nullptr when ReadMemoryByte reads the live memory.
  const std::uint8_t* image() const { return image_.empty() ? nullptr : image_.data(); }

 private:
  std::unique_ptr<std::array<std::uint8_t, kMemorySize>> live_;
  std::vector<std::uint8_t> image_;
};

}  // namespace platform
