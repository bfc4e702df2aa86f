// The VGA's display memory, its four latches, and the two register groups that steer every
// access to it from the graphics window at A000h.
//
// Memory: four planes of 64 KiB. In mode 12h pixel (x, y) is bit 7 - x % 8 of byte
// y * 80 + x / 8 in each plane; plane p holds bit p of the pixel's palette index.
//
// Graphics controller (index to port 3CEh, value to 3CFh):
//   0 set/reset           bits 0-3: per plane, the value write mode 0 writes to the planes
//                         enabled in register 1; write mode 3 writes it to all planes
//   1 enable set/reset    bits 0-3: planes whose write mode 0 data comes from register 0
//   2 colour compare      bits 0-3: the colour read mode 1 looks for
//   3 data rotate         bits 0-2: rotate count (write modes 0 and 3); bits 3-4: how data
//                         combines with the latches: 0 replace, 1 AND, 2 OR, 3 XOR
//   4 read map select     bits 0-1: the plane read mode 0 returns
//   5 mode                bits 0-1: write mode; bit 3: read mode; bit 4 odd/even (kept only)
//   6 miscellaneous       bit 0 graphics; bits 2-3 memory map: 0 A0000h-BFFFFh, 1 A0000h-AFFFFh,
//                         2 B0000h-B7FFFh, 3 B8000h-BFFFFh (the window at A000h is decoded
//                         only by maps 0 and 1: in text modes reads give FFh, writes vanish)
//   7 colour don't care   bits 0-3: planes that read mode 1 compares
//   8 bit mask            bits (pixels) that write modes 0, 2 and 3 may change; the others
//                         take the latches
// Write modes: 0 rotated byte or set/reset; 1 the latches as they are (bit mask not applied);
// 2 bit p of the byte to every pixel of plane p; 3 set/reset through the rotated byte ANDed
// with the bit mask. Every read of the window loads the four latches.
//
// Sequencer (index to port 3C4h, value to 3C5h): 2 map mask, bits 0-3 the planes a write
// reaches. Registers 0, 1, 3 and 4 are kept as written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hardware.h"

namespace platform {

// Counters of display memory and graphics controller traffic, for the driver's tests.
struct VideoTraffic {
  std::uint64_t memory_reads = 0;
  std::uint64_t memory_writes = 0;
  std::uint64_t graphics_register_writes = 0;
};

// One access, as the event log records it.
struct VideoEvent {
  enum class Kind : std::uint8_t {
    kGraphicsRegister,   // address = index, value = value written
    kSequencerRegister,  // address = index, value = value written
    kMemoryRead,         // address = offset in segment A000h, value = byte returned
    kMemoryWrite,        // address = offset, value = byte written
    kPortIn,             // address = CRT controller or status port, value = byte returned
    kPortOut,            // address = CRT controller port, value = byte written
  };
  Kind kind = Kind::kMemoryRead;
  std::uint16_t address = 0;
  std::uint8_t value = 0;
  friend bool operator==(const VideoEvent&, const VideoEvent&) = default;
};

class VgaPlanes {
 public:
  static constexpr std::uint32_t kPlaneSize = 0x10000;
  static constexpr std::uint8_t kGraphicsRegisterCount = hardware::kGcRegisterCount;
  static constexpr std::uint8_t kSequencerRegisterCount = hardware::kSeqRegisterCount;
  using GraphicsRegisters = std::array<std::uint8_t, kGraphicsRegisterCount>;
  using SequencerRegisters = std::array<std::uint8_t, kSequencerRegisterCount>;

  VgaPlanes();

  // Without a VGA or EGA in the machine nothing answers: register writes are only counted and
  // the window is never decoded.
  void set_present(bool present);
  bool present() const { return present_; }

  // All planes and the latches to 0.
  void Clear();
  // A mode's register values, as the BIOS programs them.
  void LoadRegisters(const GraphicsRegisters& graphics, const SequencerRegisters& sequencer);

  // Indices above 8 (graphics) or 4 (sequencer) select nothing: writes are dropped, reads FFh.
  void SetGraphicsRegister(std::uint8_t index, std::uint8_t value);
  std::uint8_t GraphicsRegister(std::uint8_t index) const;
  void SetSequencerRegister(std::uint8_t index, std::uint8_t value);
  std::uint8_t SequencerRegister(std::uint8_t index) const;

  // The index ports' selections (3CEh, 3C4h).
  std::uint8_t graphics_index = 0;
  std::uint8_t sequencer_index = 0;

