// The extraction engine: reads a file or a range of real-mode memory and writes every run of
// bytes from the selected character classes that reaches the minimum length to the report.
#pragma once

#include <cstdint>

#include "platform/services.h"
#include "support/cp866.h"
#include "support/text.h"

// Bits of ScanSettings::ClassFlags.
inline constexpr std::int32_t kClassLatin = 1;
inline constexpr std::int32_t kClassCyrillic = 2;
inline constexpr std::int32_t kClassSpace = 4;
inline constexpr std::int32_t kClassDigits = 8;
inline constexpr std::int32_t kClassPunctuation = 16;
inline constexpr std::int32_t kAllClasses = 31;

struct ScanSettings {
  Text SourceName;  // empty: the memory range is the source
  std::int32_t FirstSegment = 0;
  std::int32_t LastSegment = 0;
  std::uint8_t MinLength = 5;
  Text ReportName = "TOLVERN.REP"_cp866;
  std::int32_t ClassFlags = kClassLatin | kClassSpace;
};

// Upper-case hexadecimal digits without leading zeros; 0 gives "0".
Text HexText(std::int32_t value);

// The engine's view of its source. One source is open at a time.
bool OpenSource(const ScanSettings& settings);
bool SourceAtEnd();
std::uint8_t ReadSourceByte();
std::uint64_t SourceSize();

struct ExtractionHooks {
  void (*OnFailure)(void* context, const Text& message) = nullptr;
  void (*OnBegin)(void* context) = nullptr;
  void (*OnProgress)(void* context, int filled) = nullptr;  // 0..50
  void (*OnEnd)(void* context) = nullptr;
  void* context = nullptr;
};

// How a run ended.
enum class ExtractionResult {
  kCompleted,          // the source was read to its end and the report written whole
  kNotStarted,         // OnFailure was called; no other hook
  kReportWriteFailed,  // the report could not be written whole (disk full)
  kSourceReadFailed,   // the source failed to read before its end
};

// The message the program shows for a run that did not complete; empty for kCompleted.
Text ExtractionResultMessage(ExtractionResult result);

ExtractionResult RunExtraction(const ScanSettings& settings, const ExtractionHooks& hooks);
