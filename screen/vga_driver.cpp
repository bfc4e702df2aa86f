#include "screen/vga_driver.h"

#include "base/cp866.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "screen/detection.h"
#include "screen/font8x16.h"
#include "support/error_registry.h"

using namespace base;

namespace vantrel {

VgaDriverRecord Vga;

namespace {

ShadowCell& Cell(std::uint8_t column, std::uint8_t row) {
  return Vga.ShadowCells[column - 1][row - 1];
}

std::uint8_t CurrentFlags() {
  return static_cast<std::uint8_t>((ScreenApi.Underline ? kCellUnderline : 0) |
                                   (ScreenApi.Overline ? kCellOverline : 0));
}

// Glyph byte of one scanline, with the line flags lighting the top or bottom scanline.
std::uint8_t GlyphByte(std::uint8_t character, int scanline) {
  if ((scanline == 0 && ScreenApi.Overline) || (scanline == 15 && ScreenApi.Underline)) return 0xFF;
  return Font8x16[character * 16 + scanline];
}

}  // namespace

namespace vga {

std::uint8_t GetCharAt(std::uint8_t column, std::uint8_t row) {
  return Cell(column, row).Character;
}

ColorAttr GetAttrAt(std::uint8_t column, std::uint8_t row) {
  return Cell(column, row).Attribute;
}

void WriteRow(const Text& text, std::uint8_t column, std::uint8_t row, ColorAttr attr) {
  StoreBlock(text, column, row, 1, attr);
}

// Drawing cannot record an error, so a pending one is tested once for the whole call.
void WriteColumn(const Text& text, std::uint8_t column, std::uint8_t row, ColorAttr attr) {
  if (ErrorPending()) return;
  for (std::size_t k = 0; k < text.size(); ++k)
    PutCell(text[k], column, static_cast<std::uint8_t>(row + k), attr);
}

void FillRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t character, ColorAttr attr) {
  if (character == 0) {
    // Recolour: every cell is redrawn with its own character, the new colour and the current
    // line flags.
    for (int row = y1; row <= y2; ++row)
      for (int column = x1; column <= x2; ++column) {
        const auto c = static_cast<std::uint8_t>(column);
        const auto r = static_cast<std::uint8_t>(row);
        PutCell(Cell(c, r).Character, c, r, attr);
      }
    return;
  }
  const Text text = Text::Repeat(static_cast<std::size_t>(x2 - x1 + 1), character);
  StoreBlock(text, x1, y1, static_cast<std::uint8_t>(y2 - y1 + 1), attr);
  // The rows below are copies of the first, whether or not it was drawn just now: its pixels
  // always agree with its cells.
  if (y2 > y1) CopyRowsDown(x1, y1, x2, y2);
}

void SetVideoMode(std::uint16_t mode) {
  if (mode >= 8 && mode <= 12) {
    RegisterError(kErrorBadParameter, "Неверный режим экрана"_cp866);
    return;
  }
  platform::BiosSetVideoMode(static_cast<std::uint8_t>(mode));
}

void SaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t* buffer) {
  buffer[0] = static_cast<std::uint8_t>(x2 - x1 + 1);
  buffer[1] = static_cast<std::uint8_t>(y2 - y1 + 1);
  if (ErrorPending()) return;  // the cells' places stay as they were
  std::uint8_t* p = buffer + 2;
  for (int row = y1; row <= y2; ++row)
    for (int column = x1; column <= x2; ++column) {
      const auto c = static_cast<std::uint8_t>(column);
      const auto r = static_cast<std::uint8_t>(row);
      p[0] = GetCharAt(c, r);
      p[1] = GetAttrAt(c, r);
      p[2] = GetFlagsAt(c, r);
      p += 3;
    }
}

void RestoreRect(std::uint8_t column, std::uint8_t row, const std::uint8_t* buffer) {
  if (ErrorPending()) return;
  const bool underline = ScreenApi.Underline;
  const bool overline = ScreenApi.Overline;
  const int w = buffer[0];
  const int h = buffer[1];
  const int last_column = column + w - 1;
  for (int j = 0; j < h; ++j) {
    const std::uint8_t* cells = buffer + 2 + j * w * 3;
    const auto r = static_cast<std::uint8_t>(row + j);
    int c = column;
    while (c <= last_column) {
      const std::uint8_t* first = cells + (c - column) * 3;
      const std::uint8_t flags = first[2] & (kCellUnderline | kCellOverline);
      const ColorAttr a = first[1];
      ScreenApi.Underline = (flags & kCellUnderline) != 0;
      ScreenApi.Overline = (flags & kCellOverline) != 0;
      Text run;
      run.push_back(first[0]);
      int next = c + 1;
      while (next <= last_column) {
        const std::uint8_t* cell = cells + (next - column) * 3;
        if ((cell[2] & (kCellUnderline | kCellOverline)) != flags || cell[1] != a) break;
        run.push_back(cell[0]);
        ++next;
      }
      StoreBlock(run, static_cast<std::uint8_t>(c), r, 1, a);
      c = next;
    }
  }
  ScreenApi.Underline = underline;
  ScreenApi.Overline = overline;
}

std::uint16_t SaveRectSize(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  return static_cast<std::uint16_t>((y2 - y1 + 1) * (x2 - x1 + 1) * 3 + 2);
}

}  // namespace vga

const ScreenDriver VgaDriver = {
    vga::GetCharAt,    vga::GetAttrAt, vga::WriteRow,    vga::WriteColumn,  vga::FillRect,
    vga::SetVideoMode, vga::SaveRect,  vga::RestoreRect, vga::SaveRectSize,
};