  // The window at A000h, as the processor reaches it.
  std::uint8_t Read(std::uint16_t offset) {
    ++traffic_.memory_reads;
    std::uint8_t result = 0xFF;
    if (decoded_) {
      latches_ = planes_[offset];
      result = read_mode_ == 0 ? static_cast<std::uint8_t>(latches_ >> read_shift_)
                               : CompareColor(latches_);
    }
    if (log_enabled_) [[unlikely]]
      Log(VideoEvent::Kind::kMemoryRead, offset, result);
    return result;
  }

  void Write(std::uint16_t offset, std::uint8_t value) {
    ++traffic_.memory_writes;
    if (log_enabled_) [[unlikely]]
      Log(VideoEvent::Kind::kMemoryWrite, offset, value);
    if (!decoded_) return;
    std::uint32_t data;
    std::uint32_t mask = bit_mask_;
    switch (write_mode_) {
      case 0:
        data = Combine((Spread(Rotate(value)) & ~enable_set_reset_) |
                       (set_reset_ & enable_set_reset_));
        break;
      case 1:
        data = latches_;
        mask = ~0u;
        break;
      case 2:
        data = Combine(PlaneBits(value));
        break;
      default:
        mask &= Spread(Rotate(value));
        data = Combine(set_reset_);
        break;
    }
    std::uint32_t& cell = planes_[offset];
    const std::uint32_t result = (data & mask) | (latches_ & ~mask);
    cell = (result & map_mask_) | (cell & ~map_mask_);
  }

  // The byte of the read map select plane, without touching the latches (FFh when the
  // window is not decoded).
  std::uint8_t Peek(std::uint16_t offset) const {
    return decoded_ ? static_cast<std::uint8_t>(planes_[offset] >> read_shift_) : 0xFF;
  }
  bool decoded() const { return decoded_; }

  std::uint8_t PlaneByte(int plane, std::uint16_t offset) const {
    return static_cast<std::uint8_t>(planes_[offset] >> (8 * (plane & 3)));
  }
  void SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value);
  std::uint8_t Latch(int plane) const {
    return static_cast<std::uint8_t>(latches_ >> (8 * (plane & 3)));
  }
  // The palette index of pixel (x, y) at 80 bytes per scanline.
  std::uint8_t PixelAt(int x, int y) const;

  const VideoTraffic& traffic() const { return traffic_; }
  void ResetTraffic() { traffic_ = {}; }
  void EnableEventLog(bool on) { log_enabled_ = on; }
  bool event_log_enabled() const { return log_enabled_; }
  const std::vector<VideoEvent>& events() const { return events_; }
  // The CRT controller and status port accesses go into the same log.
  void LogPort(VideoEvent::Kind kind, std::uint16_t port, std::uint8_t value) {
    if (log_enabled_) Log(kind, port, value);
  }
  void ClearEvents() { events_.clear(); }

 private:
  // One byte of each plane per word: byte p is plane p.
  static constexpr std::uint32_t Spread(std::uint8_t byte) { return byte * 0x01010101u; }
  // FFh in the byte of every plane whose bit is set in the low four bits.
  static constexpr std::uint32_t PlaneBits(std::uint8_t planes) {
    return ((planes & 1) ? 0xFFu : 0) | ((planes & 2) ? 0xFF00u : 0) |
           ((planes & 4) ? 0xFF0000u : 0) | ((planes & 8) ? 0xFF000000u : 0);
  }
  std::uint8_t Rotate(std::uint8_t value) const {
    return rotate_ == 0 ? value
                        : static_cast<std::uint8_t>(value >> rotate_ | value << (8 - rotate_));
  }
  std::uint32_t Combine(std::uint32_t data) const {
    switch (function_) {
      case 1:
        return data & latches_;
      case 2:
        return data | latches_;
      case 3:
        return data ^ latches_;
      default:
        return data;
    }
  }
  std::uint8_t CompareColor(std::uint32_t latches) const;
  void Log(VideoEvent::Kind kind, std::uint16_t address, std::uint8_t value) {
    events_.push_back({kind, address, value});
  }
  void Decode();  // the fast-path fields from the registers

  bool present_ = true;
  std::vector<std::uint32_t> planes_;
  std::uint32_t latches_ = 0;
  GraphicsRegisters graphics_{};
  SequencerRegisters sequencer_{};

  // Decoded from the registers.
  bool decoded_ = false;
  std::uint8_t write_mode_ = 0;
  std::uint8_t read_mode_ = 0;
  std::uint8_t read_shift_ = 0;
  std::uint8_t rotate_ = 0;
  std::uint8_t function_ = 0;
  std::uint32_t set_reset_ = 0;
  std::uint32_t enable_set_reset_ = 0;
  std::uint32_t bit_mask_ = ~0u;
  std::uint32_t map_mask_ = ~0u;

  VideoTraffic traffic_;
  bool log_enabled_ = false;
  std::vector<VideoEvent> events_;
};

}  // namespace platform
