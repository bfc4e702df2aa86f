// The extraction engine: reads a file or a range of real-mode memory and writes every run of
// bytes from the selected character classes that reaches the minimum length to the report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cp866.h"
#include "base/text.h"
#include "engine/scan_plan.h"
#include "platform/services.h"

namespace tolvern {

using base::operator""_cp866;

// Bits of ScanSettings::ClassFlags.
inline constexpr std::int32_t kClassLatin = 1;
inline constexpr std::int32_t kClassCyrillic = 2;
inline constexpr std::int32_t kClassSpace = 4;
inline constexpr std::int32_t kClassDigits = 8;
inline constexpr std::int32_t kClassPunctuation = 16;
inline constexpr std::int32_t kAllClasses = 31;

struct ScanSettings {
  base::Text SourceName;  // empty: the memory range is the source
  std::int32_t FirstSegment = 0;
  std::int32_t LastSegment = 0;
  std::uint8_t MinLength = 5;
  base::Text ReportName = "TOLVERN.REP"_cp866;
  std::int32_t ClassFlags = kClassLatin | kClassSpace;
};

// Upper-case hexadecimal digits without leading zeros; 0 gives "0".
base::Text HexText(std::int32_t value);

// The engine's view of its source. One source is open at a time; opening another closes the
// one before.
bool OpenSource(const ScanSettings& settings);
bool SourceAtEnd();
std::uint8_t ReadSourceByte();
// Bytes in the source: the file's size at the time of the call, or (Last - First + 1) * 16.
std::uint64_t SourceSize();
// Bulk: up to `count` next bytes into `buffer`; how many were read (0 at the end).
std::size_t ReadSourceBlock(std::uint8_t* buffer, std::size_t count);
// True when a file source failed to read before its end.
bool SourceReadFailed();
// Releases the file of a file source; nothing for memory.
void CloseSource();

// Filled cells of the 50-cell progress bar after `count` of `total` bytes: count * 50 div total,
// formed without overflow and never above 50 (a source that grew since its size was taken).
int ProgressCells(std::uint64_t count, std::uint64_t total);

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

// How a run ended.
enum class ExtractionResult {
  kCompleted,          // the source was read to its end and the report written whole
  kNotStarted,         // OnFailure was called; no other hook
  kReportWriteFailed,  // the report could not be written whole (disk full)
  kSourceReadFailed,   // the source failed to read before its end
};

// The message the program shows for a run that read or wrote less than all; empty for
// kCompleted and for kNotStarted (whose message went to OnFailure).
base::Text ExtractionResultMessage(ExtractionResult result);

// How a run meets its source. The program's run creates the report first and then opens the
// source, so that a source that cannot be opened leaves an empty report. A caller that must not
// touch the report unless the source can be read opens the source itself first (OpenSource with
// the same settings, which gave true) and says so here; the run then reads that source.
struct ExtractionOptions {
  bool source_already_open = false;
};

// One run: creates the report, reads the whole source and writes its runs, calling the hooks
// (any of them may be null). Both files are closed on every path, also when the program ends
// from a hook. A report that is the source file itself, under whatever name, cannot be opened:
// the run fails before anything is created. The work is divided as the plan says: the report
// is that of the plan's part of the source, the same for every number of jobs. The hooks are
// called on the caller's thread.
ExtractionResult RunExtraction(const ScanSettings& settings, const ExtractionHooks& hooks,
                               const ScanPlan& plan = {}, const ExtractionOptions& options = {});

}  // namespace tolvern
