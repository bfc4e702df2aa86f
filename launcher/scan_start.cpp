/*
 * Chains the steps that start a scan, each ending the start with its own stop; the result of
 * PrepareReport is passed on as it is, so an empty one lets the run begin.
 */
#include "launcher/scan_start.h"

#include "base/cp866.h"
#include "engine/engine.h"
#include "launcher/scan_failures.h"

namespace launcher {

std::optional<ScanStop> StartScan(platform::DosFileSystem& dos, ScanOptions& options,
                                  ScanPlaces& places) {
  if (auto stop = FindSource(dos, options, places.source)) return stop;
  if (auto stop = CheckReport(options, places.source, places.report)) return stop;
  if (!OpenSource(options.settings))
    return ExplainNotStarted(dos, options, cp866::ToUtf8(kNothingToReadText));
  return PrepareReport(dos, options, places.source, places.report);
}

}  // namespace launcher
