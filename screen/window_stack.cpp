/*
 * Keeps the open windows on a stack of Window addresses, place 1 being the first opened, and moves
 * the active area along with it. OpenWindow pushes a window once it is drawn without error;
 * PopWindow takes one out of any place and hands the active area to the window then on top, or to
 * the whole screen when none is left. InitWindows has to run first: it builds the template
 * MainWindow, then gives the stack its memory.
 */
#include <memory>

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "screen/windows.h"
#include "support/error_registry.h"

using namespace base;

namespace vantrel {

WindowsRecord Windows;

namespace {

constexpr Text kMsgNotFound = "( PopWindow не нашел окно )"_cp866;
constexpr Text kMsgImpossibleStack = "( запрос невозможного стека окон )"_cp866;
constexpr Text kMsgWouldCut = "( попытка затереть часть стека окон )"_cp866;
constexpr Text kMsgNoStackMemory = "( нет памяти для стека окон )"_cp866;
constexpr Text kMsgNoStackAtStart = "Не хватает памяти для стека окон."_cp866;

constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint8_t kDefaultMark = 0xFF;

DynStack& Stack() {
  return Windows.WindowStack;
}

Window* EntryAt(std::uint16_t k) {
  // The stack's elements are themselves Window pointers, hence the address of a pointer here. k
  // must lie in 1..Depth; WindowOnStack tests that for outside callers.
  Window* entry = nullptr;
  GetElement(k, 1, &entry, Stack());
  return entry;
}

}  // namespace

std::uint16_t WindowStackDepth() {
  return Stack().Depth;
}

Window* WindowOnStack(std::uint16_t k) {
  if (k < 1 || k > Stack().Depth) return nullptr;
  return EntryAt(k);
}

bool IsOnWindowStack(const Window& w) {
  // k is unsigned, but the loop stops at 0 before it could wrap, so an empty stack simply gives
  // false.
  for (std::uint16_t k = Stack().Depth; k >= 1; --k)
    if (EntryAt(k) == &w) return true;
  return false;
}

void ActivateTopWindow() {
  if (StackEmpty(Stack())) {
    SetActiveArea(1, 1, GetMaxCols(), GetMaxRows());
    return;
  }
  Window* top = nullptr;
  PeekStack(&top, Stack());
  ActivateInterior(*top);
}

void PushWindow(Window& w) {
  if (StackFull(Stack())) {
    RegisterError(kErrorTooManyWindows, Text{});
    return;
  }
  Window* const entry = &w;
  PushStack(&entry, Stack());
}

void PopWindow(Window& w) {
  DynStack& stack = Stack();
  std::uint16_t k = stack.Depth;
  while (k >= 1 && EntryAt(k) != &w) --k;
  if (k == 0) {
    // The stack and the active area stay as they were.
    RegisterError(kErrorInternal, kMsgNotFound);
    return;
  }
  // The windows above it move down one place, keeping their order.
  for (; k < stack.Depth; ++k) {
    // With A, B, C on the stack and w = A, place 1 takes B, place 2 takes C and the depth drops to
    // 2. With w on top nothing moves.
    Window* const above = EntryAt(static_cast<std::uint16_t>(k + 1));
    PutElement(k, 1, &above, stack);
  }
  --stack.Depth;
  ActivateTopWindow();
}

void SetWindowStackSize(std::uint16_t n) {
  if (n > ScreenStates.MaxStackDepth) {
    RegisterError(kErrorBadParameter, kMsgImpossibleStack);
    return;
  }
  if (n < Stack().Depth) {
    RegisterError(kErrorBadParameter, kMsgWouldCut);
    return;
  }
  SetStackSize(n, sizeof(Window*), Stack());
  if (Stack().Dim1 != n) {
    // The program cannot go on with fewer windows than it asked for.
    SetErrorBox(true);
    RegisterError(kErrorNoMemory, kMsgNoStackMemory);
  }
  // Records the size really obtained, which may differ from n.
  Windows.WindowStackSize = Stack().Dim1;
}

void ResetWindows() {
  // Windows are never copied (the window stack refers to them): built anew in place.
  std::destroy_at(&Windows);
  std::construct_at(&Windows);
}

void InitWindows() {
  ClearErrorState();
  SetErrorBox(false);

  ResetWindows();
  Window& main = Windows.MainWindow;
  main.Kind = kPlainWindowKind;
  // The rectangle comes before SetWindow, which checks the interior plus frame and shadow against
  // the screen: from X1 = 0 a frame column would wrap to 255.
  SetWindowRect(4, 4, 5, 5, main);
  main.KeyHook = DefaultKeyHook;
  const Text mark = Text{} + kDefaultMark;
  if (platform::BiosVideoMode() != kMonochromeMode) {
    const ColorAttr yellow_on_blue = MakeAttr(14, 1);
    const ColorAttr white_on_black = MakeAttr(15, 0);
    SetWindow(FrameDouble, ' ', yellow_on_blue, kLeaveArea, kDropShadow, 0, white_on_black, main);
    SetWindowTitle(Text{}, mark, -3, yellow_on_blue, main);
  } else {
    SetWindow(FrameDouble, ' ', 15, kLeaveArea, kDropShadow, 0, 112, main);
    SetWindowTitle(Text{}, mark, 0, 112, main);
  }

  InitStack(Windows.WindowStack);
  SetWindowStackSize(Windows.WindowStackSize);
  if (TakeLastError() == kErrorNoMemory) FatalError(kMsgNoStackAtStart);
  SetErrorBox(true);
}

}  // namespace vantrel
