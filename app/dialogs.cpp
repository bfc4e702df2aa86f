/*
 * Runs small modal dialogs: a window is prepared, opened and drawn, then the keyboard is read
 * until the dialog ends. Edited values go straight into App.Settings, from which SettingsForRun
 * later takes its copy. When the window of the message, About or length dialog does not open,
 * nothing is drawn in it, no key is awaited and the settings stay as they were.
 */
#include "app/dialogs.h"

#include "app/application.h"
#include "app/house_colors.h"
#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/windows.h"
#include "support/strings.h"
#include "ui/input_line.h"
#include "ui/keyboard.h"

using namespace base;

namespace tolvern {

using namespace vantrel;

namespace {

constexpr ColorAttr kMessageColor = 79;  // white on red

// These two bounds feed both the printed limits and the key checks, so a change here reaches both.
constexpr std::uint8_t kMinLengthLow = 3;
constexpr std::uint8_t kMinLengthHigh = 70;
constexpr std::uint8_t kReportNameMax = 67;

Text Bytes(std::initializer_list<std::uint8_t> bytes) {
  return Text(bytes.begin(), bytes.size());
}

Text Bounds(std::int32_t value) {
  return "["_cp866 + NumberText(value) + "]"_cp866;
}

// The window's mark, the rest of its title settings as the template has them.
void SetMark(Window& w, const Text& mark) {
  SetWindowTitle(w.Title, mark, w.TitleJustify, w.TitleAttr, w);
}

}  // namespace

void ShowMessage(const Text& text) {
  Window w;
  InitWindow(w);
  // Placed first, so that the new colour is checked against the box's own area.
  SetWindowRect(20, 10, 60, 14, w);
  // Apart from the colour, each value is the window's own, handed back unchanged.
  SetWindow(w.Frame, w.FillChar, kMessageColor, w.SaveMode, w.ShadowFlags, w.ShadowChar,
            w.ShadowAttr, w);
  SetMark(w, Bytes({0x0C, 0x0D}));
  OpenWindowAt(20, 10, 60, 14, w);
  if (!w.IsOpen) return;
  Center(text, 2, kMessageColor, 0);
  Center("Нажмите любую клавишу"_cp866, 4, kMessageColor, 0);
  WaitAnyKey();
  CloseWindow(w);
}

void AboutCommand() {
  PushScreenState();
  Window w;
  InitWindow(w);
  SetMark(w, Bytes({0xFC, 0xFD}));
  OpenWindowAt(25, 11, 55, 18, w);
  if (w.IsOpen) {
    // Underline is shared drawing state, so it is switched off before the next line is printed.
    ScreenApi.Underline = true;
    Center("T O L V E R N"_cp866, 2, kWindowColor, 0);
    ScreenApi.Underline = false;
    Center("Программа поиска текстовых"_cp866, 4, kWindowColor, 0);
    Center("строк в файлах или в памяти."_cp866, 5, kWindowColor, 0);
    Center("Экранная библиотека Vantrel"_cp866, 7, kWindowColor, 0);
    // On the bottom frame line, from its 17th column, short of the corner.
    ActivateFrame(w);
    // With the frame active, rows count from the border: 11 to 18 make 8 interior rows, so the
    // bottom border is row 8 + 2 = 10.
    Print(" 2026 "_cp866, 17, 10, kWindowColor);
    ActivateInterior(w);
    WaitAnyKey();
    CloseWindow(w);
  }
  PopScreenState();
}

void MinLengthCommand() {
  // Being a reference, it changes the setting at each step, and no earlier value is kept to go
  // back to.
  std::uint8_t& min_length = App.Settings.MinLength;
  Window w;
  InitWindow(w);
  OpenWindowAt(31, 10, 61, 10, w);
  if (!w.IsOpen) return;
  Print(Bounds(kMinLengthLow), 2, 1, kWindowColor);
  Print(Bytes({0x22, 0x2D, 0x22}), 6, 1, kAccentColor);
  Print(Bytes({0x11, 0xC4, 0xC4, 0xC4}), 10, 1, kWindowColor);
  Print(Bytes({0xC4, 0xC4, 0xC4, 0x10}), 18, 1, kWindowColor);
  Print(Bytes({0x22, 0x2B, 0x22}), 23, 1, kAccentColor);
  Print(Bounds(kMinLengthHigh), 27, 1, kWindowColor);
  for (;;) {
    Print(NumberText(min_length), 15, 1, kSelectedColor);
    // A one-digit value leaves no second digit of the last one behind.
    if (min_length < 10) PutChar(' ', 16, 1, kWindowColor);
    const KeyCode key = Keyboard.GetKeyProc();
    if (key == '-' || key == kKeyLeft) {
      // At a bound the key is still consumed: with the value at 3, "-" leaves 3 and the loop goes
      // on instead of ending.
      if (min_length > kMinLengthLow) --min_length;
    } else if (key == '+' || key == kKeyRight) {
      if (min_length < kMinLengthHigh) ++min_length;
    } else {
      break;
    }
  }
  CloseWindow(w);
}

void ReportNameCommand() {
  InputWindow input;
  InitInputWindow(input);
  PlaceInputWindow(input, 4, 5, 73);
  SetWindowTitle(" Файл отчета "_cp866, Bytes({0x0E, 0x0F}), 0, kAccentColor, input.Win);
  SetInputColors(input, kWindowColor, kWindowColor, kSelectedColor, kWindowColor, ' ');
  // The result is stored whichever key ended the input, so keeping the old name on Esc rests with
  // InputLine.
  App.Settings.ReportName = InputLine(input, App.Settings.ReportName, kReportNameMax, kJustifyLeft);
}

}  // namespace tolvern
