// The error registry: every library failure is recorded here under a numbered class and a
// message naming the failing call. By default the error box then ends the program.
//
// The box and the fatal message draw and wait for a key, which this layer cannot: the registry
// calls them through two routine slots that the error box unit (ui/error_box.h) fills. With a
// slot empty, as in a test that starts only the lower units, the program ends all the same,
// with the box's exit code 20 and nothing drawn or read.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace vantrel {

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
using ErrorHookProc = void (*)(ErrorClass& error_class, base::Text& message);

// The slots' routines; neither returns.
using ErrorBoxRoutine = void (*)(ErrorClass error_class);
using FatalErrorRoutine = void (*)(const base::Text& message);

inline constexpr std::size_t kMaxErrorMessage = 38;
// The exit code of the error box and of the fatal message.
inline constexpr std::uint8_t kErrorExitCode = 20;

struct ErrorRegistryRecord {
  ErrorClass LastErrorClass = kErrorNone;
  base::Text LastErrorMessage;
  bool ErrorBoxEnabled = true;
  ErrorHookProc ErrorHook = nullptr;
  std::uint8_t ErrorBoxColor = 79;  // white on red; black on light grey (112) in mode 7
  bool InRegisterError = false;
  std::uint16_t BeepFrequency = 500;
  std::uint16_t BeepDuration = 200;
  // RegisterError's last step while the box is on, and FatalError's message.
  ErrorBoxRoutine ShowErrorBoxProc = nullptr;
  FatalErrorRoutine FatalErrorProc = nullptr;
};

extern ErrorRegistryRecord ErrorRegistry;

void RegisterError(ErrorClass error_class, const base::Text& message);
// The message on the text console, for when the screen or the memory cannot carry the box; any
// key ends it. Through FatalErrorProc; never returns.
[[noreturn]] void FatalError(const base::Text& message);
void SetErrorBox(bool on);
bool GetErrorBox();
bool ErrorPending();
ErrorClass TakeLastError();
void ClearErrorState();
base::Text ErrorClassText(ErrorClass error_class);
void SetErrorColor(std::uint8_t attr);
std::uint8_t GetErrorColor();

// The record back to its start values.
void ResetErrorRegistry();
void InitErrorRegistry();

}  // namespace vantrel
