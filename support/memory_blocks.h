// Heap blocks, two-dimensional arrays and stacks, all from the machine's bounded heap.
#pragma once

#include <cstdint>

namespace vantrel {

inline constexpr std::int32_t kMaxBlockSize = 65520;

struct DynArray {
  void* data = nullptr;
  std::uint16_t Dim1 = 0;  // varies fastest in memory
  std::uint16_t Dim2 = 0;
  std::uint16_t ElemSize = 0;
};

struct DynStack : DynArray {
  std::uint16_t Depth = 0;
};

struct MemoryBlocksRecord {
  // When true, a failing GetMemory also sets the block to nullptr.
  bool ClearPointerOnFailure = false;
};
extern MemoryBlocksRecord MemoryBlocks;

bool GetMemory(void*& block, std::int32_t size);
bool ResizeMemory(void*& block, std::int32_t old_size, std::int32_t new_size);
void SetArray(std::uint16_t dim1, std::uint16_t dim2, std::uint16_t elem_size, DynArray& array);
void ClearArray(DynArray& array);
void PutElement(std::uint16_t i, std::uint16_t j, const void* source, DynArray& array);
void GetElement(std::uint16_t i, std::uint16_t j, void* destination, DynArray& array);
void InitStack(DynStack& stack);
void SetStackSize(std::uint16_t capacity, std::uint16_t elem_size, DynStack& stack);
void PushStack(const void* source, DynStack& stack);
void PopStack(void* destination, DynStack& stack);
void PeekStack(void* destination, DynStack& stack);
bool StackFull(const DynStack& stack);
bool StackEmpty(const DynStack& stack);

// The record back to its start values.
void ResetMemoryBlocks();
void InitMemoryBlocks();

}  // namespace vantrel
