// The bounded heap: one free-memory pool behind HeapAlloc, HeapFree, HeapAvail, HeapMaxAvail.
#pragma once

#include <cstdint>

namespace platform {

class Heap {
 public:
  explicit Heap(std::uint32_t pool_bytes);
  ~Heap();
};

}  // namespace platform
