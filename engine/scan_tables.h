// A run's class set in the forms the scan kernels look bytes up in, and the shape of the runs
// it writes (the minimum length), both fixed for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "engine/class_table.h"

namespace tolvern {

struct ScanTables {
  explicit ScanTables(const ClassTable& classes);

  ClassTable table;
  // 0x80 for a member, 0 otherwise: the 256-entry table of the 64-byte lookups, and the portable
  // path's.
  alignas(64) std::array<std::uint8_t, 256> flags{};
  // By the low nibble of a byte: bit h tells whether (h << 4 | nibble) is a member, for the
  // high nibbles h 0..7 and (in nibble_high) 8..15.
  alignas(16) std::array<std::uint8_t, 16> nibble_low{};
  alignas(16) std::array<std::uint8_t, 16> nibble_high{};
  // The maximal ranges [first, first + span] of members, for the range compares; at most 128
  // exist in any set.
  std::array<std::uint8_t, 128> first{};
  std::array<std::uint8_t, 128> span{};
  int ranges = 0;
};

// Runs of at least `min` members, found inside a 64-byte word by shifting its member mask:
// ANDing the mask with itself shifted right by each step's shift leaves the bits that begin
// `min` members. The shifts add up to min - 1, each at most the width covered before it: 1, 2,
// 4 ... and last what is left.
struct RunShape {
  explicit RunShape(unsigned min_length);

  unsigned min = 1;
  std::array<unsigned, 6> shifts{};
  int steps = 0;  // shifts in use: 0 for min 1, ..., 6 for min 33 to 62
  // Whether a word can hold a whole run between two outsiders: at most 62 members lie there.
  bool in_word = true;
};

}  // namespace tolvern
