/*
 * Exercises raw memory blocks, two-dimensional arrays and stacks against a heap of fixed size,
 * whose free-byte count shows what a call really took or gave back. Arrays and stacks draw on that
 * same heap, so a small extra block is enough to force a move. A refusal leaves an error pending
 * in the shared registry, and ExpectError compares it and takes it before the next step. The
 * fixture resets the global settings, which would otherwise carry over between tests.
 */
#include "support/memory_blocks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/heap.h"
#include "platform/services.h"
#include "tests/common/support_fixture.h"

using namespace base;

namespace {

using namespace vantrel;
using test_support::QuietMachine;
using test_support::U;
using ::testing::HasSubstr;

using MemoryBlocksTest = QuietMachine;

// A heap of 4 KiB, small enough to run out of.
class SmallHeap : public QuietMachine {
 protected:
  SmallHeap() : QuietMachine(4096) {}
};

// The hook has no state of its own, so the count sits here; a test must zero it before installing
// the hook.
int hook_calls = 0;
void CountCalls(ErrorClass&, Text&) {
  ++hook_calls;
}

// Neither null nor a block, so a pointer left alone can be told from a cleared one. It is
// compared, never read through.
void* const kUntouched = reinterpret_cast<void*>(0x1234);

TEST_F(MemoryBlocksTest, GetMemoryRefusesBadSizes) {
  // Sizes below 1 are a bad parameter; from 65521, one byte past the largest block, the error
  // class changes.
  const struct {
    std::int32_t size;
    ErrorClass error_class;
  } cases[] = {{0, kErrorBadParameter},
               {-1, kErrorBadParameter},
               {INT32_MIN, kErrorBadParameter},
               {65521, kErrorBlockTooLarge},
               {INT32_MAX, kErrorBlockTooLarge}};
  for (const bool clear : {false, true}) {
    MemoryBlocks.ClearPointerOnFailure = clear;
    for (const auto& c : cases) {
      void* p = kUntouched;
      const std::uint32_t avail = platform::HeapAvail();
      EXPECT_FALSE(GetMemory(p, c.size)) << c.size;
      ExpectError(c.error_class, "( вызов GetMemory )"_cp866);
      EXPECT_EQ(p, clear ? nullptr : kUntouched) << c.size;
      EXPECT_EQ(platform::HeapAvail(), avail);
    }
  }
}

TEST_F(MemoryBlocksTest, GetMemoryGivesTheLargestBlock) {
  void* p = nullptr;
  ASSERT_TRUE(GetMemory(p, 65520));
  ExpectNoError();
  EXPECT_TRUE(machine_->heap().Contains(p));
  std::memset(p, 0xAB, 65520);
  // The count falls by exactly the size asked for, and HeapFree has to be told that same size
  // again.
  EXPECT_EQ(platform::HeapAvail(), 512u * 1024 - 65520);
  platform::HeapFree(p, 65520);
  EXPECT_EQ(platform::HeapAvail(), 512u * 1024);
}

// Running out of heap registers no error, so the caller has only the return value to go by. The
// full 4096 bytes can still be had after the failures, which therefore took nothing.
TEST_F(SmallHeap, ShortageIsOnlyAFalseResult) {
  void* p = kUntouched;
  EXPECT_FALSE(GetMemory(p, 4097));
  ExpectNoError();
  EXPECT_EQ(p, kUntouched);
  MemoryBlocks.ClearPointerOnFailure = true;
  EXPECT_FALSE(GetMemory(p, 4097));
  ExpectNoError();
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(GetMemory(p, 4096));
  EXPECT_EQ(platform::HeapAvail(), 0u);
}

TEST_F(SmallHeap, ResizeMemoryGrowsInPlaceWhenTheSpaceBehindIsFree) {
  void* p = nullptr;
  ASSERT_TRUE(GetMemory(p, 100));
  std::memset(p, 'a', 100);
  void* const before = p;
  ASSERT_TRUE(ResizeMemory(p, 100, 3000));
  EXPECT_EQ(p, before);
  EXPECT_EQ(std::memcmp(p, std::string(100, 'a').data(), 100), 0);
  EXPECT_EQ(platform::HeapAvail(), 4096u - 3000);
}

TEST_F(SmallHeap, ResizeMemoryMovesAndKeepsTheContent) {
  void* p = nullptr;
  void* blocker = nullptr;
  ASSERT_TRUE(GetMemory(p, 64));
  // This block lies directly behind the first and bars growth in place, so the content has to be
  // copied elsewhere.
  ASSERT_TRUE(GetMemory(blocker, 64));
  for (int i = 0; i < 64; ++i) static_cast<std::uint8_t*>(p)[i] = static_cast<std::uint8_t>(i);
  void* const before = p;
  ASSERT_TRUE(ResizeMemory(p, 64, 1000));
  EXPECT_NE(p, before);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(static_cast<std::uint8_t*>(p)[i], i);
  // 3032 bytes are free: the blocker's 64 and the new 1000 are taken, the old 64 came back.
  EXPECT_EQ(platform::HeapAvail(), 4096u - 64 - 1000);
  platform::HeapFree(p, 1000);
  platform::HeapFree(blocker, 64);
  EXPECT_EQ(platform::HeapAvail(), 4096u);
  EXPECT_EQ(platform::HeapMaxAvail(), 4096u);
}

TEST_F(SmallHeap, FailedResizeKeepsTheBlock) {
  void* p = nullptr;
  ASSERT_TRUE(GetMemory(p, 2000));
  std::memset(p, 'q', 2000);
  void* const before = p;
  const std::uint32_t avail = platform::HeapAvail();
  // 4100 bytes exceed the whole heap, so neither growing nor moving can work. The caller still
  // owns the block at its old address and size.
  EXPECT_FALSE(ResizeMemory(p, 2000, 4100));
  ExpectNoError();
  EXPECT_EQ(p, before);
  EXPECT_EQ(platform::HeapAvail(), avail);
  EXPECT_EQ(std::memcmp(p, std::string(2000, 'q').data(), 2000), 0);
  // The old size still holds: it frees cleanly.
  platform::HeapFree(p, 2000);
  EXPECT_EQ(platform::HeapAvail(), 4096u);
}

// The new size is held to the limits of GetMemory, and the report carries that name even though
// ResizeMemory was called.
TEST_F(MemoryBlocksTest, ResizeMemoryChecksTheNewSize) {
  void* p = nullptr;
  ASSERT_TRUE(GetMemory(p, 16));
  void* const before = p;
  EXPECT_FALSE(ResizeMemory(p, 16, 65521));
  ExpectError(kErrorBlockTooLarge, "( вызов GetMemory )"_cp866);
  EXPECT_FALSE(ResizeMemory(p, 16, 0));
  ExpectError(kErrorBadParameter, "( вызов GetMemory )"_cp866);
  EXPECT_FALSE(ResizeMemory(p, 16, -1)) << "below 0 is a wrong parameter, not a huge size";
  ExpectError(kErrorBadParameter, "( вызов GetMemory )"_cp866);
  EXPECT_EQ(p, before);
}

TEST_F(MemoryBlocksTest, SetArrayRefusals) {
  // 65535 * 65535 * 65535 needs 48 bits, beyond a 32-bit integer, and must still come out as too
  // large. 8191 * 1 * 8 is only 8 bytes over the limit of 65520. A zero in any place has its own
  // message.
  const struct {
    std::uint16_t dim1, dim2, elem_size;
    ErrorClass error_class;
    Text message;
  } cases[] = {
      {100, 100, 8, kErrorBlockTooLarge, "( вызов SetArray )"_cp866},
      {65535, 65535, 1, kErrorBlockTooLarge, "( вызов SetArray )"_cp866},
      {65535, 65535, 65535, kErrorBlockTooLarge, "( вызов SetArray )"_cp866},
      {8191, 1, 8, kErrorBlockTooLarge, "( вызов SetArray )"_cp866},  // 65528
      {0, 5, 4, kErrorBadParameter, "( нулевой параметр в SetArray )"_cp866},
      {5, 0, 4, kErrorBadParameter, "( нулевой параметр в SetArray )"_cp866},
      {5, 4, 0, kErrorBadParameter, "( нулевой параметр в SetArray )"_cp866},
  };
  DynArray a;
  SetArray(3, 2, 4, a);
  ASSERT_NE(a.data, nullptr);
  const DynArray before = a;
  const std::uint32_t avail = platform::HeapAvail();
  for (const auto& c : cases) {
    SetArray(c.dim1, c.dim2, c.elem_size, a);
    ExpectError(c.error_class, c.message);
    EXPECT_EQ(a.data, before.data);
    EXPECT_EQ(a.Dim1, 3);
    EXPECT_EQ(a.Dim2, 2);
    EXPECT_EQ(a.ElemSize, 4);
  }
  EXPECT_EQ(platform::HeapAvail(), avail);
}

TEST_F(MemoryBlocksTest, SetArrayWithThePresentSizesDoesNothing) {
  DynArray a;
  SetArray(10, 10, 2, a);
  const void* data = a.data;
  const std::uint32_t avail = platform::HeapAvail();
  SetArray(10, 10, 2, a);
  EXPECT_EQ(a.data, data);
  EXPECT_EQ(platform::HeapAvail(), avail);
  SetArray(8190, 4, 2, a);  // exactly 65520 bytes
  ExpectNoError();
  // The old block of 200 bytes is back in the heap, or the count would be 200 lower.
  EXPECT_EQ(platform::HeapAvail(), 512u * 1024 - 65520);

  // The sizes are compared before the zero test: an empty array asked for its own sizes is
  // left alone without a report.
  DynArray empty;
  SetArray(0, 0, 0, empty);
  ExpectNoError();
  EXPECT_EQ(empty.data, nullptr);
}

TEST_F(SmallHeap, SetArrayWithoutRoomKeepsTheArray) {
  DynArray a;
  SetArray(100, 1, 1, a);
  ASSERT_NE(a.data, nullptr);
  const void* data = a.data;
  // 5000 bytes cannot fit in 4096. Unlike GetMemory, SetArray registers the shortage as an error,
  // and the old array stays usable.
  SetArray(5000, 1, 1, a);
  ExpectError(kErrorNoMemory, "( нет места под новый массив )"_cp866);
  EXPECT_EQ(a.data, data);
  EXPECT_EQ(a.Dim1, 100);

  DynArray b;
  SetArray(4000, 2, 1, b);
  ExpectError(kErrorNoMemory, "( нет места под новый массив )"_cp866);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.Dim1, 0);
}

