// The emulated display hardware: one or two display adapters (platform/video/display_adapter.h),
// the VGA's planes and registers (vga_planes.h), the text display memory at B000h and B800h of
// the live memory, the BIOS video state in the data area, and the text console.
//
// Modes: 3 (80x25 colour text, B800h), 7 (80x25 monochrome text, B000h) and 12h (640x480,
// 16 colours, four planes at A000h; 80x30 cells of 8x16 pixels). Mode sets and the BIOS
// answers go to the active adapter; a second adapter keeps its own mode and ports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/services.h"
#include "platform/video/display_adapter.h"
#include "platform/video/palette.h"
#include "platform/video/text_console.h"
#include "platform/video/vga_planes.h"

namespace platform {

class Memory;
struct MachineConfig;

class Video {
 public:
  Video(Memory& memory, const MachineConfig& config);
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // --- BIOS video services (bios_video.cpp)

  // INT 10h AH=00h on the active adapter: a mode it lacks is ignored; bit 7 keeps the display
  // memory on adapters with a BIOS of their own. The data area follows.
  void SetMode(std::uint8_t mode);
  DisplayCombination QueryDisplayCombination() const;
  EgaInfo QueryEgaInfo() const;

  // The active adapter's present mode and its geometry in cells.
  std::uint8_t mode() const { return active().mode; }
  bool graphics() const { return mode() == 0x12; }
  bool monochrome() const { return mode() == 7; }
  int columns() const { return 80; }
  int rows() const { return graphics() ? 30 : 25; }

  // The BIOS cursor of page 0 (0-based cell), kept in the data area and the CRT controller.
  int cursor_column() const;
  int cursor_row() const;
  void SetCursor(int column, int row);
  // Blank cells (20h, attribute 07h) over the active text screen, or clear planes in mode 12h.
  void ClearScreen();

  const DisplayAdapter& active() const { return adapters_[active_]; }
  // The adapter beside the active one, when the machine has two.
  const DisplayAdapter* inactive() const {
    return adapters_.size() > 1 ? &adapters_[1 - active_] : nullptr;
  }

  // --- Ports (video.cpp): CRT controllers, status ports, sequencer, graphics controller.
  // Ports no adapter answers read FFh and drop writes.
  std::uint8_t PortIn(std::uint16_t port);
  void PortOut(std::uint16_t port, std::uint8_t value);
  // The adapter whose CRT controller and status port sit at base 3B0h or 3D0h.
  DisplayAdapter* AdapterAtPorts(std::uint16_t base);

  // --- Graphics window at A000h. On a machine without an EGA or VGA nothing answers there.
  // Index to port 3CEh, value to 3CFh.
  void SetGraphicsRegister(std::uint8_t index, std::uint8_t value) {
    planes_.graphics_index = index;
    planes_.SetGraphicsRegister(index, value);
  }
  std::uint8_t ReadByte(std::uint16_t offset) { return planes_.Read(offset); }
  void WriteByte(std::uint16_t offset, std::uint8_t value) { planes_.Write(offset, value); }
  // The plane read map select names, without loading the latches.
  std::uint8_t PeekGraphicsWindow(std::uint16_t offset) const { return planes_.Peek(offset); }
  VgaPlanes& planes() { return planes_; }
  const VgaPlanes& planes() const { return planes_; }

  // Palette index of pixel (x, y) of the 640x480 screen.
  std::uint8_t PixelAt(int x, int y) const { return planes_.PixelAt(x, y); }
  static const std::array<Rgb, 16>& Palette() { return kDefaultPalette; }

  // --- Text display memory: 32 KiB at B0000h (monochrome) or B8000h in the live memory.
  std::uint8_t* TextMemory(bool monochrome);
  const std::uint8_t* TextMemory(bool monochrome) const;
  // The cells the active text mode shows: character, then attribute.
  const std::uint8_t* ActiveTextMemory() const { return TextMemory(monochrome()); }

  TextConsole& console() { return console_; }

  // --- Traffic accounting for tests (off-cost: one counter per access).
  const VideoTraffic& traffic() const { return planes_.traffic(); }
  void ResetTraffic() { planes_.ResetTraffic(); }
  void EnableEventLog(bool on) { planes_.EnableEventLog(on); }
  const std::vector<VideoEvent>& events() const { return planes_.events(); }
  void ClearEvents() { planes_.ClearEvents(); }

 private:
  DisplayAdapter& active() { return adapters_[active_]; }
  // A CRT controller or status port of the adapter at its base.
  std::uint8_t AdapterPortIn(std::uint16_t port);
  void ApplyMode(DisplayAdapter& adapter, std::uint8_t mode, bool clear, bool update_bios);
  void UpdateDataArea(const DisplayAdapter& adapter, bool kept_memory);
  void ClearText(bool monochrome);

  Memory& memory_;
  std::vector<DisplayAdapter> adapters_;
  std::size_t active_ = 0;
  std::uint8_t ega_switches_;
  VgaPlanes planes_;
  TextConsole console_;
};

}  // namespace platform
