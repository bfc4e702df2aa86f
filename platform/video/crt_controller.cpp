/*
 * Loads a mode's register table and splits the 16-bit cursor cell number over two 8-bit registers.
 */
#include "platform/video/crt_controller.h"

#include <algorithm>

namespace platform {

void CrtController::Load(std::span<const std::uint8_t> values) {
  // Zeroing first keeps a table of 16 values from leaving the previous mode's values in the rest.
  registers_.fill(0);
  std::copy_n(values.begin(), std::min(values.size(), registers_.size()), registers_.begin());
}

std::uint16_t CrtController::CursorLocation() const {
  return static_cast<std::uint16_t>(registers_[kCursorHigh] << 8 | registers_[kCursorLow]);
}

void CrtController::SetCursorLocation(std::uint16_t cell) {
  registers_[kCursorHigh] = static_cast<std::uint8_t>(cell >> 8);
  registers_[kCursorLow] = static_cast<std::uint8_t>(cell & 0xFF);
}

}  // namespace platform
