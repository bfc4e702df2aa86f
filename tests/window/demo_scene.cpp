/*
 * Keeps the demo's state in a Scene and draws it from there: ApplyKey changes the state, and
 * DrawScene sets the video mode and repaints everything from it, so equal scenes give equal
 * pictures. Mode 12h is drawn through the graphics controller's registers and text mode through
 * character and attribute bytes. FillCell and DrawGlyph each set the write mode and bit mask they
 * need, so they can be called in any order. DrawProgressStep is the exception to the full repaint:
 * it adds one cell to a mode 12h picture that must already be there.
 */
#include "tests/window/demo_scene.h"

#include <algorithm>
#include <cstdio>

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/font8x16.h"

using namespace base;

namespace window_demo {

namespace {

constexpr std::size_t kTypedMax = 60;
constexpr int kBarColumn = 15;
// Row 27 lies just below the lowest row ApplyKey lets the marker reach, 26, so in mode 12h the
// marker cannot cover the bar. Its 50 cells take columns 15 to 64.
constexpr int kBarRow = 27;

// The key count makes the picture differ even when the same key comes twice. A first press of Up
// gives "key 00 48  keys 1".
std::string KeyLine(const Scene& scene) {
  char line[64];
  std::snprintf(line, sizeof line, "key %02X %02X  keys %d", scene.last.character, scene.last.scan,
                scene.keys);
  return line;
}

// --- Mode 12h, through the graphics controller as the program's driver draws.

void FillCell(int column, int row, std::uint8_t color) {
  // Register 5 set to 2 selects write mode 2, where the low four bits of the written byte are the
  // colour of the pixels. The full mask in register 8 replaces all eight of them, so no read is
  // needed to load the latches.
  platform::VgaGraphicsRegister(5, 2);
  platform::VgaGraphicsRegister(8, 0xFF);
  for (int line = 0; line < 16; ++line)
    platform::VgaWriteByte(static_cast<std::uint16_t>((row * 16 + line) * 80 + column), color);
}

void DrawGlyph(int column, int row, std::uint8_t character, std::uint8_t color) {
  platform::VgaGraphicsRegister(5, 2);
  for (int line = 0; line < 16; ++line) {
    const std::uint8_t bits = vantrel::Font8x16[character * 16 + line];
    // A blank line of the glyph has nothing to set. Only set bits are painted, so whatever lies
    // behind the character stays visible.
    if (bits == 0) continue;
    const auto offset = static_cast<std::uint16_t>((row * 16 + line) * 80 + column);
    platform::VgaGraphicsRegister(8, bits);
    platform::VgaReadByte(offset);  // the latches keep the pixels the mask leaves
    platform::VgaWriteByte(offset, color);
  }
}

void DrawText(int column, int row, const std::string& text, std::uint8_t color) {
  // Text is cut at column 80, as a further cell would come out at the left edge, one pixel line
  // lower.
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < 80; ++i)
    DrawGlyph(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]), color);
}

void DrawGraphics(const Scene& scene) {
  platform::BiosSetVideoMode(0x12);
  platform::VgaGraphicsRegister(5, 2);
  platform::VgaGraphicsRegister(8, 0xFF);
  // Sixteen colour bars, each 5 bytes or 40 pixels wide: bytes 0 to 4 get colour 0, bytes 75 to 79
  // colour 15.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 80; ++x)
      platform::VgaWriteByte(static_cast<std::uint16_t>(y * 80 + x),
                             static_cast<std::uint8_t>(x / 5));
  // A diagonal of single pixels, so that any shift or stretch of the picture shows.
  for (int i = 0; i < 400; ++i) {
    const int x = 120 + i;
    const int y = 60 + i;
    const auto offset = static_cast<std::uint16_t>(y * 80 + x / 8);
    platform::VgaGraphicsRegister(8, static_cast<std::uint8_t>(0x80 >> (x % 8)));
    platform::VgaReadByte(offset);
    platform::VgaWriteByte(offset, static_cast<std::uint8_t>(9 + i % 7));
  }
  DrawText(2, 4, cp866::FromUtf8("Tolvern: окно, режим 12h"), 15);
  DrawText(2, 6, scene.typed, 14);
  DrawText(2, 8, KeyLine(scene), 10);
  // The cell is filled first because DrawGlyph paints only the set pixels; the '@' in colour 0
  // then stands out against it.
  FillCell(scene.column, scene.row, 12);
  DrawGlyph(scene.column, scene.row, '@', 0);
  for (int step = 1; step <= kProgressSteps; ++step) {
    if (step <= scene.progress) {
      DrawProgressStep(step);
    } else {
      FillCell(kBarColumn + step - 1, kBarRow, 8);
    }
  }
}

