// The PC's video hardware as the program and the emulation both address it: port numbers,
// register indices and the BIOS's display combination codes, named once. The emulation decodes
// them (platform/video/) and the program's detection and VGA driver use them (screen/); the two
// sides stay separate code, so they keep checking each other.
#pragma once

#include <cstdint>

namespace hardware {

// CRT controllers: an index port and its data port one above. A monochrome adapter (MDA,
// Hercules, an EGA on a monochrome display, a VGA in mode 7) sits at 3B0h, a colour one at 3D0h.
inline constexpr std::uint16_t kMonoPortBase = 0x3B0;
inline constexpr std::uint16_t kColorPortBase = 0x3D0;
inline constexpr std::uint16_t kCrtcIndexOffset = 0x4;
inline constexpr std::uint16_t kCrtcDataOffset = 0x5;
inline constexpr std::uint16_t kStatusOffset = 0xA;
inline constexpr std::uint16_t kMonoCrtcIndex = kMonoPortBase + kCrtcIndexOffset;    // 3B4h
inline constexpr std::uint16_t kMonoCrtcData = kMonoPortBase + kCrtcDataOffset;      // 3B5h
inline constexpr std::uint16_t kMonoStatus = kMonoPortBase + kStatusOffset;          // 3BAh
inline constexpr std::uint16_t kColorCrtcIndex = kColorPortBase + kCrtcIndexOffset;  // 3D4h
inline constexpr std::uint16_t kColorCrtcData = kColorPortBase + kCrtcDataOffset;    // 3D5h
inline constexpr std::uint16_t kColorStatus = kColorPortBase + kStatusOffset;        // 3DAh

// CRT controller registers the program and the BIOS cursor use.
inline constexpr std::uint8_t kCrtcCursorStart = 0x0A;
inline constexpr std::uint8_t kCrtcCursorEnd = 0x0B;
inline constexpr std::uint8_t kCrtcCursorHigh = 0x0E;
inline constexpr std::uint8_t kCrtcCursorLow = 0x0F;

// Input status port bits. Bit 0: display enable off (horizontal retrace); bit 3: vertical
// retrace; bit 7 of 3BAh: a Hercules card's vertical sync (an MDA's never changes); bits 4-6
// of 3BAh: a Hercules card's id.
inline constexpr std::uint8_t kStatusDisplayOff = 0x01;
inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;
inline constexpr std::uint8_t kStatusHerculesSync = 0x80;
inline constexpr int kStatusHerculesIdShift = 4;

// The VGA's sequencer and graphics controller: index port, then value port.
inline constexpr std::uint16_t kSequencerIndex = 0x3C4;
inline constexpr std::uint16_t kSequencerData = 0x3C5;
inline constexpr std::uint16_t kGraphicsIndex = 0x3CE;
inline constexpr std::uint16_t kGraphicsData = 0x3CF;

// Graphics controller registers (the emulation documents each bit: platform/video/vga_planes.h).
inline constexpr std::uint8_t kGcSetReset = 0;
inline constexpr std::uint8_t kGcEnableSetReset = 1;
inline constexpr std::uint8_t kGcColorCompare = 2;
inline constexpr std::uint8_t kGcDataRotate = 3;
inline constexpr std::uint8_t kGcReadMapSelect = 4;
inline constexpr std::uint8_t kGcMode = 5;  // bits 0-1 write mode, bit 3 read mode
inline constexpr std::uint8_t kGcMiscellaneous = 6;
inline constexpr std::uint8_t kGcColorDontCare = 7;
inline constexpr std::uint8_t kGcBitMask = 8;
inline constexpr std::uint8_t kGcRegisterCount = 9;

// Write modes of the mode register.
inline constexpr std::uint8_t kWriteMode0 = 0;  // the rotated byte, or set/reset
inline constexpr std::uint8_t kWriteMode1 = 1;  // the latches as they are
inline constexpr std::uint8_t kWriteMode2 = 2;  // the low four bits as a colour
inline constexpr std::uint8_t kWriteMode3 = 3;

// Sequencer registers.
inline constexpr std::uint8_t kSeqMapMask = 2;
inline constexpr std::uint8_t kSeqRegisterCount = 5;

// Display combination codes of INT 10h AX=1A00h.
inline constexpr std::uint8_t kDccNone = 0;
inline constexpr std::uint8_t kDccMonochrome = 1;  // MDA or Hercules
inline constexpr std::uint8_t kDccCga = 2;
inline constexpr std::uint8_t kDccEgaColor = 4;
inline constexpr std::uint8_t kDccEgaMonochrome = 5;
inline constexpr std::uint8_t kDccPgc = 6;
inline constexpr std::uint8_t kDccVgaMonochrome = 7;
inline constexpr std::uint8_t kDccVgaColor = 8;
inline constexpr std::uint8_t kDccMcgaMonochrome = 11;
inline constexpr std::uint8_t kDccMcgaColor = 12;
inline constexpr std::uint8_t kDccUnknown = 0xFF;

}  // namespace hardware