TEST_F(MemoryBlocksTest, ElementsLieWithTheFirstIndexFastest) {
  DynArray a;
  SetArray(3, 2, 2, a);
  for (std::uint16_t j = 1; j <= 2; ++j)
    for (std::uint16_t i = 1; i <= 3; ++i) {
      // The value spells its indices: 21 is i = 2, j = 1. Element (i, j) lies at (i - 1) + (j - 1)
      // * Dim1, so (2, 2) is at 1 + 1 * 3 = 4, and raw[4] is 22.
      const std::uint16_t v = static_cast<std::uint16_t>(i * 10 + j);
      PutElement(i, j, &v, a);
    }
  const auto* raw = static_cast<const std::uint16_t*>(a.data);
  EXPECT_EQ((std::vector<std::uint16_t>(raw, raw + 6)),
            (std::vector<std::uint16_t>{11, 21, 31, 12, 22, 32}));
  std::uint16_t out = 0;
  GetElement(2, 2, &out, a);
  EXPECT_EQ(out, 22);
  ExpectNoError();
}

TEST_F(MemoryBlocksTest, OutOfBoundsCopiesNothing) {
  DynArray a;
  SetArray(3, 2, 4, a);
  std::memset(a.data, 0, 24);
  const std::uint32_t value = 0xDEADBEEF;
  // Each index must be tested against its own dimension: (4, 1) has offset 3, which lies inside
  // the block and would silently hit element (1, 2).
  const struct { std::uint16_t i, j; } cases[] = {{0, 1}, {1, 0}, {4, 1}, {1, 3}, {65535, 65535}};
  for (const auto& c : cases) {
    PutElement(c.i, c.j, &value, a);
    ExpectError(kErrorBadParameter, "( выход за границу массива )"_cp866);
    std::uint32_t out = 7;
    GetElement(c.i, c.j, &out, a);
    ExpectError(kErrorBadParameter, "( выход за границу массива )"_cp866);
    EXPECT_EQ(out, 7u);
  }
  EXPECT_EQ(std::memcmp(a.data, std::array<std::uint8_t, 24>{}.data(), 24), 0);

  DynArray empty;
  ClearArray(empty);
  PutElement(1, 1, &value, empty);
  ExpectError(kErrorBadParameter, "( выход за границу массива )"_cp866);
}

