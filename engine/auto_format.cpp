/*
 * Writes each run of the byte lane in the format of the encoding chosen for it. A ReadingChooser
 * decides how the bytes are read and drives a Writer through Begin, Text and End; the Writer picks
 * the format by AnswerIndex and moves its output pointer along. Whole answers a complete run with
 * a chooser of its own, while Open, Piece and Close share one stored chooser and writer, so they
 * must come in that order, for one run at a time.
 */
#include "engine/auto_format.h"

#include <algorithm>
#include <cstring>

namespace tolvern {

namespace {

// A JSON character is at most six bytes (\u00XX); the other formats write at most three.
constexpr std::size_t kMostJsonCharBytes = 6;
constexpr std::size_t kMostCharBytes = 3;

// Tests the top bits of eight bytes at once, so the machine's byte order does not matter, then the
// remainder singly: 19 bytes are two words and three bytes. The memcpy allows a start at any
// alignment.
bool AnyHighByte(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if ((word & 0x8080808080808080u) != 0) return true;
  }
  for (; i < count; ++i)
    if (bytes[i] >= 0x80) return true;
  return false;
}

std::size_t AnswerIndex(const Reading& reading) {
  switch (reading.kind) {
    case Reading::Kind::kPlain:
      return 0;
    case Reading::Kind::kUtf8:
      return 1;
    case Reading::Kind::kCodePage:
      break;
  }
  return 2 + static_cast<std::size_t>(reading.page);
}

}  // namespace

// The answers written at `out` in their formats.
class AutoFormat::Writer final : public ReadingSink {
 public:
  Writer(const AutoReadings& readings, const AnswerFormats& answers)
      : readings_(readings), answers_(answers) {}

  std::uint8_t* out = nullptr;

  void Begin(std::uint64_t offset, const Reading& reading) override {
    reading_ = reading;
    answer_ = &answers_[AnswerIndex(reading)];
    out = answer_->format->Open(out, offset);
  }

  // Code page and plain bytes go to the format as they are. A UTF-8 letter of two or three bytes
  // becomes one character byte first, handed on in batches: 300 characters make a piece of 256 and
  // one of 44.
  void Text(const std::uint8_t* bytes, std::size_t count) override {
    if (reading_.kind != Reading::Kind::kUtf8) {
      out = answer_->format->Piece(out, bytes, count);
      return;
    }
    // UTF-8's letters as the Unicode forms' characters, which the format writes.
    std::uint8_t chars[256];
    std::size_t n = 0;
    for (std::size_t i = 0; i < count;) {
      std::size_t length = 1;
      chars[n] = bytes[i];
      if (bytes[i] >= 0x80) {
        length = readings_.LetterAt(bytes + i, count - i, chars[n]);
        if (length == 0 || length == AutoReadings::kMoreBytes) length = 1;  // never: whole letters
      }
      i += length;
      if (++n == sizeof chars) {
        out = answer_->format->Piece(out, chars, n);
        n = 0;
      }
    }
    if (n > 0) out = answer_->format->Piece(out, chars, n);
  }

  void End(unsigned also) override {
    out = answer_->json != nullptr ? answer_->json->CloseWithReading(out, reading_.confidence, also)
                                   : answer_->format->Close(out);
  }

 private:
  const AutoReadings& readings_;
  const AnswerFormats& answers_;
  Reading reading_;
  const AnswerFormat* answer_ = nullptr;
};

// A minimum of 0 is raised to 1, as MaxOutput divides by it.
AutoFormat::AutoFormat(const AutoReadings& readings, unsigned min_length,
                       const AnswerFormats& answers)
    : readings_(readings), min_(std::max(min_length, 1u)), answers_(answers) {
  // The bounds a chunk's memory is sized by: too loose a one makes small chunks.
  bool json = false;
  for (const AnswerFormat& a : answers_) {
    // The slack comes off here because MaxOutput adds it once for the whole output, not once per
    // answer.
    per_answer_ = std::max(per_answer_, a.format->MaxOutput(0) - kScanSlack);
    json = json || a.json != nullptr;
  }
  if (json) per_answer_ += JsonFormat::kMostReadingBytes;
  per_char_ = json ? kMostJsonCharBytes : kMostCharBytes;
  // The writer is made first: the chooser is given a reference to it.
  stream_writer_ = std::make_unique<Writer>(readings_, answers_);
  stream_ = std::make_unique<ReadingChooser>(readings_, min_, *stream_writer_);
}

AutoFormat::~AutoFormat() = default;

// With a minimum of 4, 10 bytes are allowed 10 / 4 + 2 = 4 answers' overhead beside their
// characters.
std::size_t AutoFormat::MaxOutput(std::size_t count) const {
  // Each answer has at least the minimum of characters, and pieces of a run touch.
  return per_char_ * count + (count / min_ + 2) * per_answer_ + kScanSlack;
}

std::size_t AutoFormat::HeldOutput() const {
  return MaxOutput(stream_->held()) - kScanSlack;
}

// Nothing is written yet: the format is known only when the chooser has an answer, and the
// Writer's Begin opens it then.
std::uint8_t* AutoFormat::Open(std::uint8_t* out, std::uint64_t offset) const {
  stream_->Begin(offset);
  return out;
}

// The writer borrows the caller's output position for this call; it comes back unmoved when the
// chooser only holds the bytes.
std::uint8_t* AutoFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                std::size_t count) const {
  stream_writer_->out = out;
  stream_->Feed(bytes, count);
  return stream_writer_->out;
}

std::uint8_t* AutoFormat::Close(std::uint8_t* out) const {
  stream_writer_->out = out;
  stream_->End();
  return stream_writer_->out;
}

std::uint8_t* AutoFormat::Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                                std::uint64_t offset) const {
  // Plain text: no byte above 0x7F, nothing to choose.
  if (!AnyHighByte(bytes, count)) return answers_[0].format->Whole(out, bytes, count, offset);
  // A writer and chooser local to the call leave the stream's state alone, which a run across
  // chunks may be using on another thread.
  Writer writer(readings_, answers_);
  writer.out = out;
  ReadingChooser chooser(readings_, min_, writer);
  if (chooser.AnswerWhole(bytes, count, offset)) return writer.out;
  chooser.Begin(offset);
  chooser.Feed(bytes, count);
  chooser.End();
  return writer.out;
}

}  // namespace tolvern
