// A CRT controller: the 6845 of the MDA, Hercules and CGA cards, and its descendant on the EGA,
// MCGA and VGA. Reached through an index port (3B4h on monochrome adapters, 3D4h on colour
// ones) that selects a register and the data port one above it.
//
// The registers a program meets (the others only shape the picture, and are kept as written):
//   0Ah cursor start scanline   0Bh cursor end scanline
//   0Ch start address high      0Dh start address low
//   0Eh cursor location high    0Fh cursor location low  (cell number from the page start)
// Every register reads back what was last written to it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/hardware.h"

namespace platform {

class CrtController {
 public:
  static constexpr std::uint8_t kCursorStart = hardware::kCrtcCursorStart;
  static constexpr std::uint8_t kCursorEnd = hardware::kCrtcCursorEnd;
  static constexpr std::uint8_t kCursorHigh = hardware::kCrtcCursorHigh;
  static constexpr std::uint8_t kCursorLow = hardware::kCrtcCursorLow;

  // The register values of a mode, from register 0 on; the rest become 0.
  void Load(std::span<const std::uint8_t> values);

  void SelectIndex(std::uint8_t index) { index_ = index & kIndexMask; }
  std::uint8_t index() const { return index_; }
  std::uint8_t ReadData() const { return registers_[index_]; }
  void WriteData(std::uint8_t value) { registers_[index_] = value; }

  std::uint8_t Register(std::uint8_t index) const { return registers_[index & kIndexMask]; }
  void SetRegister(std::uint8_t index, std::uint8_t value) {
    registers_[index & kIndexMask] = value;
  }

  std::uint16_t CursorLocation() const;
  void SetCursorLocation(std::uint16_t cell);

 private:
  // The 6845 decodes five index bits; the VGA's 25 registers fit in them too.
  static constexpr std::uint8_t kIndexMask = 0x1F;
  std::array<std::uint8_t, 32> registers_{};
  std::uint8_t index_ = 0;
};

}  // namespace platform
