// The report's header block: "Поиск по файлу NAME" (control characters shown as '?') or
// "Поиск по сегментам FIRST - LAST", and an empty line, each ending in CR LF.
#pragma once

#include "engine/engine.h"
#include "platform/services.h"

namespace tolvern {

void WriteReportHeader(platform::DosTextFile& report, const ScanSettings& settings);

}  // namespace tolvern
