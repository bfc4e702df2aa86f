// Where a tolvern-scan run writes, readied once its first source is open:
// - standard output, written as it comes;
// - a report written in place, as the shell writes a redirection: a FIFO or a device, and a
//   file that has other hard links or that this user may not replace in its directory (one
//   the user may not write to, or a sticky one the user does not own);
// - any other report replaced whole: written into a temporary file in its directory and put in
//   its place only when the run succeeded, with the old one's mode (and owner where the host
//   allows); a report reached through symbolic links replaces the file they lead to.
// Another run writing the same report is refused (launcher/report_lock.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/run_output.h"
#include "launcher/host_output.h"
#include "launcher/replaced_file.h"
#include "launcher/report_lock.h"
#include "launcher/scan_options.h"
#include "launcher/scan_report.h"
#include "launcher/scan_source.h"
#include "launcher/scan_stop.h"

namespace launcher {

class ScanOutput {
 public:
  ScanOutput() = default;
  ~ScanOutput();
  ScanOutput(const ScanOutput&) = delete;
  ScanOutput& operator=(const ScanOutput&) = delete;

  // Locks and opens the place CheckReport found (checked again when a file was made there
  // meanwhile). `kind` is for tests of the named temporary file.
  std::optional<ScanStop> Open(const ScanOptions& options, const std::vector<FoundSource>& sources,
                               ReportPlace& place,
                               ReplacedFile::Temporary kind = ReplacedFile::Temporary::kUnnamed);

  // What the scans write to.
  tolvern::RunOutput& sink() { return *output_; }
  // Whether the report is written into a temporary file (else in place, or standard output).
  bool replaces() const { return replacing_; }

  // Ends the run: everything written out, and a replaced report put in its place when
  // `succeeded`, else dropped. The stop of a write or of the replacement that failed.
  std::optional<ScanStop> Finish(const ScanOptions& options, bool succeeded);

 private:
  std::optional<ScanStop> OpenFile(const ScanOptions& options, const std::string& target,
                                   ReplacedFile::Temporary kind);
  // Whether whatever now holds the report's name is free to be replaced: not another run's.
  bool NameIsFree(const std::string& target);

  std::optional<HostOutput> output_;
  ReportLock lock_;
  ReplacedFile replaced_;
  bool replacing_ = false;
  int file_fd_ = -1;   // the report's own file, locked while the run writes or replaces it
  int found_fd_ = -1;  // a file put at the name meanwhile, locked until the replacement is in
  std::string target_;
};

}  // namespace launcher
