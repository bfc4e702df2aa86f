#include "engine/class_table.h"

#include "engine/scan_types.h"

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
  if (flags & kClassPrintable) {
    table.Add(0x09, 0x09);
    table.Add(0x20, 0x7E);
  }
  if (flags & kClassWhitespace) {
    table.Add(0x09, 0x0D);
    table.Add(0x20, 0x20);
  }
  return table;
}

ClassTable EncodingClassTable(Encoding encoding, std::int32_t flags) {
  ClassTable table = BuildClassTable(flags);
  if (HasCyrillic(encoding)) return table;
  table.bits[2] = table.bits[3] = 0;  // no byte above 0x7F, but
  if (encoding == Encoding::kEightBit) table.Add(0x80, 0xFF);
  return table;
}

}  // namespace tolvern
