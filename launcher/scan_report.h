// The report of a tolvern-scan run: refused before anything is made when it must not or cannot
// be written, and made only once the source is open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/scan_options.h"
#include "launcher/scan_source.h"
#include "launcher/scan_stop.h"

namespace launcher {

// The report's host path, and whether a file is there yet.
struct ReportPlace {
  std::string host;
  bool exists = false;
};

// Refuses a report that is any of the sources (by its DOS name or as a host file) or the memory
// image, and one that cannot be written, before a source is opened and before anything is made.
// Standard output is held to the same: it must not be a source.
std::optional<ScanStop> CheckReport(const ScanOptions& options,
                                    const std::vector<FoundSource>& sources, ReportPlace& place);

}  // namespace launcher
