// One display adapter of the emulated PC: what kind it is, the display it drives, the mode it
// is in, its CRT controller and its input status port.
//
// Ports: a monochrome adapter (MDA, Hercules, an EGA whose switches select a monochrome
// display, a VGA in mode 7) answers at 3B4h/3B5h and status 3BAh; a colour one at 3D4h/3D5h
// and status 3DAh. Input status bits:
//   bit 0 display enable / horizontal retrace and bit 3 vertical retrace: toggle on every read
//   bit 7 (3BAh only): constant on an MDA; the Hercules cards' vertical sync, toggling on every
//         read, with bits 4-6 their card id (hercules_id: 0 Graphics Card, 1 Graphics Card Plus,
//         5 InColor Card)
#pragma once

#include <cstdint>

#include "platform/hardware.h"
#include "platform/machine.h"
#include "platform/video/crt_controller.h"

namespace platform {

// Whether an EGA's configuration switch setting selects a monochrome TTL display: the settings
// whose half is 2 or 5. Settings above 11 count as an enhanced colour display.
bool EgaSwitchesSelectMonochrome(std::uint8_t switches);

struct DisplayAdapter {
  DisplayAdapter(Adapter kind, std::uint8_t ega_switches);

  Adapter kind;
  bool monochrome_display;   // a monochrome TTL display: MDA, Hercules, EGA by its switches
  bool owns_planes = false;  // the VGA or EGA that holds the machine's graphics planes
  std::uint8_t mode;
  CrtController crtc;
  std::uint32_t status_reads = 0;
  std::uint8_t hercules_id = 0;  // which Hercules card a kHercules adapter is

  // The modes its BIOS sets: 3, 7 and 12h on a VGA; 7 on monochrome adapters; 3 on the rest.
  bool Supports(std::uint8_t mode) const;
  // A BIOS of its own (EGA, MCGA, VGA): it keeps the mode's bit 7 as "do not clear".
  bool HasVideoBios() const;
  bool HasGraphicsController() const { return kind == Adapter::kVga || kind == Adapter::kEga; }
  // 3B0h or 3D0h: the base of its CRT controller and status ports in its present mode.
  std::uint16_t PortBase() const;
  std::uint8_t DisplayCombinationCode() const;
  // Scanlines per character of its text modes, for the BIOS data area.
  std::uint8_t CharHeight() const;
  // The mode it starts in.
  std::uint8_t PowerOnMode() const;

  std::uint8_t ReadStatus();
};

}  // namespace platform
