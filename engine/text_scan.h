// tolvern-scan's scan of one source for the shell: a file (a pipe too) or a range of real-mode
// memory, read in one or several encodings, its runs written to an output that stays open, in
// the program's report format, one run per line, or JSON Lines. The program's own run is
// RunExtraction (engine/engine.h), which this leaves as it is.
//
// How a caller uses it, for each source in turn:
//
//   platform::TakeIoError();
//   if (!OpenSource(settings)) ... the source cannot be read (TakeIoError again: the failed
//                                  open leaves a code pending, which would stop the writes)
//   TextScanResult r = ScanOpenSource(scan, output, hooks);   // closes the source
//
// with `output` made once before (platform::TextFileCreate of the report's DOS name, or "CON"
// for standard output) and closed after the last source; a failed write of it is left pending
// (from it on nothing more is written) and taken by the caller with platform::TakeIoError()
// once it has closed the output.
#pragma once

#include <string>
#include <vector>

#include "engine/byte_source.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/lines_format.h"
#include "engine/scan_plan.h"
#include "platform/services.h"

namespace tolvern {

enum class ScanFormat {
  // The program's report, code page 866 and CR LF: the header block "Поиск по файлу NAME"
  // (SourceName as stored, control characters as '?') or "Поиск по сегментам FIRST - LAST" and
  // an empty line, written by the part that begins the source, then a line per run.
  kReport,
  // A run per line ending in LF (engine/lines_format.h: UTF-8 or code page 866, the name and
  // the offset first as `strings -a -f -t` prints them).
  kLines,
  // JSON Lines: {"source":NAME,"offset":N,"encoding":ENC,"text":TEXT} per run.
  kJson,
};

struct TextScan {
  // The source as OpenSource takes it (SourceName, or FirstSegment and LastSegment), the
  // classes (ClassFlags) and the shortest run written, in characters (MinLength; 0 is taken
  // as 1). ReportName is not used.
  ScanSettings settings;
  // Read in each, in this order: several give their runs in order of the offsets of their
  // first bytes, a tie in this order (a name given twice gives its runs twice). Empty: cp866.
  std::vector<Encoding> encodings = {Encoding::kCp866};
  ScanFormat format = ScanFormat::kReport;
  LinesOptions lines;  // kLines
  // The source's name as lines (print_name) and JSON ("source") write it: the bytes as given,
  // such as the host path in UTF-8, "-" for standard input, the range for memory. JSON makes
  // any bytes valid (JsonStringOf). The report's header names the source by `settings`.
  std::string name;
  // The threads and the part of the source (engine/scan_plan.h): the output is the same for
  // every number of jobs and chunk size, and the outputs of consecutive parts put together are
  // that of the whole, in every format and encoding. The part's bytes count from the source's
  // start; the offsets lines and JSON write too, but for memory, where they are linear
  // addresses (FirstSegment * 16 + the offset).
  ScanPlan plan;
};

struct TextScanResult {
  // kCompleted; kNotStarted: the source was not open (OnFailure had kNothingToReadText, and
  // nothing was written); kSourceReadFailed: it failed to read before its end (what was read
  // is written).
  ExtractionResult result = ExtractionResult::kCompleted;
  // With several encodings, the runs that waited behind a long run of another could not be
  // put aside in a scratch file (platform::ScratchFileOpen, a full disk): they are missing.
  bool scratch_failed = false;
};

// Scans `source`, which is open (ByteSource::Open), into `output`, which stays open; the source
// is closed on every way out, the program's end from a hook included. The hooks are those of
// RunExtraction and come in its order on the caller's thread: OnBegin, OnProgress with the
// filled cells of the plan's part at every 1000th byte, OnEnd; OnFailure only when the source
// is not open.
TextScanResult ScanText(const TextScan& scan, ByteSource& source, platform::DosTextFile& output,
                        const ExtractionHooks& hooks);
// The same for the source OpenSource opened.
TextScanResult ScanOpenSource(const TextScan& scan, platform::DosTextFile& output,
                              const ExtractionHooks& hooks);

}  // namespace tolvern
