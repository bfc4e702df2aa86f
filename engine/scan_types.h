// The types the engine's units share: the settings of a run, its hooks, and how it ended.
#pragma once

#include <cstdint>

#include "base/cp866.h"
#include "base/text.h"

namespace tolvern {

using base::operator""_cp866;

// Bits of ScanSettings::ClassFlags.
inline constexpr std::int32_t kClassLatin = 1;
inline constexpr std::int32_t kClassCyrillic = 2;
inline constexpr std::int32_t kClassSpace = 4;
inline constexpr std::int32_t kClassDigits = 8;
inline constexpr std::int32_t kClassPunctuation = 16;
inline constexpr std::int32_t kAllClasses = 31;
// The shell's classes beyond the program's: strings' printable characters (TAB and 0x20-0x7E,
// so also '/' and '`', which the program's classes leave out) and the whitespace strings -w
// adds (TAB, LF, VT, FF, CR and space).
inline constexpr std::int32_t kClassPrintable = 32;
inline constexpr std::int32_t kClassWhitespace = 64;
// The Cyrillic letters beyond А-Я а-я: Ё ё Є є І і Ї ї Ґ ґ Ў ў and №, where an encoding has them.
inline constexpr std::int32_t kClassExtended = 128;

struct ScanSettings {
  base::Text SourceName;  // empty: the memory range is the source
  std::int32_t FirstSegment = 0;
  std::int32_t LastSegment = 0;
  std::uint8_t MinLength = 5;
  base::Text ReportName = "TOLVERN.REP"_cp866;
  std::int32_t ClassFlags = kClassLatin | kClassSpace;
};

// The two texts OnFailure receives: the report cannot be created; there is no source to read.
inline constexpr base::Text kCannotOpenReportText = "Не могу открыть выходной файл"_cp866;
inline constexpr base::Text kNothingToReadText = "Неоткуда читать"_cp866;

struct ExtractionHooks {
  void (*OnFailure)(void* context, const base::Text& message) = nullptr;
  void (*OnBegin)(void* context) = nullptr;
  void (*OnProgress)(void* context, int filled) = nullptr;  // 0..50
  void (*OnEnd)(void* context) = nullptr;
  void* context = nullptr;
};

// How the program's run ended.
enum class ExtractionResult {
  kCompleted,          // the source was read to its end and the report written whole
  kNotStarted,         // OnFailure was called; no other hook
  kReportWriteFailed,  // the report could not be written whole (disk full)
  kSourceReadFailed,   // the source failed to read before its end
};

// The message the program shows for a run that read or wrote less than all; empty for
// kCompleted and for kNotStarted (whose message went to OnFailure).
base::Text ExtractionResultMessage(ExtractionResult result);

// Filled cells of the 50-cell progress bar after `count` of `total` bytes: count * 50 div total,
// formed without overflow and never above 50 (a source that grew since its size was taken).
int ProgressCells(std::uint64_t count, std::uint64_t total);

}  // namespace tolvern
