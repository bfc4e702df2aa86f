// Readies a run of tolvern-scan on its machine, so that a run that cannot start creates or
// empties nothing.
#pragma once

#include <optional>

#include "launcher/scan_options.h"
#include "launcher/scan_report.h"
#include "launcher/scan_source.h"
#include "launcher/scan_stop.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

struct ScanPlaces {
  FoundSource source;
  ReportPlace report;
};

// Finds the source and checks the report, then opens the source (OpenSource), then makes the
// report: a source that passes the checks and still cannot be opened (a socket, a terminal
// that is not there) leaves the report as it was. Nothing when the run may begin, with the
// source open and the settings naming both files; the run is then told the source is open.
std::optional<ScanStop> StartScan(platform::DosFileSystem& dos, ScanOptions& options,
                                  ScanPlaces& places);

}  // namespace launcher
