#include "engine/engine.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/class_table.h"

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
// The byte source

namespace {

struct ByteSourceState {
  bool is_file = false;
  bool open = false;
  platform::DosFile file;
  // Memory: linear addresses, kept 64-bit so that no segment numbers overflow them.
  std::int64_t next_address = 0;
  std::int64_t last_address = -1;
  std::int64_t size = 0;
};

ByteSourceState source;

}  // namespace

void CloseSource() {
  if (source.open && source.is_file) platform::FileClose(source.file);
  source = ByteSourceState{};
}

bool OpenSource(const ScanSettings& settings) {
  CloseSource();
  if (!settings.SourceName.empty()) {
    source.is_file = true;
    source.open = platform::FileOpen(source.file, settings.SourceName) == 0;
    return source.open;
  }
  const std::int64_t first = settings.FirstSegment;
  const std::int64_t last = settings.LastSegment;
  source.next_address = first * 16;
  source.last_address = last * 16 + 15;
  source.size = std::max<std::int64_t>(0, (last - first + 1) * 16);
  source.open = first + last > 0;
  return source.open;
}

bool SourceAtEnd() {
  if (source.is_file) return !source.open || platform::FileAtEnd(source.file);
  return source.next_address > source.last_address;
}

namespace {

std::uint8_t ReadMemoryAt(std::int64_t address) {
  return platform::ReadMemoryByte(static_cast<std::uint16_t>(address / 16),
                                  static_cast<std::uint16_t>(address % 16));
}

}  // namespace

std::uint8_t ReadSourceByte() {
  if (source.is_file) return source.open ? platform::FileReadByte(source.file) : 0;
  return ReadMemoryAt(source.next_address++);
}

std::uint64_t SourceSize() {
  if (source.is_file) return source.open ? platform::FileLength(source.file) : 0;
  return static_cast<std::uint64_t>(source.size);
}

std::size_t ReadSourceBlock(std::uint8_t* buffer, std::size_t count) {
  if (source.is_file) return source.open ? platform::FileReadBlock(source.file, buffer, count) : 0;
  std::size_t n = 0;
  while (n < count && source.next_address <= source.last_address)
    buffer[n++] = ReadMemoryAt(source.next_address++);
  return n;
}

