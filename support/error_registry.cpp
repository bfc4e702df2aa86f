#include "support/error_registry.h"

#include "platform/services.h"
#include "support/cp866.h"
#include "support/error_box.h"

ErrorRegistryRecord ErrorRegistry;

namespace {

constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint8_t kMonochromeErrorColor = 112;  // black on light grey
constexpr std::uint8_t kColourErrorColor = 79;       // white on red

void ForceBox() {
  ErrorRegistry.ErrorBoxEnabled = true;
  ErrorRegistry.ErrorHook = nullptr;
}

}  // namespace

void RegisterError(ErrorClass error_class, const Text& message) {
  if (ErrorRegistry.InRegisterError) FatalError("Зацикливание процедуры RegisterError !"_cp866);

  ErrorRegistry.InRegisterError = true;
  ErrorRegistry.LastErrorClass = error_class;
  ErrorRegistry.LastErrorMessage = message;
  ErrorRegistry.LastErrorMessage.Truncate(kMaxErrorMessage);

  if (message.size() > kMaxErrorMessage) {
    ErrorRegistry.InRegisterError = false;
    ForceBox();
    RegisterError(3, "( длинное сообщение об ошибке )"_cp866);
    return;  // not reached: that box ends the program
  }

  // Internal errors and the system stack's overflow and underflow always end the program.
  if (error_class >= 12 && error_class <= 14) ForceBox();

  if (ErrorRegistry.ErrorHook != nullptr) {
    ErrorClass hooked = error_class;
    ErrorRegistry.ErrorHook(hooked, ErrorRegistry.LastErrorMessage);
    ErrorRegistry.LastErrorMessage.Truncate(kMaxErrorMessage);
    ErrorRegistry.LastErrorClass = hooked;
    error_class = hooked;
  }

  if (ErrorRegistry.ErrorBoxEnabled) ShowErrorBox(error_class);

  ErrorRegistry.InRegisterError = false;
}

void SetErrorBox(bool on) {
  ErrorRegistry.ErrorBoxEnabled = on;
}

bool GetErrorBox() {
  return ErrorRegistry.ErrorBoxEnabled;
}

bool ErrorPending() {
  return ErrorRegistry.LastErrorClass != 0;
}

ErrorClass TakeLastError() {
  const ErrorClass last = ErrorRegistry.LastErrorClass;
  ErrorRegistry.LastErrorClass = 0;
  return last;
}

void ClearErrorState() {
  ErrorRegistry.ErrorHook = nullptr;
  ErrorRegistry.LastErrorClass = 0;
}

Text ErrorClassText(ErrorClass error_class) {
  switch (error_class) {
    case 0:
    case 11:
      return Text();
    case 1:
      return "Ошибка в координатах"_cp866;
    case 2:
      return "Задан неправильный цвет"_cp866;
    case 3:
      return "Строка - параметр слишком длинна"_cp866;
    case 4:
      return "Неправильный параметр"_cp866;
    case 5:
      return "Не хватает памяти"_cp866;
    case 6:
      return "Нельзя выполнить операцию"_cp866;
    case 7:
      return "Недопустимое сочетание параметров"_cp866;
    case 8:
      return "Слишком много окон на экране"_cp866;
    case 9:
      return "Запрос области памяти больше 64K"_cp866;
    case 10:
      return "Корректная работа невозможна"_cp866;
    case 12:
      return "Внутренняя ошибка"_cp866;
    case 13:
      return "Переполнение системного стека"_cp866;
    case 14:
      return "Системный стек оказался пустым"_cp866;
    case 15:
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

void Beep() {
  SpeakerTone(ErrorRegistry.BeepFrequency);
  DelayMs(ErrorRegistry.BeepDuration);
  SpeakerOff();
}

void DelayMs(std::uint16_t ms) {
  platform::DelayMs(ms);
}

void SpeakerTone(std::uint16_t hz) {
  platform::SpeakerTone(hz);
}

void SpeakerOff() {
  platform::SpeakerOff();
}

void InitErrorRegistry() {
  ErrorRegistry.LastErrorClass = 0;
  ErrorRegistry.LastErrorMessage.clear();
  ErrorRegistry.ErrorBoxEnabled = true;
  ErrorRegistry.ErrorHook = nullptr;
  ErrorRegistry.InRegisterError = false;
  ErrorRegistry.ErrorBoxColor =
      platform::BiosVideoMode() == kMonochromeMode ? kMonochromeErrorColor : kColourErrorColor;
}
