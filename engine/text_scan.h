// tolvern-scan's scan of one source for the shell: a file (a pipe too) or a range of real-mode
// memory, read in one or several encodings, its runs written to an output the caller keeps open
// from one source to the next, in the program's report format, one run per line, or JSON
// Lines. The program's own run is RunExtraction (engine/engine.h).
#pragma once

#include <string>
#include <vector>

#include "engine/byte_source.h"
#include "engine/encoding.h"
#include "engine/lines_format.h"
#include "engine/run_output.h"
#include "engine/scan_formats.h"
#include "engine/scan_plan.h"
#include "engine/scan_types.h"
#include "engine/utf8_strings.h"

namespace tolvern {

struct TextScan {
  // The source's settings (SourceName, or FirstSegment and LastSegment: the report's header
  // names it by them) and the classes (ClassFlags). MinLength and ReportName are not used.
  ScanSettings settings;
  // The shortest run written, in characters (0 is taken as 1).
  std::uint32_t min_length = 5;
  // Read in each, in this order: several give their runs in order of the offsets of their
  // first bytes, a tie in this order (a name given twice gives its runs twice). Empty: cp866.
  std::vector<Encoding> encodings = {Encoding::kCp866};
  // --encoding auto, in place of `encodings`: every byte range once, as plain text, UTF-8,
  // UTF-16 (at even offsets) or the Cyrillic code page a model of Russian and Ukrainian likes
  // best (engine/auto_scan.h); JSON objects say how sure ("confidence") and name the code pages
  // that read the same text ("also").
  bool auto_encoding = false;
  // strings' -U: other than kBytes, the source is read as strings -U reads it
  // (engine/utf8_strings.h), whatever the encodings, its characters the ASCII of the classes
  // and UTF-8 sequences; `colours` for kHighlight.
  Utf8Display unicode = Utf8Display::kBytes;
  bool colours = false;
  ScanFormat format = ScanFormat::kReport;
  LinesOptions lines;  // kLines
  // The source's name as lines (print_name) and JSON ("source") write it: the bytes as given,
  // such as the host path in UTF-8, "-" for standard input, the range for memory. JSON makes
  // any bytes valid (JsonStringOf).
  std::string name;
  // The threads and the part of the source (engine/scan_plan.h): the output is the same for
  // every number of jobs and chunk size, and the outputs of consecutive parts put together are
  // that of the whole, in every format and encoding. The part's bytes count from the source's
  // start; the offsets lines and JSON write too, but for memory, where they are linear
  // addresses (FirstSegment * 16 + the offset).
  ScanPlan plan;
};

// What went wrong in a scan; nothing when every flag is clear.
struct TextScanResult {
  bool not_open = false;        // the source was not open: nothing was read or written
  bool read_failed = false;     // the source failed to read before its end (what was read is
                                // written)
  bool write_failed = false;    // the output refused a write: the scan ended there
  bool scratch_failed = false;  // with several encodings, runs that waited behind a long run of
                                // another could not be put aside in a scratch file: missing
  bool no_memory = false;       // the scan's buffers could not be had: it ended there

  bool ok() const {
    return !not_open && !read_failed && !write_failed && !scratch_failed && !no_memory;
  }
};

// Scans `source` (open: ByteSource::OpenSource) into `output`. The hooks are those of
// RunExtraction and come in its order on the caller's thread: OnBegin, OnProgress with the
// filled cells of the plan's part at every 1000th byte, OnEnd; OnFailure only when the source
// is not open (kNothingToReadText). The source is left open.
TextScanResult WriteSourceRuns(const TextScan& scan, ByteSource& source, RunOutput& output,
                               const ExtractionHooks& hooks);

}  // namespace tolvern
