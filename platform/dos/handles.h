// A fixed table of open objects reached by 16-bit handles. The low byte is the slot plus one,
// the high byte counts the slot's reuses, so 0 is never a handle and a handle kept after its
// close does not reach the object that later takes the slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::dos {

template <typename T, std::size_t N>
class HandleTable {
  static_assert(N < 256);

 public:
  // A fresh object in a free slot, or nullptr when every slot is taken.
  T* Add(std::uint16_t& handle) {
    for (std::size_t i = 0; i < N; ++i) {
      Slot& s = slots_[i];
      if (s.used) continue;
      s.used = true;
      s.item = T{};
      handle = static_cast<std::uint16_t>((s.generation << 8) | (i + 1));
      return &s.item;
    }
    return nullptr;
  }

  T* Find(std::uint16_t handle) {
    const std::size_t low = handle & 0xFF;
    if (low == 0 || low > N) return nullptr;
    Slot& s = slots_[low - 1];
    if (!s.used || s.generation != (handle >> 8)) return nullptr;
    return &s.item;
  }
  const T* Find(std::uint16_t handle) const { return const_cast<HandleTable*>(this)->Find(handle); }

  void Remove(std::uint16_t handle) {
    if (Find(handle) == nullptr) return;
    Slot& s = slots_[(handle & 0xFF) - 1];
    s.used = false;
    s.item = T{};
    s.generation = static_cast<std::uint8_t>(s.generation + 1);
  }

  // Hands each object to `f`, then removes it.
  template <typename F>
  void RemoveEach(F&& f) {
    for (Slot& s : slots_) {
      if (!s.used) continue;
      f(s.item);
      s.used = false;
      s.item = T{};
      s.generation = static_cast<std::uint8_t>(s.generation + 1);
    }
  }

  template <typename F>
  void ForEach(F&& f) {
    for (Slot& s : slots_)
      if (s.used) f(s.item);
  }

 private:
  struct Slot {
    bool used = false;
    std::uint8_t generation = 0;
    T item{};
  };
  std::array<Slot, N> slots_{};
};

}  // namespace platform::dos
