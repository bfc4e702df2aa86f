#include "ui/error_box.h"

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "ui/keyboard.h"

using namespace base;

namespace vantrel {

namespace {

// Room for the states the box's own drawing saves, even when the error was a full stack.
constexpr std::uint16_t kFreeStatesForTheBox = 3;
constexpr ColorAttr kBrightBackgroundBit = 0x80;

// The box's key hint: the two triangles with blanks between, and the text over them.
Text KeyHintFrame() {
  return Text{} + 0x11 + Text::Repeat(18, ' ') + 0x10;
}

}  // namespace

void ShowErrorBox(ErrorClass error_class) {
  if (StateStackCapacity() - StateStackDepth() < kFreeStatesForTheBox)
    SetStateStackSize(static_cast<std::uint16_t>(StateStackDepth() + kFreeStatesForTheBox));
  ScreenApi.CharDelay = 0;
  ScreenApi.RowDelay = 0;
  // A pending error would stop the drawing routines.
  ErrorRegistry.LastErrorClass = kErrorNone;

  const std::uint8_t middle = GetMaxCols() / 2;
  const ColorAttr attr = ErrorRegistry.ErrorBoxColor;
  const bool plain = error_class == kErrorPlainMessage;
  SetAbsolute(true);
  FramedBox(static_cast<std::uint8_t>(middle - 18), 4, static_cast<std::uint8_t>(middle + 19),
            plain ? 10 : 9, attr, FrameDouble, ' ');
  SetAbsolute(false);

  if (plain) {
    Center("Ошибка !"_cp866, 2, attr, 0);
  } else {
    Center("Ошибка при вызове"_cp866, 1, attr, 0);
    Center("библиотеки Vantrel:"_cp866, 2, attr, 0);
  }
  Center(ErrorClassText(error_class), 3, attr, 0);
  Center(ErrorRegistry.LastErrorMessage, 4, attr, 0);
  Center(KeyHintFrame(), 6, attr ^ kBrightBackgroundBit, 0);
  Center("Нажмите  <Enter>"_cp866, 6, attr, 0);

  KeySet enter;
  enter.Add(kKeyEnter);
  WaitKeyFrom(enter, KeySet{});
  platform::TerminateProgram(kErrorExitCode);
}

void ShowFatalMessage(const Text& message) {
  if (platform::BiosVideoMode() >= 7) platform::ConsoleTextMode(3);
  // On a screen larger than the text screen these are ignored: the message then starts at the
  // top, where the mode switch left the cursor.
  platform::ConsoleWindow(1, 1, GetMaxCols(), GetMaxRows());
  platform::ConsoleSetAttr(ErrorRegistry.ErrorBoxColor);
  platform::ConsoleGotoXY(1, GetMaxRows());
  platform::ConsoleNewLine();
  platform::ConsoleNewLine();
  platform::ConsoleWrite("Ошибка !!! "_cp866);
  platform::ConsoleWrite(message);
  platform::ConsoleNewLine();
  platform::ConsoleWrite("Нажмите любую клавишу."_cp866);
  WaitAnyKey();
  platform::TerminateProgram(kErrorExitCode);
}

void InitErrorBox() {
  ErrorRegistry.ShowErrorBoxProc = ShowErrorBox;
  ErrorRegistry.FatalErrorProc = ShowFatalMessage;
}

}  // namespace vantrel
