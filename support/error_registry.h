// The error registry: every library failure is recorded here under a numbered class and a
// message naming the failing call. By default the error box then ends the program.
#pragma once

#include <cstdint>

#include "base/text.h"

using ErrorClass = std::uint16_t;

// The classes the library reports under (ErrorClassText gives their texts); any other number
// is an unknown class.
enum ErrorClassName : ErrorClass {
  kErrorNone = 0,
  kErrorCoordinates = 1,     // a position outside the area or the screen
  kErrorColor = 2,           // a colour out of range
  kErrorTextTooLong = 3,     // a text parameter too long
  kErrorBadParameter = 4,    // a wrong parameter
  kErrorNoMemory = 5,        // not enough memory
  kErrorNotPossible = 6,     // the operation cannot be done now
  kErrorBadCombination = 7,  // parameters that do not go together
  kErrorTooManyWindows = 8,  // the window stack is full
  kErrorBlockTooLarge = 9,   // a memory request above 64K
  kErrorCannotWork = 10,     // correct operation impossible
  kErrorPlainMessage = 11,   // the box shows only its message
  kErrorInternal = 12,       // always ends the program
  kErrorStackOverflow = 13,  // the screen-state stack is full; always ends the program
  kErrorStackEmpty = 14,     // the screen-state stack is empty; always ends the program
  kErrorUnclassified = 15,
};

// Called by RegisterError before the box; may change the class and the message.
using ErrorHookProc = void (*)(ErrorClass& error_class, Text& message);

inline constexpr std::size_t kMaxErrorMessage = 38;

struct ErrorRegistryRecord {
  ErrorClass LastErrorClass = kErrorNone;
  Text LastErrorMessage;
  bool ErrorBoxEnabled = true;
  ErrorHookProc ErrorHook = nullptr;
  std::uint8_t ErrorBoxColor = 79;
  bool InRegisterError = false;
  std::uint16_t BeepFrequency = 500;
  std::uint16_t BeepDuration = 200;
};

extern ErrorRegistryRecord ErrorRegistry;

void RegisterError(ErrorClass error_class, const Text& message);
void SetErrorBox(bool on);
bool GetErrorBox();
bool ErrorPending();
ErrorClass TakeLastError();
void ClearErrorState();
Text ErrorClassText(ErrorClass error_class);
void SetErrorColor(std::uint8_t attr);
std::uint8_t GetErrorColor();

void InitErrorRegistry();
