// The format each lane of a shell scan writes its runs in: the report, lines or JSON, for the
// lane's encoding.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/encoding.h"
#include "engine/lines_format.h"
#include "engine/run_format.h"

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

// What the runs become: the format, the lines' options, the name lines and JSON give the
// source, and what the offsets count from (0 for a file, the linear address of a memory range's
// first byte).
struct FormatChoice {
  ScanFormat format = ScanFormat::kReport;
  LinesOptions lines;
  std::string_view name;
  std::uint64_t origin = 0;
};

// `with_confidence`: JSON objects say "confidence" (--encoding auto's).
std::unique_ptr<RunFormat> MakeRunFormat(const FormatChoice& choice, Encoding encoding,
                                         unsigned min_length, bool with_confidence = false);

}  // namespace tolvern
