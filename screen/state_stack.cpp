/*
 * Saves error, screen, memory and radix-table settings as one stack entry and puts them back, the
 * latest entry first. The values are gathered from the global records of several modules and
 * returned there. InitStateStack gives the stack its block, so it has to run before the first
 * push. Screen size, driver and line flags are not part of an entry and keep their current values
 * across a pop.
 */
#include "screen/state_stack.h"

#include <algorithm>
#include <type_traits>

#include "base/cp866.h"
#include "platform/services.h"
#include "support/strings.h"

using namespace base;

namespace vantrel {

StateStackRecord ScreenStates;

// Entries are copied in and out of the stack's block as bytes.
static_assert(std::is_trivially_copyable_v<ScreenState>);
static_assert(sizeof(ScreenState) <= 128);

namespace {

constexpr std::uint16_t kStartCapacity = 10;
constexpr std::uint16_t kMaxStackDepth = 1074;

SavedRadixTable SaveTable(const Text& table) {
  SavedRadixTable saved;
  // A longer table is cut to the 16 bytes an entry has room for.
  saved.length = static_cast<std::uint8_t>(std::min<std::size_t>(table.size(), 16));
  std::copy_n(table.data(), saved.length, saved.bytes);
  return saved;
}

Text RestoreTable(const SavedRadixTable& saved) {
  return Text(saved.bytes, saved.length);
}

}  // namespace

void PushScreenState() {
  // A refused push saves nothing, so a pop meant to match it would take the entry of an outer
  // bracket.
  if (StackFull(ScreenStates.StateStack)) {
    RegisterError(kErrorStackOverflow, Text{});
    return;
  }
  ScreenState s;
  s.ErrorHook = ErrorRegistry.ErrorHook;
  s.ErrorBoxEnabled = ErrorRegistry.ErrorBoxEnabled;
  s.ErrorBoxColor = ErrorRegistry.ErrorBoxColor;
  s.BeepFrequency = ErrorRegistry.BeepFrequency;
  s.BeepDuration = ErrorRegistry.BeepDuration;
  s.CellMemory = ScreenApi.CellMemory;
  s.RowDelay = ScreenApi.RowDelay;
  s.CharDelay = ScreenApi.CharDelay;
  s.AbsoluteCoords = ScreenApi.AbsoluteCoords;
  s.ActiveArea = GetActiveArea();
  s.ClearPointerOnFailure = MemoryBlocks.ClearPointerOnFailure;
  s.RadixSuffixes = SaveTable(Strings.RadixSuffixes);
  s.RadixDigits = SaveTable(Strings.RadixDigits);
  PushStack(&s, ScreenStates.StateStack);
}

void PopScreenState() {
  // With nothing saved, the current settings stay as they are.
  if (StackEmpty(ScreenStates.StateStack)) {
    RegisterError(kErrorStackEmpty, Text{});
    return;
  }
  ScreenState s;
  PopStack(&s, ScreenStates.StateStack);
  ErrorRegistry.ErrorHook = s.ErrorHook;
  SetErrorBox(s.ErrorBoxEnabled);
  SetErrorColor(s.ErrorBoxColor);
  ErrorRegistry.BeepFrequency = s.BeepFrequency;
  ErrorRegistry.BeepDuration = s.BeepDuration;
  ScreenApi.CellMemory = s.CellMemory;
  // Written back untested: if the screen shrank meanwhile, the next position check pulls the
  // area back onto it.
  platform::SetConsoleWindowRect(s.ActiveArea);
  ScreenApi.RowDelay = s.RowDelay;
  ScreenApi.CharDelay = s.CharDelay;
  SetAbsolute(s.AbsoluteCoords);
  MemoryBlocks.ClearPointerOnFailure = s.ClearPointerOnFailure;
  Strings.RadixSuffixes = RestoreTable(s.RadixSuffixes);
  Strings.RadixDigits = RestoreTable(s.RadixDigits);
}

std::uint16_t StateStackCapacity() {
  return ScreenStates.StateStack.Dim1;
}

std::uint16_t StateStackDepth() {
  return ScreenStates.StateStack.Depth;
}

void SetStateStackSize(std::uint16_t capacity) {
  SetStackSize(capacity, sizeof(ScreenState), ScreenStates.StateStack);
}

void ResetStateStack() {
  ScreenStates = {};
}

void InitStateStack() {
  ClearErrorState();
  // The box is off while the block is allocated, so that a shortage is left for the test below and
  // reported with its own message. The error state is cleared before that, so an older error
  // cannot be mistaken for it.
  SetErrorBox(false);
  InitStack(ScreenStates.StateStack);
  SetStateStackSize(kStartCapacity);
  if (TakeLastError() == 5) FatalError("Не хватает памяти под системный стек"_cp866);
  ScreenStates.MaxStackDepth = kMaxStackDepth;
  SetErrorBox(true);
}

}  // namespace vantrel
