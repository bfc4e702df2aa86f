// What tolvern-scan says when a run cannot start or ends short: the program's own message, in
// UTF-8, with the file it concerns and the host's reason.
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "launcher/host_paths.h"
#include "launcher/scan_options.h"
#include "launcher/scan_stop.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

// "Неоткуда читать (SOURCE: why)".
ScanStop NothingToRead(const ScanOptions& options, const std::string& why);
// "Не могу открыть выходной файл (REPORT: why)".
ScanStop CannotOpenReport(const ScanOptions& options, const std::string& why);
// Why a host file's DOS name does not reach it (launcher/host_paths.h).
std::string NamesAnother(const DosNameChoice& choice);

// A run that could not take place, from the failure text the engine gave (OnFailure): a
// report that is the source by its DOS name, or one another run holds locked, is a bad option.
ScanStop ExplainNotStarted(const platform::DosFileSystem& dos, const ScanOptions& options,
                           const std::string& failure);

// How a run ended: nothing for one done, whose report reached standard output whole too.
std::optional<ScanStop> ExplainRunEnd(const platform::DosFileSystem& dos,
                                      const ScanOptions& options, ExtractionResult result,
                                      const std::string& failure);

}  // namespace launcher
