// Which 8-bit Cyrillic code page a run of bytes is text in, if any: each candidate's reading is
// scored by Russian and Ukrainian letter-pair and shape-pair models, the likeliest taken, and
// the run called no text when that reading is less likely than binary data (machine code and
// tables) by a margin set for its length, when it repeats a few pairs of bytes, or when its
// bytes mostly run in order as a table's do.
//
// A run's characters are TAB, 0x20-0x7E and the letters А-Я а-я, and with the extended class
// also Ё ё Є є І і Ї ї Ґ ґ Ў ў №, wherever a code page has them. Pure functions: no allocation,
// no state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/cyrillic_code_pages.h"

namespace tolvern {

struct CodePageGuess {
  bool text = false;  // false: not Cyrillic text (binary noise, tables, repeated pairs)
  CyrillicCodePage best = CyrillicCodePage::kCp866;  // when text
  std::uint8_t also = 0;  // CodePageBit of each other candidate whose reading is the same text
  float confidence = 0;   // when text: how likely the reading is the run's text, 0..1
};

// What the choice rests on, in bits: -log2 of each reading's probability under the likelier
// language, and of the bytes' under the background model.
struct CodePageScores {
  unsigned candidates = 0;
  float text_bits[kCyrillicCodePageCount] = {};  // for the candidates only
  float background_bits = 0;
  std::size_t scored = 0;      // the bytes scored: the run's first kScoredBytes
  std::size_t high_bytes = 0;  // of those, the bytes above 0x7F
  bool repeats = false;        // a few pairs of bytes make the whole run
  bool table = false;          // laid out as a table: most bytes close to the one a period before
};

// Past this the readings are told apart many times over; a longer run is scored on its first
// bytes, its text compared whole.
inline constexpr std::size_t kScoredBytes = 64 * 1024;

// The code pages under which every byte of `run` is a run character (ASCII ones: TAB and
// 0x20-0x7E), as CodePageBit flags.
unsigned CandidateCodePages(std::span<const std::uint8_t> run, bool extended);

// `candidates`: the code pages under which every byte of the run is a character of the run's
// classes (one under which a byte is no run character at all is dropped); `extended`: whether
// those hold the letters beyond А-Я а-я. A run with no candidate is no text.
CodePageScores ScoreCodePages(std::span<const std::uint8_t> run, unsigned candidates);
CodePageGuess GuessCodePage(std::span<const std::uint8_t> run, unsigned candidates, bool extended);
// The same, from the scores of that run.
CodePageGuess GuessCodePage(std::span<const std::uint8_t> run, const CodePageScores& scores,
                            bool extended);

// How many bits a reading must beat the background by to be text, for a run of `length`
// bytes: the margins are set for the lengths of kMarginLengths, and taken in proportion
// between them.
inline constexpr std::array<std::size_t, 7> kMarginLengths = {5, 8, 12, 20, 40, 80, 160};
float TextMarginBits(std::size_t length, bool extended);

}  // namespace tolvern
