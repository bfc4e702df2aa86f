// The video BIOS: mode sets with their register tables and data area values, the display
// combination and EGA information answers, and the cursor.
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video/video.h"

namespace platform {

namespace {

// BIOS data area fields the video BIOS keeps (linear addresses).
constexpr std::uint32_t kEquipment = 0x410;     // word; bits 4-5: 10b colour 80, 11b mono
constexpr std::uint32_t kMode = 0x449;          // byte
constexpr std::uint32_t kColumns = 0x44A;       // word
constexpr std::uint32_t kPageSize = 0x44C;      // word, bytes of one display page
constexpr std::uint32_t kPageOffset = 0x44E;    // word, start of the current page
constexpr std::uint32_t kCursors = 0x450;       // 8 words: column, row of each page
constexpr std::uint32_t kCursorShape = 0x460;   // word: end scanline, start scanline
constexpr std::uint32_t kActivePage = 0x462;    // byte
constexpr std::uint32_t kCrtcPort = 0x463;      // word: the CRT controller's index port
constexpr std::uint32_t kRowsMinusOne = 0x484;  // byte (EGA and later)
constexpr std::uint32_t kCharHeight = 0x485;    // word (EGA and later)
constexpr std::uint32_t kEgaMiscInfo = 0x487;   // byte; bit 7: memory kept at the mode set

struct ModeTable {
  std::uint8_t mode;
  bool graphics;
  std::uint16_t page_size;
  std::uint16_t cursor_shape;
  VgaPlanes::SequencerRegisters sequencer;
  VgaPlanes::GraphicsRegisters graphics_controller;
  std::array<std::uint8_t, 25> vga_crtc;
};

// The VGA BIOS's parameters of the three modes.
constexpr ModeTable kModes[] = {
    {0x03,
     false,
     0x1000,
     0x0607,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF}},
    {0x07,
     false,
     0x1000,
     0x0B0C,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0xFF},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x0F, 0x96, 0xB9, 0xA3, 0xFF}},
    {0x12,
     true,
     0xA000,
     0x0000,
     {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF}},
};

// The 6845 cards' 80x25 tables (the EGA and MCGA take the VGA's: close enough for a program
// that only reads back the cursor).
constexpr std::uint8_t kMdaCrtc[] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                     0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint8_t kCgaCrtc[] = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                                     0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};

const ModeTable* FindMode(std::uint8_t mode) {
  for (const ModeTable& table : kModes)
    if (table.mode == mode) return &table;
  return nullptr;
}

}  // namespace

void Video::SetMode(std::uint8_t requested) {
  DisplayAdapter& adapter = active();
  bool clear = true;
  std::uint8_t mode = requested;
  if (adapter.HasVideoBios()) {
    clear = (requested & 0x80) == 0;
    mode = requested & 0x7F;
  }
  if (!adapter.Supports(mode)) return;
  ApplyMode(adapter, mode, clear, true);
}

void Video::ApplyMode(DisplayAdapter& adapter, std::uint8_t mode, bool clear, bool update_bios) {
  const ModeTable* table = FindMode(mode);
  if (table == nullptr) return;
  adapter.mode = mode;
  switch (adapter.kind) {
    case Adapter::kMda:
    case Adapter::kHercules:
      adapter.crtc.Load(kMdaCrtc);
      break;
    case Adapter::kCga:
      adapter.crtc.Load(kCgaCrtc);
      break;
    default:
      adapter.crtc.Load(table->vga_crtc);
      break;
  }
  if (adapter.owns_planes) {
    planes_.LoadRegisters(table->graphics_controller, table->sequencer);
    // On these adapters the text memory and the planes are one memory.
    if (clear) planes_.Clear();
  }
  if (clear && !table->graphics) ClearText(mode == 7);
  if (update_bios) UpdateDataArea(adapter, !clear);
}

void Video::UpdateDataArea(const DisplayAdapter& adapter, bool kept_memory) {
  const ModeTable& table = *FindMode(adapter.mode);
  Memory& m = memory_;
  m.Poke(kMode, adapter.mode);
  m.PokeWord(kColumns, static_cast<std::uint16_t>(columns()));
  m.PokeWord(kPageSize, table.page_size);
  m.PokeWord(kPageOffset, 0);
  for (std::uint32_t page = 0; page < 8; ++page) m.PokeWord(kCursors + 2 * page, 0);
  m.PokeWord(kCursorShape, table.cursor_shape);
  m.Poke(kActivePage, 0);
  m.PokeWord(kCrtcPort, static_cast<std::uint16_t>(adapter.PortBase() + 4));
  m.Poke(kRowsMinusOne, static_cast<std::uint8_t>(rows() - 1));
  m.PokeWord(kCharHeight, adapter.CharHeight());
  if (adapter.HasGraphicsController())
    m.Poke(kEgaMiscInfo, static_cast<std::uint8_t>(0x60 | (kept_memory ? 0x80 : 0x00)));
  const std::uint16_t video_bits = adapter.mode == 7 ? 0x30 : 0x20;
  m.PokeWord(kEquipment, static_cast<std::uint16_t>((m.PeekWord(kEquipment) & ~0x30) | video_bits));
}

void Video::ClearText(bool monochrome) {
  std::uint8_t* cells = TextMemory(monochrome);
  for (std::uint32_t i = 0; i < 0x8000; i += 2) {
    cells[i] = 0x20;
    cells[i + 1] = 0x07;
  }
}

void Video::ClearScreen() {
  if (graphics()) {
    planes_.Clear();
    return;
  }
  std::uint8_t* cells = TextMemory(monochrome());
  for (int i = 0; i < columns() * rows(); ++i) {
    cells[2 * i] = 0x20;
    cells[2 * i + 1] = 0x07;
  }
}

int Video::cursor_column() const {
  return memory_.Peek(kCursors);
}

int Video::cursor_row() const {
  return memory_.Peek(kCursors + 1);
}

void Video::SetCursor(int column, int row) {
  memory_.Poke(kCursors, static_cast<std::uint8_t>(column));
  memory_.Poke(kCursors + 1, static_cast<std::uint8_t>(row));
  active().crtc.SetCursorLocation(static_cast<std::uint16_t>(row * columns() + column));
}

DisplayCombination Video::QueryDisplayCombination() const {
  // Function 1Ah exists in the VGA's and the MCGA's BIOS only.
  DisplayCombination answer;
  bool bios = false;
  for (const DisplayAdapter& adapter : adapters_)
    bios = bios || adapter.kind == Adapter::kVga || adapter.kind == Adapter::kMcga;
  if (!bios) return answer;
  answer.supported = true;
  answer.active = active().DisplayCombinationCode();
  if (const DisplayAdapter* other = inactive()) answer.alternate = other->DisplayCombinationCode();
  return answer;
}

EgaInfo Video::QueryEgaInfo() const {
  // Function 12h BL=10h exists in the EGA's and the VGA's BIOS; the active one answers first.
  EgaInfo answer;
  const DisplayAdapter* order[] = {&active(), inactive()};
  for (const DisplayAdapter* adapter : order) {
    if (adapter == nullptr || !adapter->HasGraphicsController()) continue;
    answer.present = true;
    // A VGA reports the setting of an EGA on an enhanced colour display.
    answer.switches = adapter->kind == Adapter::kEga ? ega_switches_ : 0x09;
    return answer;
  }
  return answer;
}

}  // namespace platform
