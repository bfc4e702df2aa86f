#include "support/memory_blocks.h"

#include <cstring>

#include "base/cp866.h"
#include "platform/services.h"
#include "support/error_registry.h"

using namespace base;

namespace vantrel {

MemoryBlocksRecord MemoryBlocks;

namespace {

// The size checks GetMemory and ResizeMemory share; false after reporting.
bool SizeAllowed(std::int64_t size) {
  if (size > kMaxBlockSize) {
    RegisterError(kErrorBlockTooLarge, "( вызов GetMemory )"_cp866);
    return false;
  }
  if (size <= 0) {
    RegisterError(kErrorBadParameter, "( вызов GetMemory )"_cp866);
    return false;
  }
  return true;
}

// Zero for a cleared array, which SetArray takes to mean that nothing is allocated yet.
std::uint32_t BlockSize(const DynArray& array) {
  return std::uint32_t{array.Dim1} * array.Dim2 * array.ElemSize;
}

bool InBounds(std::uint16_t i, std::uint16_t j, const DynArray& array) {
  if (i >= 1 && j >= 1 && i <= array.Dim1 && j <= array.Dim2) return true;
  RegisterError(kErrorBadParameter, "( выход за границу массива )"_cp866);
  return false;
}

std::uint8_t* ElementAt(std::uint16_t i, std::uint16_t j, DynArray& array) {
  // The first index runs fastest: with Dim1 4 and ElemSize 8, element (2, 3) has index 2 * 4 + 1 =
  // 9 and starts at byte 72.
  const std::uint32_t index = std::uint32_t{j - 1u} * array.Dim1 + (i - 1u);
  return static_cast<std::uint8_t*>(array.data) + index * array.ElemSize;
}

}  // namespace

// Reports a bad size but not a lack of memory, which only the result tells; SetArray and
// OpenWindow register that themselves.
bool GetMemory(void*& block, std::int32_t size) {
  if (SizeAllowed(size) && platform::HeapMaxAvail() >= static_cast<std::uint32_t>(size)) {
    if (void* got = platform::HeapAlloc(static_cast<std::uint32_t>(size))) {
      block = got;
      return true;
    }
  }
  if (MemoryBlocks.ClearPointerOnFailure) block = nullptr;
  return false;
}

bool ResizeMemory(void*& block, std::int32_t old_size, std::int32_t new_size) {
  // Nothing to keep: this is a first allocation.
  if (block == nullptr || old_size <= 0) return GetMemory(block, new_size);
  if (!SizeAllowed(new_size)) return false;
  void* moved = platform::HeapResize(block, static_cast<std::uint32_t>(old_size),
                                     static_cast<std::uint32_t>(new_size));
  if (moved == nullptr) return false;
  block = moved;
  return true;
}

void SetArray(std::uint16_t dim1, std::uint16_t dim2, std::uint16_t elem_size, DynArray& array) {
  if (dim1 == array.Dim1 && dim2 == array.Dim2 && elem_size == array.ElemSize) return;
  // 64 bits wide, as the product of three 16-bit factors can pass 32 bits.
  const std::uint64_t total = std::uint64_t{dim1} * dim2 * elem_size;
  if (total > kMaxBlockSize) {
    RegisterError(kErrorBlockTooLarge, "( вызов SetArray )"_cp866);
    return;
  }
  if (total == 0) {
    RegisterError(kErrorBadParameter, "( нулевой параметр в SetArray )"_cp866);
    return;
  }
  const std::uint32_t old = BlockSize(array);
  // A local copy takes the result, so array.data survives a failure even when
  // ClearPointerOnFailure nulls the pointer.
  void* data = array.data;
  const bool ok = old == 0 ? GetMemory(data, static_cast<std::int32_t>(total))
                           : ResizeMemory(data, static_cast<std::int32_t>(old),
                                          static_cast<std::int32_t>(total));
  if (!ok) {
    RegisterError(kErrorNoMemory, "( нет места под новый массив )"_cp866);
    return;
  }
  // Existing bytes are not rearranged: with several columns a new Dim1 changes which bytes an
  // index names, while a stack's single column keeps its places.
  array.data = data;
  array.Dim1 = dim1;
  array.Dim2 = dim2;
  array.ElemSize = elem_size;
}

// Forgets the block without freeing it.
void ClearArray(DynArray& array) {
  array.data = nullptr;
  array.Dim1 = 0;
  array.Dim2 = 0;
  array.ElemSize = 0;
}

void PutElement(std::uint16_t i, std::uint16_t j, const void* source, DynArray& array) {
  if (!InBounds(i, j, array)) return;
  std::memcpy(ElementAt(i, j, array), source, array.ElemSize);
}

void GetElement(std::uint16_t i, std::uint16_t j, void* destination, DynArray& array) {
  if (!InBounds(i, j, array)) return;
  std::memcpy(destination, ElementAt(i, j, array), array.ElemSize);
}

void InitStack(DynStack& stack) {
  ClearArray(stack);
  stack.Depth = 0;
}

void SetStackSize(std::uint16_t capacity, std::uint16_t elem_size, DynStack& stack) {
  SetArray(capacity, 1, elem_size, stack);
  // Cutting a stack of 5 elements to capacity 3 empties it; the lower 3 are not kept.
  if (stack.Depth > stack.Dim1) stack.Depth = 0;
}

void PushStack(const void* source, DynStack& stack) {
  if (stack.Depth >= stack.Dim1) {
    RegisterError(kErrorNotPossible, "( стек полон )"_cp866);
    return;
  }
  ++stack.Depth;
  PutElement(stack.Depth, 1, source, stack);
}

void PopStack(void* destination, DynStack& stack) {
  if (stack.Depth == 0) {
    RegisterError(kErrorNotPossible, "( стек пуст )"_cp866);
    return;
  }
  GetElement(stack.Depth, 1, destination, stack);
  --stack.Depth;
}

// Decides by the pop itself, not by ErrorPending: an error left pending from before must not
// make the peek lose the top element.
void PeekStack(void* destination, DynStack& stack) {
  if (StackEmpty(stack)) {
    PopStack(destination, stack);  // reports the empty stack
    return;
  }
  PopStack(destination, stack);
  // The pop has just freed a place, so this push cannot find the stack full.
  PushStack(destination, stack);
}

bool StackFull(const DynStack& stack) {
  // A stack that has no size yet is both full and empty.
  return stack.Depth == stack.Dim1;
}

bool StackEmpty(const DynStack& stack) {
  return stack.Depth == 0;
}

void ResetMemoryBlocks() {
  MemoryBlocks = {};
}

void InitMemoryBlocks() {
  ClearErrorState();
  SetErrorBox(true);
  ResetMemoryBlocks();
}

}  // namespace vantrel
