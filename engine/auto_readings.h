// What a byte can be in a source read with `--encoding auto`: a run character under which of
// the six 8-bit Cyrillic code pages, or part of a UTF-8 letter of the classes. The auto scan
// finds its runs among the bytes that can be any of these (one lane, read as bytes), and each
// run's readings are then told apart (engine/reading_chooser.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/class_table.h"
#include "engine/cyrillic_code_pages.h"

namespace tolvern {

// A reading's bit beside the code pages' (CodePageBit): UTF-8.
inline constexpr unsigned kUtf8Reading = 1u << kCyrillicCodePageCount;
inline constexpr unsigned kEveryReading = kAllCyrillicCodePages | kUtf8Reading;

struct AutoReadings {
  // The readings under which the byte alone is a run character: an ASCII member of the classes
  // is one in all of them, a byte above 0x7F only in the code pages that have a letter of the
  // classes there (never in UTF-8, where it is part of a sequence or nothing).
  std::array<std::uint8_t, 256> of{};
  // The bytes that may stand in a run: every byte with a reading, and every byte of the
  // classes' UTF-8 letters.
  ClassTable members;
  bool cyrillic = false;  // А-Я а-я
  bool extended = false;  // Ё ё Є є І і Ї ї Ґ ґ Ў ў №

  // The UTF-8 letter of the classes that begins at bytes[0]: its length (2 or 3) and its
  // character, as the Unicode forms' lanes give it (`char_byte`, engine/decoded_chars.h).
  // 0: none begins there. kMoreBytes: `available` bytes do not tell yet, as a sequence begins
  // there that is cut short.
  static constexpr std::size_t kMoreBytes = ~std::size_t{0};
  std::size_t LetterAt(const std::uint8_t* bytes, std::size_t available,
                       std::uint8_t& char_byte) const;
};

// The readings of the classes of `class_flags` (ScanSettings::ClassFlags bits).
AutoReadings MakeAutoReadings(std::int32_t class_flags);

}  // namespace tolvern
