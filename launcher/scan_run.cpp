#include "launcher/scan_run.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/cp866.h"
#include "engine/byte_source.h"
#include "engine/run_output.h"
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

using namespace base;
using namespace tolvern;

namespace launcher {

namespace {

// The output: the report (or standard output, the device CON) as the DOS file system writes
// it, closed on every way out, the program's end from a hook included. A failed write ends the
// scan at once: nothing more is written.
class ReportOutput final : public RunOutput {
 public:
  ~ReportOutput() override { Close(); }

  bool Create(const Text& name) {
    open_ = platform::TextFileCreate(file_, name) == 0;
    return open_;
  }
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    if (failed_) return false;
    platform::TextFileWriteBlock(file_, bytes, count);
    failed_ = platform::TakeIoError() != 0 || StandardOutputError() != 0;
    return !failed_;
  }
  // Whether everything was written, the buffer's last bytes included.
  bool Close() {
    if (open_) {
      platform::TextFileClose(file_);
      failed_ = failed_ || platform::TakeIoError() != 0 || StandardOutputError() != 0;
    }
    open_ = false;
    return !failed_;
  }

 private:
  platform::DosTextFile file_;
  bool open_ = false;
  bool failed_ = false;
};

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
bool OpenNext(ByteSource& input, const ScanOptions& options, const FoundSource& source) {
  platform::TakeIoError();
  ScanSettings settings = options.settings;
  settings.SourceName = source.dos_name;
  const bool opened = input.OpenSource(settings);
  if (!opened) platform::TakeIoError();
  return opened;
}

// Opens the next source, or tells why it cannot be read at all; false then.
bool OpenOrTell(const platform::DosFileSystem& dos, ByteSource& input, const ScanOptions& options,
                const FoundSource& source) {
  if (source.not_found) {
    ShowStop(*source.not_found);
    return false;
  }
  if (OpenNext(input, options, source)) return true;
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
            ByteSource& input, ReportOutput& output, ScanProgress& progress, bool& write_failed,
            int& program_exit) {
  progress.Next(source.size_known);
  const ExtractionHooks hooks = ProgressHooks(ShowsProgress(source) ? &progress : nullptr);
  TextScanResult result;
  program_exit = platform::RunProgram(
      [&] { result = WriteSourceRuns(ScanOf(options, source), input, output, hooks); });
  progress.End();
  input.Close();
  if (program_exit != 0) return kScanFailed;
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
    ShowStop(ScanFailed("not enough memory to scan " + source.given));
    code = kScanFailed;
  }
  return code;
}

}  // namespace

int RunScan(platform::DosFileSystem& dos, ScanOptions& options) {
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
  if (auto stop = PrepareReport(dos, options, readable, place)) return EndScan(*stop);
  ReportOutput output;
  if (!output.Create(options.settings.ReportName)) {
    input.Close();
    return EndScan(ReportNotMade(dos, options, readable));
  }

  bool write_failed = false;
  for (std::size_t i = first; i < sources.size() && !write_failed; ++i) {
    const FoundSource& source = sources[i];
    if (i > first && !OpenOrTell(dos, input, options, source)) {
      code = kScanFailed;
      continue;
    }
    int program_exit = 0;
    if (ScanOne(dos, options, source, input, output, progress, write_failed, program_exit) !=
        kScanDone)
      code = kScanFailed;
    if (program_exit != 0) return program_exit;
  }
  if (!output.Close() || write_failed)
    return EndScan(ReportWriteFailed(dos, options, StandardOutputError()));
  return code;
}

}  // namespace launcher
