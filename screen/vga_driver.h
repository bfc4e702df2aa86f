// The VGA graphics text driver: the 80x30 character screen drawn on the 640x480 16-colour
// mode with the system's own 8x16 font. Every cell drawn is kept in ShadowCells, so reads,
// saves and the "already on screen?" test never touch display memory.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "screen/screen_api.h"

namespace vantrel {

// Line flags of a cell (CellFlags).
inline constexpr std::uint8_t kCellUnderline = 0x01;
inline constexpr std::uint8_t kCellOverline = 0x02;

struct ShadowCell {
  std::uint8_t Character = 0;
  ColorAttr Attribute = 0;
  std::uint8_t CellFlags = 0;
};

inline constexpr int kShadowColumns = 80;
inline constexpr int kShadowRows = 60;

struct VgaDriverRecord {
  // Every cell drawn, column first: ShadowCells[column - 1][row - 1]. Only rows 1..30 are used.
  ShadowCell ShadowCells[kShadowColumns][kShadowRows] = {};
};
extern VgaDriverRecord Vga;

// Display memory geometry of mode 12h.
inline constexpr std::uint16_t kBytesPerScanline = 80;
inline constexpr std::uint16_t kBytesPerCellRow = 16 * kBytesPerScanline;  // 1280

// Offset of the top scanline byte of cell (column, row), both 1-based.
constexpr std::uint16_t CellOffset(std::uint8_t column, std::uint8_t row) {
  return static_cast<std::uint16_t>((row - 1) * kBytesPerCellRow + (column - 1));
}

// The driver table, slots in order.
extern const ScreenDriver VgaDriver;

// The nine slots. Positions are screen positions already checked by the screen API.
namespace vga {
std::uint8_t GetCharAt(std::uint8_t column, std::uint8_t row);
ColorAttr GetAttrAt(std::uint8_t column, std::uint8_t row);
void WriteRow(const base::Text& text, std::uint8_t column, std::uint8_t row, ColorAttr attr);
void WriteColumn(const base::Text& text, std::uint8_t column, std::uint8_t row, ColorAttr attr);
void FillRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t character, ColorAttr attr);
void SetVideoMode(std::uint16_t mode);
void SaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t* buffer);
void RestoreRect(std::uint8_t column, std::uint8_t row, const std::uint8_t* buffer);
std::uint16_t SaveRectSize(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
}  // namespace vga

// Stores character, attribute and the current line flags in the cell, then draws it.
void PutCell(std::uint8_t character, std::uint8_t column, std::uint8_t row, ColorAttr attr);
// Draws one cell with the current line flags.
void DrawCell(std::uint8_t character, std::uint8_t column, std::uint8_t row, ColorAttr attr);
// Draws the characters of a text side by side on one row, one background fill per scanline.
void DrawRun(const base::Text& text, std::uint8_t column, std::uint8_t row, ColorAttr attr);
// Stores the text into n consecutive rows from (column, row) and draws the first row when any
// cell changed.
void StoreBlock(const base::Text& text, std::uint8_t column, std::uint8_t row, std::uint8_t n,
                ColorAttr attr);
// Copies the pixels of row y1, columns x1..x2, into rows y1 + 1 .. y2 through the latches.
void CopyRowsDown(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
std::uint8_t GetFlagsAt(std::uint8_t column, std::uint8_t row);

// Puts the driver into the screen API's slots and clears ShadowCells.
void InstallVgaDriver();
// Unit initialiser: needs a VGA as the primary adapter; switches to mode 12h, 80x30.
// The record back to its start values.
void ResetVgaDriver();
void InitVgaDriver();

}  // namespace vantrel
