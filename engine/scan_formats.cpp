#include "engine/scan_formats.h"

#include <algorithm>

#include "engine/json_format.h"
#include "engine/lines_format.h"
#include "engine/report_format.h"

namespace tolvern {

std::uint64_t ScanOrigin(const TextScan& scan) {
  return scan.settings.SourceName.empty()
             ? static_cast<std::uint64_t>(std::max(scan.settings.FirstSegment, 0)) * 16
             : 0;
}

std::unique_ptr<RunFormat> MakeRunFormat(const TextScan& scan, Encoding encoding,
                                         unsigned min_length, bool with_confidence) {
  switch (scan.format) {
    case ScanFormat::kReport:
      return std::make_unique<ReportFormat>(encoding);
    case ScanFormat::kLines:
      return std::make_unique<LinesFormat>(scan.lines, scan.name, min_length, ScanOrigin(scan),
                                           encoding);
    case ScanFormat::kJson:
      break;
  }
  return std::make_unique<JsonFormat>(scan.name, encoding, min_length, ScanOrigin(scan),
                                      with_confidence);
}

}  // namespace tolvern
