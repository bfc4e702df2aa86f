#include "screen/state_stack.h"

#include <algorithm>
#include <type_traits>

#include "platform/services.h"
#include "support/cp866.h"
#include "support/error_box.h"
#include "support/strings.h"

// Entries are copied in and out of the stack's block as bytes.
static_assert(std::is_trivially_copyable_v<ScreenState>);
static_assert(sizeof(ScreenState) <= 128);

DynStack StateStack;
std::uint16_t MaxStackDepth = 0;

namespace {

constexpr std::uint16_t kStartCapacity = 10;
constexpr std::uint16_t kMaxStackDepth = 1074;

SavedRadixTable SaveTable(const Text& table) {
  SavedRadixTable saved;
  saved.length = static_cast<std::uint8_t>(std::min<std::size_t>(table.size(), 16));
  std::copy_n(table.data(), saved.length, saved.bytes);
  return saved;
}

Text RestoreTable(const SavedRadixTable& saved) {
  return Text(saved.bytes, saved.length);
}

}  // namespace

void PushScreenState() {
  if (StackFull(StateStack)) {
    RegisterError(13, Text{});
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
  s.ClearPointerOnFailure = ClearPointerOnFailure;
  s.RadixSuffixes = SaveTable(RadixSuffixes);
  s.RadixDigits = SaveTable(RadixDigits);
  PushStack(&s, StateStack);
}

void PopScreenState() {
  if (StackEmpty(StateStack)) {
    RegisterError(14, Text{});
    return;
  }
  ScreenState s;
  PopStack(&s, StateStack);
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
  ClearPointerOnFailure = s.ClearPointerOnFailure;
  RadixSuffixes = RestoreTable(s.RadixSuffixes);
  RadixDigits = RestoreTable(s.RadixDigits);
}

std::uint16_t StateStackCapacity() {
  return StateStack.Dim1;
}

std::uint16_t StateStackDepth() {
  return StateStack.Depth;
}

void SetStateStackSize(std::uint16_t capacity) {
  SetStackSize(capacity, sizeof(ScreenState), StateStack);
}

void InitStateStack() {
  ClearErrorState();
  SetErrorBox(false);
  InitStack(StateStack);
  SetStateStackSize(kStartCapacity);
  if (TakeLastError() == 5) FatalError("Не хватает памяти под системный стек"_cp866);
  MaxStackDepth = kMaxStackDepth;
  SetErrorBox(true);
}