bool SourceReadFailed() {
  return source.is_file && source.open && platform::FileReadError(source.file) != 0;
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

// Progress is reported before every 1000th byte, counted from the first.
constexpr std::size_t kProgressStep = 1000;
// Bytes read from the source at a time.
constexpr std::size_t kReadBlock = 256 * 1024;

// Bytes may be copied in pieces of this size from anywhere in a buffer that has this much
// slack behind its end.
constexpr std::size_t kShortCopy = 32;

std::uint8_t read_buffer[kReadBlock + kShortCopy];

// Lines gathered for the report; larger than the platform's own buffer, so that they are
// written straight out.
constexpr std::size_t kOutSize = 256 * 1024;
std::uint8_t report_buffer[kOutSize + kShortCopy];

// The state of a run between chunks of the source, as the byte-by-byte algorithm has it: the
// tail of the current run (at most MinLength bytes; all of it while the run is shorter) and
// whether the run has reached MinLength, so that its line is started. Bytes of a reached run
// that have left the tail already stand on the report's current line.
class RunWriter {
 public:
  RunWriter(platform::DosTextFile& report, std::size_t min_length)
      : report_(report), min_(min_length) {}

  // The current run goes on with bytes[0 .. count).
  void Extend(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t total = held_ + count;
    if (total < min_) {
      std::memcpy(tail_ + held_, bytes, count);
      held_ = total;
      return;
    }
    reached_ = true;
    const std::size_t out = total - min_;
    const std::size_t from_tail = std::min(out, held_);
    const std::size_t from_bytes = out - from_tail;
    Write(tail_, from_tail);
    Write(bytes, from_bytes);
    std::memmove(tail_, tail_ + from_tail, held_ - from_tail);
    std::memcpy(tail_ + (held_ - from_tail), bytes + from_bytes, count - from_bytes);
    held_ = min_;
  }

  // A byte outside the classes ends the current run.
  void End() {
    if (reached_) {
      Write(tail_, held_);
      WriteLineEnd();
    }
    held_ = 0;
    reached_ = false;
  }

  // A whole run, begun and ended inside one chunk, while the writer is idle.
  void WriteWholeRun(const std::uint8_t* bytes, std::size_t count) {
    if (count < min_) return;
    Write(bytes, count);
    WriteLineEnd();
  }

  // Hands what is gathered to the report; due before it is closed.
  void Flush() {
    if (used_ > 0) platform::TextFileWriteBlock(report_, out_, used_);
    used_ = 0;
  }

 private:
  // Output is gathered here, so that the many short lines of binary data cost one copy each.
  void Write(const std::uint8_t* bytes, std::size_t count) {
    if (used_ + count > kOutSize) {
      Flush();
      if (count >= kOutSize) {
        platform::TextFileWriteBlock(report_, bytes, count);
        return;
      }
    }
    if (count <= kShortCopy) {
      // Most lines are short: one fixed-size copy, into the slack behind the buffer's end and
      // from the slack behind every source of bytes.
      std::memcpy(out_ + used_, bytes, kShortCopy);
    } else {
      std::memcpy(out_ + used_, bytes, count);
    }
    used_ += count;
  }
  void WriteLineEnd() {
    if (used_ + 2 > kOutSize) Flush();
    out_[used_++] = 0x0D;
    out_[used_++] = 0x0A;
  }

  platform::DosTextFile& report_;
  std::size_t min_;
  std::uint8_t* out_ = report_buffer;
  std::size_t used_ = 0;
  std::uint8_t tail_[256 + kShortCopy] = {};
  std::size_t held_ = 0;
  bool reached_ = false;
};

// Marks the bits of `members` that begin min_length consecutive members inside the word.
std::uint64_t RunStarts(std::uint64_t members, unsigned min_length) {
  unsigned need = min_length - 1;
  unsigned have = 1;
  while (need > 0 && members != 0) {
    const unsigned shift = std::min(have, need);
    members &= members >> shift;
    have += shift;
    need -= shift;
  }
  return members;
}

// Feeds count (<= kReadBlock) bytes to the writer: the runs inside them are found from the
// member masks, 64 bytes at a time; runs too short to be written are passed over without
// touching their bytes.
void ScanChunk(const ByteClassifier& classifier, RunWriter& writer, unsigned min_length,
               const std::uint8_t* bytes, std::size_t count) {
  static std::uint64_t masks[kReadBlock / 64 + 1];
  classifier.Classify(bytes, count, masks);
  constexpr std::size_t kCarried = static_cast<std::size_t>(-1);
  std::size_t run_start = kCarried;  // kCarried: the run began before this chunk
  for (std::size_t base = 0; base < count; base += 64) {
    const std::size_t valid_bits = std::min<std::size_t>(64, count - base);
    const std::uint64_t valid =
        valid_bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << valid_bits) - 1;
    const std::uint64_t members = masks[base / 64];
    const std::uint64_t others = ~members & valid;
    if (others == 0) continue;
    const unsigned first_other = static_cast<unsigned>(std::countr_zero(others));
    const unsigned last_other = 63 - static_cast<unsigned>(std::countl_zero(others));
    // The run in progress ends at the first byte outside the classes.
    const std::size_t end = base + first_other;
    if (run_start == kCarried) {
      writer.Extend(bytes, end);
      writer.End();
    } else {
      writer.WriteWholeRun(bytes + run_start, end - run_start);
    }
    // Runs wholly between the first and the last outsider of this word.
    if (last_other - first_other > min_length) {
      const std::uint64_t between =
          members & (~std::uint64_t{0} << first_other) & ((std::uint64_t{1} << last_other) - 1);
      std::uint64_t starts = RunStarts(between, min_length);
      while (starts != 0) {
        const unsigned s = static_cast<unsigned>(std::countr_zero(starts));
        const unsigned e =
            static_cast<unsigned>(std::countr_zero(~between & (~std::uint64_t{0} << s)));
        writer.WriteWholeRun(bytes + base + s, e - s);
        starts &= ~std::uint64_t{0} << e;
      }
    }
    run_start = base + last_other + 1;
  }
  if (run_start == kCarried)
    writer.Extend(bytes, count);
  else
    writer.Extend(bytes + run_start, count - run_start);
}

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

