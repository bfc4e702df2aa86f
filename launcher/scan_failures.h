// What tolvern-scan says when a run cannot start or ends short: the program's own message with
// its English meaning beside it, in UTF-8, then the file it concerns and the host's reason:
// "no source to read (Неоткуда читать): in.bin: No such file or directory".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/engine.h"
#include "launcher/scan_options.h"
#include "launcher/scan_source.h"
#include "launcher/scan_stop.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

// One of the engine's messages as tolvern-scan writes it: "meaning (текст)"; a text it does
// not know stays as it is.
std::string Glossed(const base::Text& message);

// "no source to read (Неоткуда читать): SOURCE: why".
ScanStop NothingToRead(const std::string& source, const std::string& why);
// "cannot open the report (Не могу открыть выходной файл): REPORT: why".
ScanStop CannotOpenReport(const std::string& report, const std::string& why);

// A source that was found but could not be opened, with the host's reason.
ScanStop SourceNotOpened(const platform::DosFileSystem& dos, const FoundSource& source);
// A report another run is writing (it holds the report's lock): left as it was.
ScanStop ReportLocked(const ScanOptions& options);
// A source that failed to read before its end.
ScanStop SourceReadFailed(const platform::DosFileSystem& dos, const FoundSource& source);
// A report (or standard output) that could not be written whole, or put in its place, with
// the host's errno.
ScanStop ReportWriteFailed(const ScanOptions& options, int error);
// Memory that could not be had while `source` was read (empty: before any).
ScanStop OutOfMemory(const std::string& source);
// Runs whose scratch file could not be made or written: they are missing from the output.
ScanStop ScratchFailed(const FoundSource& source);

}  // namespace launcher