// --- Text mode 3, straight into the text memory.

void PutText(std::uint8_t* cells, int column, int row, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < 80; ++i) {
    // Each cell is two bytes, character then attribute, so column 2 of row 2 starts at byte 324.
    std::uint8_t* cell = cells + 2 * (row * 80 + column + static_cast<int>(i));
    cell[0] = static_cast<std::uint8_t>(text[i]);
    cell[1] = attr;
  }
}

void DrawText(const Scene& scene) {
  platform::BiosSetVideoMode(3);
  std::uint8_t* cells = platform::TextVideoMemory(false);
  // Background i with foreground 15 - i, for example 0x1E for i = 1. The two can never be equal,
  // because their sum is odd.
  for (int i = 0; i < 16; ++i)
    PutText(cells, i * 5, 0, std::string(5, static_cast<char>('A' + i)),
            static_cast<std::uint8_t>(i << 4 | (15 - i)));
  PutText(cells, 2, 2, cp866::FromUtf8("Tolvern: окно, текст 80x25"), 0x1F);
  PutText(cells, 2, 4, scene.typed, 0x0E);
  PutText(cells, 2, 6, KeyLine(scene), 0x0A);
  // The marker's row can go up to 26, but text mode has only rows 0 to 24, so it is held at the
  // last one instead of being written past the screen.
  PutText(cells, scene.column, std::min(scene.row, 24), "\xDB", 0x0C);
  for (int step = 1; step <= kProgressSteps; ++step)
    PutText(cells, kBarColumn + step - 1, 24, step <= scene.progress ? "\xB2" : "\xB0",
            step <= scene.progress ? 0x0A : 0x08);
}

}  // namespace

// Every key is recorded and counted, even one with no other effect. Character 0 means the key is
// known by its scan code alone. The marker stays within rows 10 to 26 and columns 0 to 79, below
// the text lines.
void ApplyKey(Scene& scene, const platform::KeyStroke& key) {
  scene.last = key;
  ++scene.keys;
  if (key.character == 0) {
    switch (key.scan) {
      case 0x48:
        scene.row = std::max(scene.row - 1, 10);
        break;
      case 0x50:
        scene.row = std::min(scene.row + 1, 26);
        break;
      case 0x4B:
        scene.column = std::max(scene.column - 1, 0);
        break;
      case 0x4D:
        scene.column = std::min(scene.column + 1, 79);
        break;
      case 0x47:
        scene.column = 0;
        break;
      case 0x4F:
        scene.column = 79;
        break;
      case 0x49:
        scene.row = 10;
        break;
      case 0x51:
        scene.row = 26;
        break;
      case 0x3C:
        scene.progress = kProgressSteps;
        break;  // F2
      default:
        break;
    }
    return;
  }
  if (key.character == '\t') {
    scene.text_mode = !scene.text_mode;
  } else if (key.character == '\b') {
    if (!scene.typed.empty()) scene.typed.pop_back();
  } else if (key.character >= 0x20) {
    scene.typed += static_cast<char>(key.character);
    // The oldest character is dropped, so the line, drawn from column 2, never goes beyond column
    // 61.
    if (scene.typed.size() > kTypedMax) scene.typed.erase(0, 1);
  }
}

void DrawScene(const Scene& scene) {
  if (scene.text_mode) {
    DrawText(scene);
  } else {
    DrawGraphics(scene);
  }
}

// Steps count from 1, so step 1 fills column 15 and step 50 column 64. No Scene is touched: a
// later DrawScene shows these cells only if scene.progress covers them.
void DrawProgressStep(int step) {
  FillCell(kBarColumn + step - 1, kBarRow, 10);
}

platform::MachineConfig DemoConfig() {
  platform::MachineConfig config;
  // DrawGlyph reads the same font, so both modes show the same letter shapes.
  config.character_rom = vantrel::Font8x16;
  return config;
}

}  // namespace window_demo
