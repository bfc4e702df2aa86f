#include "launcher/scan_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "base/cp866.h"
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

// The name lines write before each run (-f), in the output's encoding, as strings names it
// for standard input; JSON's "source".
std::string NameOf(const ScanOptions& options, const FoundSource& source) {
  if (options.format != ScanFormat::kLines) return source.given;
  const std::string name = source.standard_input ? kStandardInputName : source.given;
  return options.lines.encoding == LinesEncoding::kCp866 ? cp866::FromUtf8(name, '?') : name;
}

TextScan ScanOf(const ScanOptions& options, const FoundSource& source) {
  TextScan scan;
  scan.settings = options.settings;
  scan.settings.SourceName = source.dos_name;
  scan.min_length = options.min_length;
  scan.encodings = options.encodings;
  scan.auto_encoding = options.auto_encoding;
  scan.unicode = options.unicode;
  // strings colours -U highlight's escapes on a terminal only.
  scan.colours =
      options.format == ScanFormat::kLines && options.to_stdout && isatty(STDOUT_FILENO) == 1;
  scan.format = options.format;
  scan.lines = options.lines;
  scan.name = NameOf(options, source);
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

// Opens the next source, or tells why it cannot be read at all; false then.
bool OpenOrTell(platform::DosFileSystem& dos, ByteSource& input, const ScanOptions& options,
                const FoundSource& source) {
  if (source.not_found) {
    ShowStop(*source.not_found);
    return false;
  }
  if (OpenNext(dos, input, options, source)) return true;
  ShowStop(SourceNotOpened(dos, source));
  return false;
}

// Whether a source's progress is shown: on a terminal, and never over what is typed into it.
bool ShowsProgress(const FoundSource& source) {
  return isatty(STDERR_FILENO) == 1 && !(source.standard_input && isatty(STDIN_FILENO) == 1);
}

// Scans one source into the output, its messages shown: kScanDone or kScanFailed. Should the
// library end the program (the engine reports nothing through the error box), its exit code
// goes to `program_exit`.
int ScanOne(platform::DosFileSystem& dos, const ScanOptions& options, const FoundSource& source,
            ByteSource& input, RunOutput& output, ScanProgress& progress, bool& write_failed,
            int& program_exit) {
  progress.Next(source.size_known);
  const ExtractionHooks hooks = ProgressHooks(ShowsProgress(source) ? &progress : nullptr);
  TextScanResult result;
  program_exit = platform::RunProgram(
      [&] { result = WriteSourceRuns(ScanOf(options, source), input, output, hooks); });
  progress.End();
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
  ScanProgress progress(dos);
  std::vector<FoundSource> sources;
  FindSources(dos, options, sources);
  // The report is held to the sources that can be read; the others are told in their turn.
  std::vector<FoundSource> readable;
  for (const FoundSource& source : sources)
    if (!source.not_found) readable.push_back(source);
  ReportPlace place;
  if (auto stop = CheckReport(options, readable, place)) return EndScan(*stop);
  // The first source that opens is opened before the report is made or emptied: one that
  // passes the checks and still cannot be opened (a socket, a terminal that is not there)
  // leaves it be, and so does a run with nothing to read.
  int code = kScanDone;
  ByteSource input;
  std::size_t first = 0;
  while (first < sources.size() && !OpenOrTell(dos, input, options, sources[first])) {
    code = kScanFailed;
    ++first;
  }
  if (first == sources.size()) return code;
  ScanOutput output;
  if (auto stop = output.Open(options, readable, place)) {
    input.Close();
    return EndScan(*stop);
  }

  bool write_failed = false;
  for (std::size_t i = first; i < sources.size() && !write_failed; ++i) {
    const FoundSource& source = sources[i];
    scanning = source.given;
    if (i > first && !OpenOrTell(dos, input, options, source)) {
      code = kScanFailed;
      continue;
    }
    int program_exit = 0;
    if (ScanOne(dos, options, source, input, output.sink(), progress, write_failed, program_exit) !=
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