// Only the descriptor is reset and the free bytes do not rise, so a caller who wants the memory
// back must free it, or keep the pointer, beforehand.
TEST_F(MemoryBlocksTest, ClearArrayForgetsTheBlockWithoutReleasingIt) {
  DynArray a;
  SetArray(4, 4, 4, a);
  const std::uint32_t avail = platform::HeapAvail();
  ClearArray(a);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.Dim1 + a.Dim2 + a.ElemSize, 0);
  EXPECT_EQ(platform::HeapAvail(), avail);
}

// Gives each test an empty stack with room for ten ints. InitStack comes first because
// SetStackSize works from the sizes and fill already recorded.
class Stacks : public QuietMachine {
 protected:
  Stacks() {
    InitStack(stack_);
    SetStackSize(10, sizeof(int), stack_);
  }
  void Push(int v) { PushStack(&v, stack_); }
  int Pop() {
    int v = -1;
    PopStack(&v, stack_);
    return v;
  }
  DynStack stack_;
};

TEST_F(Stacks, TenPushesFitTheEleventhIsRefused) {
  EXPECT_TRUE(StackEmpty(stack_));
  for (int k = 1; k <= 10; ++k) Push(k);
  ExpectNoError();
  EXPECT_TRUE(StackFull(stack_));
  Push(11);
  ExpectError(kErrorNotPossible, "( стек полон )"_cp866);
  EXPECT_EQ(stack_.Depth, 10);
  for (int k = 10; k >= 1; --k) EXPECT_EQ(Pop(), k);
  ExpectNoError();
  EXPECT_TRUE(StackEmpty(stack_));
  EXPECT_EQ(Pop(), -1);
  ExpectError(kErrorNotPossible, "( стек пуст )"_cp866);
  EXPECT_EQ(stack_.Depth, 0);
}

