#include "engine/engine.h"

#include "engine/byte_source.h"
#include "engine/class_table.h"
#include "engine/progress_steps.h"
#include "engine/report_format.h"
#include "engine/report_header.h"
#include "engine/source_scan.h"

using namespace base;

namespace tolvern {

Text HexText(std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto rest = static_cast<std::uint32_t>(value);
  std::uint8_t reversed[8];
  int n = 0;
  do {
    reversed[n++] = static_cast<std::uint8_t>(kDigits[rest % 16]);
    rest /= 16;
  } while (rest != 0);
  Text text;
  while (n > 0) text.push_back(reversed[--n]);
  return text;
}

int ProgressCells(std::uint64_t count, std::uint64_t total) {
  if (count >= total) return 50;
  // count < total here, so the quotient is below 50; the product is formed in 128 bits.
  __extension__ using Wide = unsigned __int128;
  return static_cast<int>(Wide{count} * 50 / total);
}

// ---------------------------------------------------------------------------------------------
// The byte source of the operations above: one, which the program's end never destroys (it
// closes its file only when told to).

ByteSource& SharedSource() {
  static ByteSource* const source = new ByteSource;
  return *source;
}

namespace {

// A name as the header shows it: a control character (no DOS name has one, a host name may)
// would break the header's line, so it shows as '?'.
Text ShownName(Text name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7F) name[i] = '?';
  return name;
}

}  // namespace

void WriteReportHeader(platform::DosTextFile& report, const ScanSettings& settings) {
  // Written in pieces, so that a long file name is not cut.
  if (!settings.SourceName.empty()) {
    platform::TextFileWrite(report, "Поиск по файлу "_cp866);
    platform::TextFileWrite(report, ShownName(settings.SourceName));
  } else {
    platform::TextFileWrite(report, "Поиск по сегментам "_cp866 + HexText(settings.FirstSegment) +
                                        " - "_cp866 + HexText(settings.LastSegment));
  }
  platform::TextFileWriteLine(report);
  platform::TextFileWriteLine(report);
}

void CloseSource() {
  SharedSource().Close();
}

bool OpenSource(const ScanSettings& settings) {
  return SharedSource().Open(settings);
}

bool SourceAtEnd() {
  return SharedSource().AtEnd();
}

std::uint8_t ReadSourceByte() {
  return SharedSource().ReadByte();
}

std::uint64_t SourceSize() {
  return SharedSource().Size();
}

std::size_t ReadSourceBlock(std::uint8_t* buffer, std::size_t count) {
  return SharedSource().ReadBlock(buffer, count);
}

bool SourceReadFailed() {
  return SharedSource().ReadFailed();
}

// ---------------------------------------------------------------------------------------------
// The run

Text ExtractionResultMessage(ExtractionResult result) {
  switch (result) {
    case ExtractionResult::kReportWriteFailed:
      return "Ошибка записи в выходной файл"_cp866;
    case ExtractionResult::kSourceReadFailed:
      return "Ошибка чтения входного файла"_cp866;
    case ExtractionResult::kCompleted:
    case ExtractionResult::kNotStarted:
      break;
  }
  return Text();
}

namespace {

// The byte-by-byte algorithm, kept for MinLength 0, where every outsider ends a line.
class ByteRun {
 public:
  ByteRun(platform::DosTextFile& report, std::size_t min_length)
      : report_(report), min_(min_length) {}

  void Take(bool member, std::uint8_t byte) {
    if (member) {
      buffer_.push_back(byte);
    } else {
      if (reached_) {
        platform::TextFileWrite(report_, buffer_);
        platform::TextFileWriteLine(report_);
      }
      buffer_.clear();
      reached_ = false;
    }
    if (buffer_.size() >= min_) reached_ = true;
    while (buffer_.size() > min_) {
      platform::TextFileWrite(report_, Text(buffer_.data(), 1));
      buffer_ = Text(buffer_.data() + 1, buffer_.size() - 1);
    }
  }
  void Finish() {
    if (!reached_) return;
    platform::TextFileWrite(report_, buffer_);
    platform::TextFileWriteLine(report_);
  }

 private:
  platform::DosTextFile& report_;
  std::size_t min_;
  Text buffer_;
  bool reached_ = false;
};

void CallProgress(const ExtractionHooks& hooks, std::uint64_t count, std::uint64_t total) {
  if (hooks.OnProgress) hooks.OnProgress(hooks.context, ProgressCells(count, total));
}

// MinLength 0: the whole source, one byte at a time.
void RunByteByByte(ByteSource& source, platform::DosTextFile& report, const ClassTable& table,
                   const ExtractionHooks& hooks) {
  const std::uint64_t total = source.Size();
  std::uint64_t count = 0;
  ByteRun run(report, 0);
  while (!source.AtEnd()) {
    const std::uint8_t c = source.ReadByte();
    ++count;
    if (count % kProgressStep == 1) CallProgress(hooks, count, total);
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

}  // namespace

ExtractionResult RunExtraction(const ScanSettings& settings, const ExtractionHooks& hooks,
                               const ScanPlan& plan, const ExtractionOptions& options) {
  platform::TakeIoError();
  // The caller's source (OpenSource), or one of the run's own, closed on every way out.
  ByteSource own_source;
  ByteSource& source = options.source_already_open ? SharedSource() : own_source;
  // A source the caller could not open leaves the report untouched.
  if (options.source_already_open && !source.IsOpen()) {
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kNothingToReadText);
    return ExtractionResult::kNotStarted;
  }
  platform::DosTextFile report;
  const ReportCloser closer(report);
  // Creating a report that is the source itself would empty the source before it is read.
  const bool report_is_source = !settings.SourceName.empty() &&
                                platform::SameDosFile(settings.ReportName, settings.SourceName);
  if (report_is_source || platform::TextFileCreate(report, settings.ReportName) != 0) {
    source.Close();
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kCannotOpenReportText);
    return ExtractionResult::kNotStarted;
  }
  if (!options.source_already_open && !source.Open(settings)) {
    source.Close();
    platform::TextFileClose(report);
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kNothingToReadText);
    return ExtractionResult::kNotStarted;
  }
  const ClassTable table = BuildClassTable(settings.ClassFlags);
  if (hooks.OnBegin) hooks.OnBegin(hooks.context);

  if (plan.BeginsSource() || settings.MinLength == 0) WriteReportHeader(report, settings);

  const unsigned min_length = settings.MinLength;
  bool read_failed = false;
  // MinLength 0 (every outsider ends a line) only the byte-by-byte rule knows; it takes the
  // whole source, whatever the plan.
  if (min_length == 0) {
    RunByteByByte(source, report, table, hooks);
    read_failed = source.ReadFailed();
  } else {
    read_failed = ScanSource(source, report, ReportFormat(), table, min_length, plan, hooks);
  }

  platform::TextFileClose(report);
  const bool write_failed = platform::TakeIoError() != 0;
  source.Close();
  if (read_failed) return ExtractionResult::kSourceReadFailed;
  if (write_failed) return ExtractionResult::kReportWriteFailed;
  return ExtractionResult::kCompleted;
}

}  // namespace tolvern
