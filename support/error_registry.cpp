#include "support/error_registry.h"

#include "base/cp866.h"
#include "platform/services.h"

using namespace base;

namespace vantrel {

ErrorRegistryRecord ErrorRegistry;

namespace {

constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint8_t kMonochromeErrorColor = 112;  // black on light grey

// The box of the class through its slot; the program ends even when the slot is empty.
[[noreturn]] void EndInErrorBox(ErrorClass error_class) {
  if (ErrorRegistry.ShowErrorBoxProc != nullptr) ErrorRegistry.ShowErrorBoxProc(error_class);
  platform::TerminateProgram(kErrorExitCode);
}

// Drops the hook too, so that it can no longer change the class or the message before the end.
void ForceBox() {
  ErrorRegistry.ErrorBoxEnabled = true;
  ErrorRegistry.ErrorHook = nullptr;
}

}  // namespace

void RegisterError(ErrorClass error_class, const Text& message) {
  // The flag is still up when a hook or the box routine registers an error of its own; without
  // this stop the two could call each other without end.
  if (ErrorRegistry.InRegisterError) FatalError("Зацикливание процедуры RegisterError !"_cp866);

  ErrorRegistry.InRegisterError = true;
  ErrorRegistry.LastErrorClass = error_class;
  ErrorRegistry.LastErrorMessage = message;
  ErrorRegistry.LastErrorMessage.Truncate(kMaxErrorMessage);

  if (message.size() > kMaxErrorMessage) {
    // Lowered before the nested call, which would otherwise be taken for a loop and go to
    // FatalError. The nested message must itself stay within 38 characters, or it would come back
    // here.
    ErrorRegistry.InRegisterError = false;
    ForceBox();
    RegisterError(kErrorTextTooLong, "( длинное сообщение об ошибке )"_cp866);
    return;  // not reached: that box ends the program
  }

  // Internal errors and the system stack's overflow and underflow always end the program.
  if (error_class >= kErrorInternal && error_class <= kErrorStackEmpty) ForceBox();

  if (ErrorRegistry.ErrorHook != nullptr) {
    ErrorClass hooked = error_class;
    ErrorRegistry.ErrorHook(hooked, ErrorRegistry.LastErrorMessage);
    // The hook may have lengthened the message. A class of 0 from it leaves nothing pending, but
    // does not switch the box off.
    ErrorRegistry.LastErrorMessage.Truncate(kMaxErrorMessage);
    ErrorRegistry.LastErrorClass = hooked;
    error_class = hooked;
  }

  if (ErrorRegistry.ErrorBoxEnabled) EndInErrorBox(error_class);

  ErrorRegistry.InRegisterError = false;
}

void FatalError(const Text& message) {
  if (ErrorRegistry.FatalErrorProc != nullptr) ErrorRegistry.FatalErrorProc(message);
  platform::TerminateProgram(kErrorExitCode);
}

void SetErrorBox(bool on) {
  ErrorRegistry.ErrorBoxEnabled = on;
}

bool GetErrorBox() {
  return ErrorRegistry.ErrorBoxEnabled;
}

// The class stays until it is taken, cleared or replaced by another report: a call that succeeds
// does not reset it.
bool ErrorPending() {
  return ErrorRegistry.LastErrorClass != 0;
}

ErrorClass TakeLastError() {
  const ErrorClass last = ErrorRegistry.LastErrorClass;
  ErrorRegistry.LastErrorClass = kErrorNone;
  return last;
}

// Removes the hook as well; the message and the box switch stay.
void ClearErrorState() {
  ErrorRegistry.ErrorHook = nullptr;
  ErrorRegistry.LastErrorClass = kErrorNone;
}

Text ErrorClassText(ErrorClass error_class) {
  switch (error_class) {
    case kErrorNone:
    case kErrorPlainMessage:
      return Text();
    case kErrorCoordinates:
      return "Ошибка в координатах"_cp866;
    case kErrorColor:
      return "Задан неправильный цвет"_cp866;
    case kErrorTextTooLong:
      return "Строка - параметр слишком длинна"_cp866;
    case kErrorBadParameter:
      return "Неправильный параметр"_cp866;
    case kErrorNoMemory:
      return "Не хватает памяти"_cp866;
    case kErrorNotPossible:
      return "Нельзя выполнить операцию"_cp866;
    case kErrorBadCombination:
      return "Недопустимое сочетание параметров"_cp866;
    case kErrorTooManyWindows:
      return "Слишком много окон на экране"_cp866;
    case kErrorBlockTooLarge:
      return "Запрос области памяти больше 64K"_cp866;
    case kErrorCannotWork:
      return "Корректная работа невозможна"_cp866;
    case kErrorInternal:
      return "Внутренняя ошибка"_cp866;
    case kErrorStackOverflow:
      return "Переполнение системного стека"_cp866;
    case kErrorStackEmpty:
      return "Системный стек оказался пустым"_cp866;
    case kErrorUnclassified:
      return "Несистематизируемая ошибка"_cp866;
    default:
      return "Неизвестная ошибка !!!"_cp866;
  }
}

void SetErrorColor(std::uint8_t attr) {
  ErrorRegistry.ErrorBoxColor = attr;
}

std::uint8_t GetErrorColor() {
  return ErrorRegistry.ErrorBoxColor;
}

void ResetErrorRegistry() {
  ErrorRegistry = {};
}

void InitErrorRegistry() {
  // The error box unit has filled the slots by now (it starts first): they stay.
  const ErrorBoxRoutine box = ErrorRegistry.ShowErrorBoxProc;
  const FatalErrorRoutine fatal = ErrorRegistry.FatalErrorProc;
  // The reset empties both slots, and without them a failure would end the program with nothing
  // shown.
  ResetErrorRegistry();
  ErrorRegistry.ShowErrorBoxProc = box;
  ErrorRegistry.FatalErrorProc = fatal;
  if (platform::BiosVideoMode() == kMonochromeMode)
    ErrorRegistry.ErrorBoxColor = kMonochromeErrorColor;
}

}  // namespace vantrel
