// The error registry: every library failure is recorded here under a numbered class and a
// message naming the failing call. By default the error box then ends the program.
#pragma once

#include <cstdint>

#include "support/text.h"

using ErrorClass = std::uint16_t;

// Called by RegisterError before the box; may change the class and the message.
using ErrorHookProc = void (*)(ErrorClass& error_class, Text& message);

inline constexpr std::size_t kMaxErrorMessage = 38;

struct ErrorRegistryRecord {
  ErrorClass LastErrorClass = 0;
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

void Beep();
void DelayMs(std::uint16_t ms);
void SpeakerTone(std::uint16_t hz);
void SpeakerOff();

void InitErrorRegistry();
