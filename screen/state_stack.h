// The screen-state stack: the library's drawing settings saved and restored in brackets, so that
// a routine can change them for its own drawing and leave its caller's settings as they were.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "screen/screen_api.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"

namespace vantrel {

// A radix table as saved: its 16 characters, kept compact so that a saved state stays small.
struct SavedRadixTable {
  std::uint8_t length = 0;
  std::uint8_t bytes[16] = {};
};

// The settings one PushScreenState saves, in this order.
struct ScreenState {
  ErrorHookProc ErrorHook = nullptr;
  bool ErrorBoxEnabled = true;
  ColorAttr ErrorBoxColor = 0;
  std::uint16_t BeepFrequency = 0;
  std::uint16_t BeepDuration = 0;
  std::uint8_t* CellMemory = nullptr;
  std::uint16_t RowDelay = 0;
  std::uint16_t CharDelay = 0;
  bool AbsoluteCoords = false;
  ScreenArea ActiveArea;
  bool ClearPointerOnFailure = false;
  SavedRadixTable RadixSuffixes;
  SavedRadixTable RadixDigits;
};

struct StateStackRecord {
  DynStack StateStack;  // one ScreenState per open bracket, the innermost on top
  // The largest capacity the window stack accepts; set by InitStateStack.
  std::uint16_t MaxStackDepth = 0;
};
extern StateStackRecord ScreenStates;

void PushScreenState();
void PopScreenState();
std::uint16_t StateStackCapacity();
std::uint16_t StateStackDepth();
void SetStateStackSize(std::uint16_t capacity);

// The record back to its start values. What it points to in the machine is dropped, not
// freed: a test calls it for a new machine.
void ResetStateStack();
void InitStateStack();

}  // namespace vantrel
