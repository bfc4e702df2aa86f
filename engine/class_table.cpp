#include "engine/class_table.h"

#include "engine/engine.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"

namespace tolvern {

ClassTable BuildClassTable(std::int32_t flags) {
  ClassTable table;
  if (flags & kClassLatin) {
    table.Add(0x41, 0x5A);
    table.Add(0x61, 0x7A);
  }
  if (flags & kClassCyrillic) {
    table.Add(0x80, 0xAF);
    table.Add(0xE0, 0xEF);
  }
  if (flags & kClassSpace) table.Add(0x20, 0x20);
  if (flags & kClassDigits) table.Add(0x30, 0x39);
  if (flags & kClassPunctuation) {
    table.Add(0x21, 0x2E);
    table.Add(0x3A, 0x40);
    table.Add(0x5B, 0x5F);
    table.Add(0x7B, 0x7E);
  }
  return table;
}

ByteClassifier::ByteClassifier(const ClassTable& table)
    : tables_(std::make_unique<const ScanTables>(table)) {}

ByteClassifier::~ByteClassifier() = default;

void ByteClassifier::Classify(const std::uint8_t* bytes, std::size_t count,
                              std::uint64_t* masks) const {
  const ScanKernel& kernel = KernelFor(ActiveVectorPath());
  const std::size_t words = count / 64;
  kernel.classify(*tables_, bytes, words, masks);
  const std::size_t rest = count - 64 * words;
  if (rest == 0) return;
  std::uint8_t tail[64] = {};
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[64 * words + i];
  kernel.classify(*tables_, tail, 1, masks + words);
  masks[words] &= (std::uint64_t{1} << rest) - 1;
}

}  // namespace tolvern
