/*
 * Edits two 16-bit segment numbers digit by digit in a window and stores them as the scan source.
 * MemoryRangeCommand works on local copies: each pass draws them through DrawValues, reads one
 * key, and lets TypeDigit rebuild the number under the cursor. App.Settings is written only after
 * Enter with an ordered pair, so Esc needs no undoing.
 */
#include "app/memory_range.h"

#include "app/application.h"
#include "app/house_colors.h"
#include "app/status_line.h"
#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/windows.h"
#include "support/strings.h"
#include "ui/keyboard.h"

using namespace base;

namespace tolvern {

using namespace vantrel;

namespace {

constexpr ColorAttr kArrowColor = 127;  // white on light grey

constexpr std::uint8_t kDigitRow = 4;
constexpr std::uint8_t kArrowRow = 5;
constexpr std::uint8_t kFirstColumn = 3;
constexpr std::uint8_t kLastColumn = 11;
constexpr std::uint8_t kPositions = 8;

bool IsHexDigit(KeyCode key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
}

// The digit typed at place k (1..4) of the group: inserted there, the group's last digit
// falling off.
std::uint16_t TypeDigit(std::uint16_t value, std::uint8_t k, std::uint8_t digit) {
  // With value 0x1234, k = 2 and digit 'a', the text becomes 1A234, is cut to 1A23 and is read
  // back as 0x1A23.
  Text t = InsertText(Text::Repeat(1, UpCaseChar(digit)), Hex4(value), k);
  t.Truncate(4);
  // The suffix marks the digits as hexadecimal for TextToNumber.
  t += "h"_cp866;
  return static_cast<std::uint16_t>(TextToNumber(t) & 0xFFFF);
}

void DrawFixedTexts() {
  Print("Старт."_cp866, 2, 2, kWindowColor);
  Print("Конеч."_cp866, 10, 2, kWindowColor);
  Print("сегмент"_cp866, 2, 3, kWindowColor);
  Print("сегмент"_cp866, 10, 3, kWindowColor);
  Print("[Enter]-новые"_cp866, 18, 2, kWindowColor);
  Print("[Esc]-отмена"_cp866, 18, 3, kWindowColor);
  Print(Text{} + 0x1A + ' ' + 0x1B + " 0..9 A..F"_cp866, 18, 4, kWindowColor);
  Center("Первое число не должно"_cp866, 6, kAccentColor, 0);
  Center("превосходить второе"_cp866, 7, kAccentColor, 0);
}

// The two numbers, the current digit underlined and an arrow under it.
void DrawValues(std::uint16_t first, std::uint16_t last, std::uint8_t p) {
  Print(Hex4(first), kFirstColumn, kDigitRow, kSelectedColor);
  Print(Hex4(last), kLastColumn, kDigitRow, kSelectedColor);
  // Blanking the whole row removes the arrow of the previous position.
  Center(Text{}, kArrowRow, kWindowColor, 1);
  // Positions 1..4 fall on columns 3..6 and 5..8 on columns 11..14, matching kFirstColumn and
  // kLastColumn.
  const auto c = static_cast<std::uint8_t>(p <= 4 ? p + 2 : p + 6);
  ScreenApi.Underline = true;
  Recolor(c, kDigitRow, c, kDigitRow, kSelectedColor);
  ScreenApi.Underline = false;
  ScreenApi.Overline = true;
  PutChar(0x18, c, kArrowRow, kArrowColor);
  ScreenApi.Overline = false;
}

}  // namespace

// TypeDigit and the column arithmetic of DrawValues rely on the fixed width of four, so zero must
// come out as 0000.
Text Hex4(std::uint16_t value) {
  Text digits = RadixText(value, 16);
  digits.Truncate(digits.size() - 1);  // the suffix letter
  while (digits.size() < 4) digits = "0"_cp866 + digits;
  return digits;
}

void MemoryRangeCommand() {
  ScanSettings& settings = App.Settings;
  auto first = static_cast<std::uint16_t>(settings.FirstSegment & 0xFFFF);
  auto last = static_cast<std::uint16_t>(settings.LastSegment & 0xFFFF);

  Window w;
  InitWindow(w);
  SetWindowTitle(" Сегмент "_cp866, Text::Repeat(1, 0xFF), 0, kAccentColor, w);
  OpenWindowAt(21, 4, 51, 11, w);
  if (!w.IsOpen) {
    RedrawStatusLine();
    return;
  }
  DrawFixedTexts();

  bool accepted = false;
  while (!accepted) {
    // A refused pair restarts here with the typed numbers kept; only the cursor goes back.
    std::uint8_t p = 1;
    KeyCode key = 0;
    while (key != kKeyEnter && key != kKeyEsc) {
      DrawValues(first, last, p);
      key = Keyboard.GetKeyProc();
      if (key == kKeyRight) {
        if (p < kPositions) ++p;
      } else if (key == kKeyLeft) {
        if (p > 1) --p;
      } else if (key == kKeyHome) {
        p = 1;
      } else if (key == kKeyEnd) {
        p = kPositions;
      } else if (IsHexDigit(key)) {
        // The place within the group of four: position 6 gives 5 % 4 + 1 = 2, the second digit of
        // the last segment.
        const auto k = static_cast<std::uint8_t>((p - 1) % 4 + 1);
        const auto digit = static_cast<std::uint8_t>(key);
        if (p <= 4)
          first = TypeDigit(first, k, digit);
        else
          last = TypeDigit(last, k, digit);
        // Typing runs on from the first number into the second; at position 8 the cursor stays, so
        // another digit replaces the last one.
        if (p < kPositions) ++p;
      }
    }
    if (key == kKeyEsc) break;
    // The pair is refused while first exceeds last: back to the first digit.
    accepted = first <= last;
  }
  if (accepted) {
    settings.FirstSegment = first;
    settings.LastSegment = last;
    // An empty name is what makes the memory range the source, so a file chosen earlier must be
    // cleared.
    settings.SourceName.clear();
  }
  CloseWindow(w);
  RedrawStatusLine();
}

}  // namespace tolvern
