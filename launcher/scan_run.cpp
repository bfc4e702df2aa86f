#include "launcher/scan_run.h"

#include <unistd.h>

#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/text_scan.h"
#include "launcher/scan_failures.h"
#include "launcher/scan_hooks.h"
#include "launcher/scan_progress.h"
#include "launcher/scan_report.h"
#include "launcher/scan_source.h"
#include "launcher/standard_output.h"
#include "platform/dos/file_system.h"
#include "platform/program.h"
#include "platform/services.h"

using namespace tolvern;

namespace launcher {

namespace {

// The output, closed on every way out, the program's end from a hook included.
class OpenOutput {
 public:
  platform::DosTextFile file;
  bool open = false;
  ~OpenOutput() {
    if (open) platform::TextFileClose(file);
  }
  void Close() {
    if (open) platform::TextFileClose(file);
    open = false;
  }
};

TextScan ScanOf(const ScanOptions& options, const FoundSource& source) {
  TextScan scan;
  scan.settings = options.settings;
  scan.settings.SourceName = source.dos_name;
  scan.encodings = options.encodings;
  scan.format = options.format;
  scan.lines = options.lines;
  scan.name = source.given;
  scan.plan = options.plan;
  return scan;
}

// Opens the source the engine reads next. The pending code of a failed open is taken, so that
// it neither stops the output's writes nor is blamed on what comes after.
bool OpenNext(const ScanOptions& options, const FoundSource& source) {
  platform::TakeIoError();
  ScanSettings settings = options.settings;
  settings.SourceName = source.dos_name;
  const bool opened = OpenSource(settings);
  if (!opened) platform::TakeIoError();
  return opened;
}

}  // namespace

int RunScan(platform::DosFileSystem& dos, ScanOptions& options) {
  std::vector<FoundSource> sources;
  if (auto stop = FindSources(dos, options, sources)) return EndScan(*stop);
  ReportPlace place;
  if (auto stop = CheckReport(options, sources, place)) return EndScan(*stop);
  // The first source is opened before the report is made or emptied: one that passes the
  // checks and still cannot be opened (a socket, a terminal that is not there) leaves it be.
  if (!OpenNext(options, sources.front())) return EndScan(SourceNotOpened(dos, sources.front()));
  if (auto stop = PrepareReport(dos, options, sources, place)) {
    CloseSource();
    return EndScan(*stop);
  }
  OpenOutput output;
  if (platform::TextFileCreate(output.file, options.settings.ReportName) != 0) {
    CloseSource();
    return EndScan(ReportNotMade(dos, options, sources));
  }
  output.open = true;

  int code = kScanDone;
  bool write_failed = false;
  int program_exit = 0;
  for (std::size_t i = 0; i < sources.size() && !write_failed && program_exit == 0; ++i) {
    const FoundSource& source = sources[i];
    if (i > 0 && !OpenNext(options, source)) {
      ShowStop(SourceNotOpened(dos, source));
      code = kScanFailed;
      continue;
    }
    ScanProgress progress(dos, source.size_known);
    const ExtractionHooks hooks = ProgressHooks(isatty(STDERR_FILENO) == 1 ? &progress : nullptr);
    TextScanResult result;
    // The engine reports nothing through the error box, but should the library end the
    // program, its exit code is passed on.
    program_exit = platform::RunProgram(
        [&] { result = ScanOpenSource(ScanOf(options, source), output.file, hooks); });
    if (program_exit != 0) break;
    // A failed write is left pending and stops every write after it: the output ends here.
    write_failed = platform::TakeIoError() != 0 || StandardOutputError() != 0;
    if (result.result == ExtractionResult::kNotStarted) {
      ShowStop(SourceNotOpened(dos, source));
      code = kScanFailed;
    } else if (result.result == ExtractionResult::kSourceReadFailed) {
      ShowStop(SourceReadFailed(dos, source));
      code = kScanFailed;
    }
    if (result.scratch_failed) {
      ShowStop(ScratchFailed(source));
      code = kScanFailed;
    }
  }
  output.Close();
  if (program_exit != 0) return program_exit;
  write_failed = platform::TakeIoError() != 0 || write_failed || StandardOutputError() != 0;
  if (write_failed) return EndScan(ReportWriteFailed(dos, options, StandardOutputError()));
  return code;
}

}  // namespace launcher
