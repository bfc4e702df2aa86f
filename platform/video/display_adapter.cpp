/*
 * Answers how one adapter behaves from its kind, its display and its present mode. The constructor
 * settles the display flag, and the starting mode, the supported modes and the ports follow from
 * it; a VGA's ports also move with its mode. ReadStatus builds on PortBase and is the one method
 * here that changes state, deriving its toggling bits from a read counter, not from a clock.
 */
#include "platform/video/display_adapter.h"

namespace platform {

bool EgaSwitchesSelectMonochrome(std::uint8_t switches) {
  // Halving pairs the settings: 4 and 5 give 2, 10 and 11 give 5, so these four select monochrome.
  const int half = switches >> 1;
  return half == 2 || half == 5;
}

// Members initialise in declaration order, so monochrome_display must stay declared before mode,
// which reads it.
DisplayAdapter::DisplayAdapter(Adapter kind_, std::uint8_t ega_switches)
    : kind(kind_),
      monochrome_display(kind_ == Adapter::kMda || kind_ == Adapter::kHercules ||
                         (kind_ == Adapter::kEga && EgaSwitchesSelectMonochrome(ega_switches))),
      mode(monochrome_display ? 7 : 3) {}

bool DisplayAdapter::Supports(std::uint8_t m) const {
  if (kind == Adapter::kVga) return m == 3 || m == 7 || m == 0x12;
  return m == (monochrome_display ? 7 : 3);
}

bool DisplayAdapter::HasVideoBios() const {
  return kind == Adapter::kVga || kind == Adapter::kEga || kind == Adapter::kMcga;
}

std::uint16_t DisplayAdapter::PortBase() const {
  // A VGA's monochrome_display is false, so its mode 7 needs a test of its own.
  const bool mono = monochrome_display || (kind == Adapter::kVga && mode == 7);
  return mono ? hardware::kMonoPortBase : hardware::kColorPortBase;
}

std::uint8_t DisplayAdapter::DisplayCombinationCode() const {
  switch (kind) {
    case Adapter::kVga:
      return hardware::kDccVgaColor;
    case Adapter::kMcga:
      return hardware::kDccMcgaColor;
    case Adapter::kEga:
      return monochrome_display ? hardware::kDccEgaMonochrome : hardware::kDccEgaColor;
    case Adapter::kCga:
      return hardware::kDccCga;
    case Adapter::kMda:
    case Adapter::kHercules:
      return hardware::kDccMonochrome;
  }
  return hardware::kDccNone;
}

std::uint8_t DisplayAdapter::CharHeight() const {
  switch (kind) {
    case Adapter::kVga:
    case Adapter::kMcga:
      return 16;
    case Adapter::kCga:
      return 8;
    default:
      return 14;  // EGA on its enhanced or monochrome display, MDA, Hercules
  }
}

std::uint8_t DisplayAdapter::PowerOnMode() const {
  return monochrome_display ? 7 : 3;
}

std::uint8_t DisplayAdapter::ReadStatus() {
  ++status_reads;
  // The count rises first, so the first read has both retrace bits set and the second has neither.
  // Parity also survives the counter's wrap to 0.
  const bool phase = (status_reads & 1) != 0;
  const std::uint8_t retrace =
      phase ? hardware::kStatusDisplayOff | hardware::kStatusVerticalRetrace : 0x00;
  if (PortBase() != hardware::kMonoPortBase) return retrace;
  switch (kind) {
    case Adapter::kMda:
      return static_cast<std::uint8_t>(0xF0 | retrace);  // bit 7 never moves
    // With id 5, odd reads give 0xD9 and even ones 0x50; the mask keeps a larger id out of bit 7.
    case Adapter::kHercules:
      // Vertical sync in bit 7; the card id in bits 4-6.
      return static_cast<std::uint8_t>((phase ? hardware::kStatusHerculesSync : 0x00) |
                                       (hercules_id & 7) << hardware::kStatusHerculesIdShift |
                                       retrace);
    default:
      return retrace;  // EGA or VGA on monochrome ports: bit 7 stays 0
  }
}

}  // namespace platform