// A name as the header shows it: a control character (no DOS name has one, a host name may)
// would break the header's line, so it shows as '?'.
Text ShownName(Text name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7F) name[i] = '?';
  return name;
}

void CallProgress(const ExtractionHooks& hooks, std::uint64_t count, std::uint64_t total) {
  if (hooks.OnProgress) hooks.OnProgress(hooks.context, ProgressCells(count, total));
}

}  // namespace

ExtractionResult RunExtraction(const ScanSettings& settings, const ExtractionHooks& hooks,
                               const ExtractionOptions& options) {
  platform::TakeIoError();
  // A source the caller could not open leaves the report untouched.
  if (options.source_already_open && !source.open) {
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kNothingToReadText);
    return ExtractionResult::kNotStarted;
  }
  platform::DosTextFile report;
  // Creating a report that is the source itself would empty the source before it is read.
  const bool report_is_source = !settings.SourceName.empty() &&
                                platform::SameDosFile(settings.ReportName, settings.SourceName);
  if (report_is_source || platform::TextFileCreate(report, settings.ReportName) != 0) {
    CloseSource();
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kCannotOpenReportText);
    return ExtractionResult::kNotStarted;
  }
  if (!options.source_already_open && !OpenSource(settings)) {
    CloseSource();
    platform::TextFileClose(report);
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kNothingToReadText);
    return ExtractionResult::kNotStarted;
  }
  const ClassTable table = BuildClassTable(settings.ClassFlags);
  if (hooks.OnBegin) hooks.OnBegin(hooks.context);

  const std::uint64_t total = SourceSize();
  std::uint64_t count = 0;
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

  const unsigned min_length = settings.MinLength;
  if (min_length == 0) {
    ByteRun run(report, min_length);
    while (!SourceAtEnd()) {
      const std::uint8_t c = ReadSourceByte();
      ++count;
      if (count % kProgressStep == 1) CallProgress(hooks, count, total);
      run.Take(table.Contains(c), c);
    }
    if (hooks.OnEnd) hooks.OnEnd(hooks.context);
    run.Finish();
  } else {
    const ByteClassifier classifier(table);
    RunWriter writer(report, min_length);
    for (;;) {
      const std::size_t got = ReadSourceBlock(read_buffer, kReadBlock);
      if (got == 0) break;
      // The reports due at the block's 1st, 1001st, ... byte of the source come before the
      // block's lines, which reach the report only when it is closed or the buffers fill.
      for (std::uint64_t due = (count + kProgressStep - 1) / kProgressStep * kProgressStep + 1;
           due <= count + got; due += kProgressStep)
        CallProgress(hooks, due, total);
      ScanChunk(classifier, writer, min_length, read_buffer, got);
      count += got;
    }
    writer.Flush();
    if (hooks.OnEnd) hooks.OnEnd(hooks.context);
    writer.End();
    writer.Flush();
  }

  const bool read_failed = SourceReadFailed();
  platform::TextFileClose(report);
  const bool write_failed = platform::TakeIoError() != 0;
  CloseSource();
  if (read_failed) return ExtractionResult::kSourceReadFailed;
  if (write_failed) return ExtractionResult::kReportWriteFailed;
  return ExtractionResult::kCompleted;
}
