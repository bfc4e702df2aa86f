/*
 * Holds the VGA's registers and turns them into the masks and shifts that Read and Write apply on
 * each access. A word of planes_ holds the bytes of all four planes at one offset, plane p in byte
 * p, so a single operation serves the four together. Registers are stored raw and Decode rebuilds
 * the derived fields, so it must follow a change to the registers or to present_.
 */
#include "platform/video/vga_planes.h"

#include "platform/hardware.h"

namespace platform {

VgaPlanes::VgaPlanes() : planes_(kPlaneSize, 0) {
  // Power-on values: replace, write mode 0, all planes, full bit mask, graphics window decoded.
  graphics_ = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
  sequencer_ = {0x03, 0x01, 0x0F, 0x00, 0x06};
  Decode();
}

void VgaPlanes::set_present(bool present) {
  present_ = present;
  Decode();
}

// Registers and traffic counters keep their values.
void VgaPlanes::Clear() {
  planes_.assign(kPlaneSize, 0);
  latches_ = 0;
}

void VgaPlanes::LoadRegisters(const GraphicsRegisters& graphics,
                              const SequencerRegisters& sequencer) {
  graphics_ = graphics;
  sequencer_ = sequencer;
  graphics_index = 0;
  sequencer_index = 0;
  Decode();
}

void VgaPlanes::SetGraphicsRegister(std::uint8_t index, std::uint8_t value) {
  ++traffic_.graphics_register_writes;
  if (log_enabled_) Log(VideoEvent::Kind::kGraphicsRegister, index, value);
  // Tested after the counter and the log, so dropped writes still appear in both.
  if (!present_ || index >= kGraphicsRegisterCount) return;
  graphics_[index] = value;
  if (index == hardware::kGcBitMask) {
    // No other derived field depends on the bit mask, so a full Decode is not needed.
    bit_mask_ = Spread(value);  // the driver's most frequent write
  } else {
    Decode();
  }
}

std::uint8_t VgaPlanes::GraphicsRegister(std::uint8_t index) const {
  return index < kGraphicsRegisterCount ? graphics_[index] : 0xFF;
}

void VgaPlanes::SetSequencerRegister(std::uint8_t index, std::uint8_t value) {
  if (log_enabled_) Log(VideoEvent::Kind::kSequencerRegister, index, value);
  if (!present_ || index >= kSequencerRegisterCount) return;
  sequencer_[index] = value;
  Decode();
}

std::uint8_t VgaPlanes::SequencerRegister(std::uint8_t index) const {
  return index < kSequencerRegisterCount ? sequencer_[index] : 0xFF;
}

void VgaPlanes::SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value) {
  const int shift = 8 * (plane & 3);
  // Plane 2 shifts by 16: its byte is cleared with FF0000h and the new one put in, leaving the
  // other planes alone.
  planes_[offset] = (planes_[offset] & ~(0xFFu << shift)) | std::uint32_t{value} << shift;
}

std::uint8_t VgaPlanes::PixelAt(int x, int y) const {
  const std::uint32_t offset =
      static_cast<std::uint32_t>(y) * 80 + static_cast<std::uint32_t>(x) / 8;
  if (x < 0 || y < 0 || offset >= kPlaneSize) return 0;
  const std::uint32_t word = planes_[offset] >> (7 - x % 8);
  // The pixel's bits now sit at 0, 8, 16 and 24, one per plane; shifts of 7, 14 and 21 bring the
  // upper three to bits 1, 2 and 3.
  return static_cast<std::uint8_t>((word & 1) | (word >> 7 & 2) | (word >> 14 & 4) |
                                   (word >> 21 & 8));
}

std::uint8_t VgaPlanes::CompareColor(std::uint32_t latches) const {
  // A pixel matches when every compared plane holds the colour compare bit.
  const std::uint32_t differ = (latches ^ PlaneBits(graphics_[hardware::kGcColorCompare])) &
                               PlaneBits(graphics_[hardware::kGcColorDontCare]);
  // Folds the planes so that a bit is set where at least one compared plane differs. If no plane
  // is compared, the result is FFh.
  const std::uint32_t any = differ | differ >> 8 | differ >> 16 | differ >> 24;
  return static_cast<std::uint8_t>(~any);
}

void VgaPlanes::Decode() {
  set_reset_ = PlaneBits(graphics_[hardware::kGcSetReset]);
  enable_set_reset_ = PlaneBits(graphics_[hardware::kGcEnableSetReset]);
  rotate_ = graphics_[hardware::kGcDataRotate] & 7;
  // Data rotate 18h gives function 3 (XOR) with a rotate count of 0.
  function_ = graphics_[hardware::kGcDataRotate] >> 3 & 3;
  read_shift_ = static_cast<std::uint8_t>(8 * (graphics_[hardware::kGcReadMapSelect] & 3));
  write_mode_ = graphics_[hardware::kGcMode] & 3;
  read_mode_ = graphics_[hardware::kGcMode] >> 3 & 1;
  // Miscellaneous 05h gives map 1, which is decoded; 0Eh gives map 3, which is not.
  decoded_ = present_ && (graphics_[hardware::kGcMiscellaneous] >> 2 & 3) <= 1;
  bit_mask_ = Spread(graphics_[hardware::kGcBitMask]);
  map_mask_ = PlaneBits(sequencer_[hardware::kSeqMapMask]);
}

}  // namespace platform
