#include "engine/engine.h"

#include "engine/byte_source.h"
#include "engine/chunk_scan.h"
#include "engine/class_table.h"
#include "engine/progress_steps.h"
#include "engine/report_format.h"
#include "engine/report_header.h"
#include "engine/run_output.h"

using namespace base;

namespace tolvern {

namespace {

// The byte-by-byte algorithm, kept for MinLength 0, where every outsider ends a line: the run
// buffer never holds a byte (each goes out as it comes), and `reached` is set again after every
// byte, so that every outsider but one at the very start writes a line end, and so does the
// source's end.
class ByteRun {
 public:
  explicit ByteRun(RunOutput& report) : report_(report) {}

  void Take(bool member, std::uint8_t byte) {
    if (member)
      report_.Write(&byte, 1);
    else if (reached_)
      report_.Write(kLineEnd, 2);
    reached_ = true;
  }
  void Finish() {
    if (reached_) report_.Write(kLineEnd, 2);
  }

 private:
  static constexpr std::uint8_t kLineEnd[2] = {0x0D, 0x0A};
  RunOutput& report_;
  bool reached_ = false;
};

// MinLength 0: the whole source, one byte at a time, through the four operations of the
// engine's source.
void RunByteByByte(ByteSource& source, RunOutput& report, const ClassTable& table,
                   const ExtractionHooks& hooks) {
  const std::uint64_t total = source.SourceSize();
  std::uint64_t count = 0;
  ByteRun run(report);
  while (!source.SourceAtEnd()) {
    const std::uint8_t c = source.ReadSourceByte();
    ++count;
    if (count % kProgressStep == 1 && hooks.OnProgress)
      hooks.OnProgress(hooks.context, ProgressCells(count, total));
    run.Take(table.Contains(c), c);
  }
  if (hooks.OnEnd) hooks.OnEnd(hooks.context);
  run.Finish();
}

// Closes the report on every way out of a run, the program's end from a hook included.
class ReportCloser {
 public:
  explicit ReportCloser(platform::DosTextFile& report) : report_(report) {}
  ~ReportCloser() {
    if (report_.handle != 0) platform::TextFileClose(report_);
  }
  ReportCloser(const ReportCloser&) = delete;
  ReportCloser& operator=(const ReportCloser&) = delete;

 private:
  platform::DosTextFile& report_;
};

void CallFailure(const ExtractionHooks& hooks, const Text& message) {
  if (hooks.OnFailure) hooks.OnFailure(hooks.context, message);
}

}  // namespace

ExtractionResult RunExtraction(const ScanSettings& settings, const ExtractionHooks& hooks) {
  platform::TakeIoError();
  platform::DosTextFile report;
  const ReportCloser closer(report);
  // Creating a report that is the source itself would empty the source before it is read.
  const bool report_is_source = !settings.SourceName.empty() &&
                                platform::SameDosFile(settings.ReportName, settings.SourceName);
  if (report_is_source || platform::TextFileCreate(report, settings.ReportName) != 0) {
    CallFailure(hooks, kCannotOpenReportText);
    return ExtractionResult::kNotStarted;
  }
  ByteSource source;  // closed on every way out
  if (!source.OpenSource(settings)) {
    platform::TextFileClose(report);
    CallFailure(hooks, kNothingToReadText);
    return ExtractionResult::kNotStarted;
  }
  // The program's classes are the five of its menu; the shell's own bits are no part of them.
  const std::int32_t classes = settings.ClassFlags & kAllClasses;
  const ClassTable table = BuildClassTable(classes);
  if (hooks.OnBegin) hooks.OnBegin(hooks.context);

  DosFileOutput output(report);
  const ReportHeader header(settings);
  output.Write(header.data(), header.size());
  bool read_failed = false;
  // MinLength 0 (every outsider ends a line) only the byte-by-byte rule knows.
  if (settings.MinLength == 0) {
    RunByteByByte(source, output, table, hooks);
    read_failed = source.ReadFailed();
  } else {
    const ReportFormat format;
    const ScanLane lane{Encoding::kCp866, &format};
    read_failed =
        ScanChunks(source, output, {&lane, 1}, classes, settings.MinLength, ScanPlan{}, hooks)
            .read_failed;
  }

  platform::TextFileClose(report);
  const bool write_failed = platform::TakeIoError() != 0;
  source.Close();
  if (read_failed) return ExtractionResult::kSourceReadFailed;
  if (write_failed) return ExtractionResult::kReportWriteFailed;
  return ExtractionResult::kCompleted;
}

}  // namespace tolvern
