// The heap services over the machine's bounded pool.
#include <cstdio>
#include <string>

#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace platform {

namespace {

Heap& TheHeap() {
  // Looked up afresh on each call, so the services follow whichever machine is current.
  return CurrentMachine().heap();
}

// A misused block is refused, never taken on trust; the host hears about it.
void Complain(const char* operation, HeapStatus status, const void* block, std::uint32_t size) {
  // Any status other than kWrongSize gets the second wording, so callers must pass only refusals.
  const char* why = status == HeapStatus::kWrongSize ? "was allocated with another size"
                                                     : "is not an allocated block";
  char line[160];
  std::snprintf(line, sizeof line, "heap: %s(%p, %u) refused: the block %s", operation, block,
                static_cast<unsigned>(size), why);
  CurrentMachine().WriteErrorLine(line);
}

}  // namespace

void* HeapAlloc(std::uint32_t size) {
  return TheHeap().Alloc(size);
}

void HeapFree(void* block, std::uint32_t size) {
  const HeapStatus status = TheHeap().Free(block, size);
  if (status != HeapStatus::kOk) Complain("HeapFree", status, block, size);
}

void* HeapResize(void* block, std::uint32_t old_size, std::uint32_t new_size) {
  HeapStatus status = HeapStatus::kOk;
  void* result = TheHeap().Resize(block, old_size, new_size, &status);
  // Only these two statuses mean misuse of the block. A null result with another status, such as
  // when no room is left, goes back to the caller without a message. The old size is reported
  // because it is the one the caller claimed for the block.
  if (status == HeapStatus::kNotAllocated || status == HeapStatus::kWrongSize)
    Complain("HeapResize", status, block, old_size);
  return result;
}

std::uint32_t HeapAvail() {
  return TheHeap().Avail();
}

std::uint32_t HeapMaxAvail() {
  return TheHeap().MaxAvail();
}

}  // namespace platform
