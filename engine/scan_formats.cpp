/*
 * Builds the format object that turns one encoding's runs into output, from the options chosen for
 * the scan.
 */
#include "engine/scan_formats.h"

#include "engine/json_format.h"
#include "engine/report_format.h"

namespace tolvern {

std::unique_ptr<RunFormat> MakeRunFormat(const FormatChoice& choice, Encoding encoding,
                                         unsigned min_length, bool with_confidence) {
  switch (choice.format) {
    case ScanFormat::kReport:
      return std::make_unique<ReportFormat>(encoding);
    case ScanFormat::kLines:
      return std::make_unique<LinesFormat>(choice.lines, choice.name, min_length, choice.origin,
                                           encoding);
    // JSON is built after the switch, so that every path through the function returns a format;
    // only this one takes `with_confidence`.
    case ScanFormat::kJson:
      break;
  }
  return std::make_unique<JsonFormat>(choice.name, encoding, min_length, choice.origin,
                                      with_confidence);
}

}  // namespace tolvern