TEST_F(Stacks, GrowingKeepsTheElements) {
  for (int k = 1; k <= 10; ++k) Push(k * 7);
  void* blocker = nullptr;
  ASSERT_TRUE(GetMemory(blocker, 16));  // forces the stack's block to move
  SetStackSize(13, sizeof(int), stack_);
  ExpectNoError();
  EXPECT_EQ(stack_.Dim1, 13);
  EXPECT_EQ(stack_.Depth, 10);
  Push(99);
  EXPECT_EQ(Pop(), 99);
  for (int k = 10; k >= 1; --k) EXPECT_EQ(Pop(), k * 7);
}

TEST_F(Stacks, CuttingBelowTheFillEmptiesTheStack) {
  for (int k = 1; k <= 5; ++k) Push(k);
  // Four places cannot hold five elements, and the stack is then emptied, not cut to its lowest
  // four.
  SetStackSize(4, sizeof(int), stack_);
  EXPECT_EQ(stack_.Dim1, 4);
  EXPECT_TRUE(StackEmpty(stack_));
  SetStackSize(20, sizeof(int), stack_);
  for (int k = 1; k <= 3; ++k) Push(k);
  SetStackSize(3, sizeof(int), stack_);
  EXPECT_EQ(stack_.Depth, 3) << "a cut to the fill itself keeps everything";
  EXPECT_EQ(Pop(), 3);
}

TEST_F(Stacks, PeekLeavesTheStackAsItWas) {
  Push(1);
  Push(2);
  int top = 0;
  PeekStack(&top, stack_);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(stack_.Depth, 2);
  EXPECT_EQ(Pop(), 2);
  ExpectNoError();
}

TEST_F(Stacks, PeekOnAnEmptyStackReportsOnceAndPushesNothing) {
  hook_calls = 0;
  ErrorRegistry.ErrorHook = CountCalls;
  int top = 5;
  PeekStack(&top, stack_);
  // One report, not two: a peek that finds nothing must stop there and not go on to another
  // operation that fails as well.
  EXPECT_EQ(hook_calls, 1);
  ExpectError(kErrorNotPossible, "( стек пуст )"_cp866);
  EXPECT_EQ(stack_.Depth, 0);
  EXPECT_EQ(top, 5);
}

TEST_F(Stacks, PeekKeepsTheTopWhileAnEarlierErrorIsPending) {
  Push(1);
  Push(2);
  RegisterError(kErrorBadParameter, "( вызов X )"_cp866);  // not taken by anyone
  int top = 0;
  // The pending error is older than this call. A peek that took it for its own failure could lose
  // the top element, so depth and old error are both checked.
  PeekStack(&top, stack_);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(stack_.Depth, 2);
  ExpectError(kErrorBadParameter, "( вызов X )"_cp866);
}

// With 0 places and 0 elements the stack is at both limits at once. The push is refused as full,
// so no write reaches a missing block.
TEST_F(Stacks, AnUnsizedStackIsBothFullAndEmpty) {
  DynStack s;
  InitStack(s);
  EXPECT_TRUE(StackEmpty(s));
  EXPECT_TRUE(StackFull(s));
  int v = 1;
  PushStack(&v, s);
  ExpectError(kErrorNotPossible, "( стек полон )"_cp866);
}

TEST_F(MemoryBlocksTest, InitialiserResetsTheSetting) {
  MemoryBlocks.ClearPointerOnFailure = true;
  RegisterError(kErrorBadParameter, "( вызов X )"_cp866);
  // The initialiser also drops a pending error, so it must not run between a failure and the check
  // for it.
  InitMemoryBlocks();
  EXPECT_FALSE(MemoryBlocks.ClearPointerOnFailure);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
