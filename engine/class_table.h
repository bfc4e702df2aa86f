// The character classes of a run: a 256-bit membership table, and the same set classified
// 64 bytes at a time into bit masks for the engine's bulk path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/vector_path.h"

namespace tolvern {

// Byte values of each class bit of ScanSettings::ClassFlags (bits 1, 2, 4, 8, 16).
struct ClassTable {
  std::array<std::uint64_t, 4> bits{};

  bool Contains(std::uint8_t byte) const { return (bits[byte >> 6] >> (byte & 63)) & 1; }
  void Add(std::uint8_t first, std::uint8_t last) {
    for (unsigned b = first; b <= last; ++b) bits[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
};

// The union of the classes selected in `flags`, added in bit order; other bits are ignored.
ClassTable BuildClassTable(std::int32_t flags);

struct ScanTables;

// Classifies bytes into member masks: bit i of masks[k] tells whether byte 64 * k + i is in
// the table, by the scan kernel of the vector path in use.
class ByteClassifier {
 public:
  explicit ByteClassifier(const ClassTable& table);
  ~ByteClassifier();

  // masks[0 .. (count + 63) / 64): bits past `count` in the last mask are 0.
  void Classify(const std::uint8_t* bytes, std::size_t count, std::uint64_t* masks) const;

  // Which code classifies (and scans): the widest vectors the processor has (the default), or
  // narrower ones, so that every path can be tested on any machine.
  using Path = VectorPath;
  static void UsePath(Path path) { UseVectorPath(path); }

 private:
  std::unique_ptr<const ScanTables> tables_;
};

}  // namespace tolvern
