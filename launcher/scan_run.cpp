#include "launcher/scan_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/byte_source.h"
#include "engine/text_scan.h"
#include "launcher/scan_failures.h"
#include "launcher/scan_hooks.h"
#include "launcher/scan_output.h"
#include "launcher/scan_progress.h"
#include "launcher/scan_report.h"
#include "launcher/scan_source.h"
#include "platform/dos/file_system.h"
#include "platform/program.h"
#include "platform/services.h"

using namespace base;
using namespace tolvern;

namespace launcher {

namespace {

TextScan ScanOf(const ScanOptions& options, const FoundSource& source) {
  TextScan scan;
  scan.settings = options.settings;
  scan.settings.SourceName = source.dos_name;
  scan.min_length = options.settings.MinLength;
  scan.encodings = options.encodings;
  scan.format = options.format;
  scan.lines = options.lines;
  scan.name = source.given;
  scan.plan = options.plan;
  return scan;
}

// Opens the source the engine reads next. The pending code of a failed open is taken, so that
// it is not blamed on what comes after.
bool OpenNext(platform::DosFileSystem& dos, ByteSource& input, const ScanOptions& options,
              const FoundSource& source) {
  platform::TakeIoError();
  ScanSettings settings = options.settings;
  settings.SourceName = source.dos_name;
  bool opened = false;
  if (source.by_host_path) {
    platform::DosFile file;
    opened = dos.FileOpenHost(file, source.host) == 0;
    if (opened) input.TakeFile(file);
  } else {
    opened = input.OpenSource(settings);
  }
  if (!opened) platform::TakeIoError();
  return opened;
}

// Standard input that is a file is left at its end, where reading it in order leaves it,
// however the scan read it (by position, on several threads), so that the next reader of the
// shell's descriptor goes on from there, as after cat.
void LeaveStandardInputAtItsEnd() {
  struct stat st;
  if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) lseek(STDIN_FILENO, 0, SEEK_END);
}

// Scans one source into the output, its messages shown: kScanDone or kScanFailed. Should the
// library end the program (the engine reports nothing through the error box), its exit code
// goes to `program_exit`.
int ScanOne(platform::DosFileSystem& dos, const ScanOptions& options, const FoundSource& source,
            ByteSource& input, RunOutput& output, bool& write_failed, int& program_exit) {
  ScanProgress progress(dos, source.size_known);
  const ExtractionHooks hooks = ProgressHooks(isatty(STDERR_FILENO) == 1 ? &progress : nullptr);
  TextScanResult result;
  program_exit = platform::RunProgram(
      [&] { result = WriteSourceRuns(ScanOf(options, source), input, output, hooks); });
  input.Close();
  if (program_exit != 0) return kScanFailed;
  if (source.standard_input && result.ok()) LeaveStandardInputAtItsEnd();
  write_failed = result.write_failed;
  int code = kScanDone;
  if (result.not_open) {
    ShowStop(SourceNotOpened(dos, source));
    code = kScanFailed;
  } else if (result.read_failed) {
    ShowStop(SourceReadFailed(dos, source));
    code = kScanFailed;
  }
  if (result.scratch_failed) {
    ShowStop(ScratchFailed(source));
    code = kScanFailed;
  }
  if (result.no_memory) {
    ShowStop(OutOfMemory(source.given));
    code = kScanFailed;
  }
  return code;
}

// The run; `scanning` names the source being read, for a run that memory fails.
int ScanAll(platform::DosFileSystem& dos, ScanOptions& options, std::string& scanning) {
  std::vector<FoundSource> sources;
  if (auto stop = FindSources(dos, options, sources)) return EndScan(*stop);
  ReportPlace place;
  if (auto stop = CheckReport(options, sources, place)) return EndScan(*stop);
  // The first source is opened before the report is made or emptied: one that passes the
  // checks and still cannot be opened (a socket, a terminal that is not there) leaves it be.
  ByteSource input;
  if (!OpenNext(dos, input, options, sources.front()))
    return EndScan(SourceNotOpened(dos, sources.front()));
  ScanOutput output;
  if (auto stop = output.Open(options, sources, place)) {
    input.Close();
    return EndScan(*stop);
  }

  int code = kScanDone;
  bool write_failed = false;
  for (std::size_t i = 0; i < sources.size() && !write_failed; ++i) {
    const FoundSource& source = sources[i];
    scanning = source.given;
    if (i > 0 && !OpenNext(dos, input, options, source)) {
      ShowStop(SourceNotOpened(dos, source));
      code = kScanFailed;
      continue;
    }
    int program_exit = 0;
    if (ScanOne(dos, options, source, input, output.sink(), write_failed, program_exit) !=
        kScanDone)
      code = kScanFailed;
    if (program_exit != 0) return program_exit;
  }
  if (auto stop = output.Finish(options, code == kScanDone && !write_failed)) return EndScan(*stop);
  return code;
}

}  // namespace

int RunScan(platform::DosFileSystem& dos, ScanOptions& options) {
  std::string scanning;
  // Memory the engine's guarded buffers do not cover (the host's own containers): the run ends
  // with its reason, its output dropped on the way out, instead of aborting.
  try {
    return ScanAll(dos, options, scanning);
  } catch (const std::bad_alloc&) {
    return EndScan(OutOfMemory(scanning));
  }
}

}  // namespace launcher