void PutCell(std::uint8_t character, std::uint8_t column, std::uint8_t row, ColorAttr attr) {
  ShadowCell& cell = Cell(column, row);
  cell.Character = character;
  cell.Attribute = attr;
  cell.CellFlags = CurrentFlags();
  DrawCell(character, column, row, attr);
}

void DrawCell(std::uint8_t character, std::uint8_t column, std::uint8_t row, ColorAttr attr) {
  const auto background = static_cast<std::uint8_t>(attr >> 4);
  const auto foreground = static_cast<std::uint8_t>(attr & 0x0F);
  platform::VgaGraphicsRegister(hardware::kGcMode, hardware::kWriteMode2);
  std::uint16_t p = CellOffset(column, row);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t g = GlyphByte(character, i);
    platform::VgaGraphicsRegister(hardware::kGcBitMask, 0xFF);
    platform::VgaWriteByte(p, background);
    // The read loads the latches with the background just written; the masked write then
    // lays the foreground over the glyph's 1 bits.
    platform::VgaGraphicsRegister(hardware::kGcBitMask, g);
    platform::VgaReadByte(p);
    platform::VgaWriteByte(p, foreground);
    p = static_cast<std::uint16_t>(p + kBytesPerScanline);
  }
  platform::VgaGraphicsRegister(hardware::kGcMode, hardware::kWriteMode0);
}

void DrawRun(const Text& text, std::uint8_t column, std::uint8_t row, ColorAttr attr) {
  const auto background = static_cast<std::uint8_t>(attr >> 4);
  const auto foreground = static_cast<std::uint8_t>(attr & 0x0F);
  const std::size_t length = text.size();
  platform::VgaGraphicsRegister(hardware::kGcMode, hardware::kWriteMode2);
  std::uint16_t p = CellOffset(column, row);
  for (int i = 0; i < 16; ++i) {
    // With the full mask no latch read is needed for the background.
    platform::VgaGraphicsRegister(hardware::kGcBitMask, 0xFF);
    for (std::size_t k = 0; k < length; ++k)
      platform::VgaWriteByte(static_cast<std::uint16_t>(p + k), background);
    for (std::size_t k = 0; k < length; ++k) {
      const auto q = static_cast<std::uint16_t>(p + k);
      platform::VgaGraphicsRegister(hardware::kGcBitMask, GlyphByte(text[k], i));
      platform::VgaReadByte(q);
      platform::VgaWriteByte(q, foreground);
    }
    p = static_cast<std::uint16_t>(p + kBytesPerScanline);
  }
  platform::VgaGraphicsRegister(hardware::kGcMode, hardware::kWriteMode0);
}

void StoreBlock(const Text& text, std::uint8_t column, std::uint8_t row, std::uint8_t n,
                ColorAttr attr) {
  const std::uint8_t f = CurrentFlags();
  bool changed = false;
  for (std::size_t k = 0; k < text.size(); ++k)
    for (int j = 0; j < n; ++j) {
      ShadowCell& cell =
          Cell(static_cast<std::uint8_t>(column + k), static_cast<std::uint8_t>(row + j));
      if (cell.Character != text[k]) {
        cell.Character = text[k];
        changed = true;
      }
      if (cell.Attribute != attr) {
        cell.Attribute = attr;
        changed = true;
      }
      if (cell.CellFlags != f) {
        cell.CellFlags = f;
        changed = true;
      }
    }
  if (changed) DrawRun(text, column, row, attr);
}

void CopyRowsDown(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  platform::VgaGraphicsRegister(hardware::kGcMode, hardware::kWriteMode1);
  const int w = x2 - x1 + 1;
  std::uint16_t s = CellOffset(x1, y1);
  std::uint16_t d = static_cast<std::uint16_t>(s + kBytesPerCellRow);
  // d stays one cell row below s, so each row is copied from the row just above it, which is
  // already a copy of row y1.
  for (int row = y1; row < y2; ++row)
    for (int i = 0; i < 16; ++i) {
      for (int k = 0; k < w; ++k) {
        platform::VgaReadByte(s);
        platform::VgaWriteByte(d, 0);  // write mode 1 stores the latches, whatever the value
        ++s;
        ++d;
      }
      s = static_cast<std::uint16_t>(s + kBytesPerScanline - w);
      d = static_cast<std::uint16_t>(d + kBytesPerScanline - w);
    }
  platform::VgaGraphicsRegister(hardware::kGcMode, hardware::kWriteMode0);
}

std::uint8_t GetFlagsAt(std::uint8_t column, std::uint8_t row) {
  return Cell(column, row).CellFlags;
}

void InstallVgaDriver() {
  ScreenApi.Driver = VgaDriver;
  for (auto& column : Vga.ShadowCells)
    for (auto& cell : column) cell = ShadowCell{};
}

void ResetVgaDriver() {
  Vga = {};
}

void InitVgaDriver() {
  ClearErrorState();
  SetErrorBox(true);
  if (Detection.PrimaryVideo.adapter == kAdapterVga) {
    InstallVgaDriver();
    vga::SetVideoMode(0x12);
  } else {
    RegisterError(kErrorPlainMessage, "Нужен адаптер VGA"_cp866);
    // The box has ended the program. Should it ever come back, the text-mode driver is still
    // installed, so the screen keeps the text screen's size instead of pretending to be 80x30.
    return;
  }
  SetMaxCoords(80, 30);
}

}  // namespace vantrel
