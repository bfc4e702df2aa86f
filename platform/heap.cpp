#include "platform/heap.h"

namespace platform {

Heap::Heap(std::uint32_t) {}
Heap::~Heap() = default;

}  // namespace platform
