#include "engine/report_header.h"

#include "engine/hex_text.h"

using namespace base;

namespace tolvern {

namespace {

// A name as the header shows it: a control character (no DOS name has one, a host name may)
// would break the header's line, so it shows as '?'.
Text ShownName(Text name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7F) name[i] = '?';
  return name;
}

}  // namespace

ReportHeader::ReportHeader(const ScanSettings& settings) {
  // Built as bytes, so that a long file name is not cut at a text's 255.
  if (!settings.SourceName.empty()) {
    bytes_ = "Поиск по файлу "_cp866.str() + ShownName(settings.SourceName).str();
  } else {
    bytes_ = ("Поиск по сегментам "_cp866 + HexText(settings.FirstSegment) + " - "_cp866 +
              HexText(settings.LastSegment))
                 .str();
  }
  bytes_ += "\r\n\r\n";
}

}  // namespace tolvern
