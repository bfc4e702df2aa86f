#include "engine/utf8_strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/progress_steps.h"

namespace tolvern {

namespace {

// Bytes read at a time.
constexpr std::size_t kReadBytes = 64 * 1024;
// What is gathered before it is written.
constexpr std::size_t kGather = 256 * 1024;
// strings writes the offset of a string that follows a string ended by a broken sequence this
// much too high.
constexpr std::uint64_t kBrokenLeadShift = std::uint64_t{1} << 32;

enum class UnitKind { kCharacter, kOther, kContinuation, kBadLead, kRefused, kNeedMore };

struct Unit {
  UnitKind kind;
  std::size_t length;
};

// A sequence as the display shows it, at `out` (room: 32 bytes).
std::uint8_t* ShowSequence(std::uint8_t* out, const std::uint8_t* seq, std::size_t length,
                           const Utf8Strings& strings) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto hex = [&](unsigned value, std::size_t at_least) {
    char digits[8];
    std::size_t n = 0;
    do {
      digits[n++] = kHex[value % 16];
      value /= 16;
    } while (value != 0);
    while (n < at_least) digits[n++] = '0';
    while (n > 0) *out++ = static_cast<std::uint8_t>(digits[--n]);
  };
  switch (strings.display) {
    case Utf8Display::kLocale:
      *out++ = seq[0];  // the lead byte alone, as strings writes it in every locale
      return out;
    case Utf8Display::kHex:
      out = static_cast<std::uint8_t*>(std::memcpy(out, "<0x", 3)) + 3;
      for (std::size_t k = 0; k < length; ++k) hex(seq[k], 2);
      *out++ = '>';
      return out;
    default:
      break;
  }
  const bool colours = strings.display == Utf8Display::kHighlight && strings.colours;
  if (colours) out = static_cast<std::uint8_t*>(std::memcpy(out, "\033[31;47m", 8)) + 8;
  *out++ = '\\';
  *out++ = 'u';
  const auto b = [&](std::size_t k) { return static_cast<unsigned>(seq[k]); };
  if (length == 2) {
    hex((b(0) & 0x1F) << 6 | (b(1) & 0x3F), 4);
  } else if (length == 3) {
    hex((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F), 4);
  } else {
    // strings' own reading of four bytes, which is not the code point.
    hex((b(0) & 0x07) << 6 | (b(1) & 0x3F) >> 2, 2);
    hex((b(1) & 0x03) << 6 | (b(2) & 0x3C) >> 2, 2);
    hex((b(2) & 0x03) << 6 | (b(3) & 0x3F), 2);
  }
  if (colours) out = static_cast<std::uint8_t*>(std::memcpy(out, "\033[0m", 4)) + 4;
  return out;
}

// The strings of a part of the source, taken unit by unit in order.
class Utf8StringsScanner {
 public:
  Utf8StringsScanner(RunOutput& output, const RunFormat& format, const Utf8Strings& strings,
                     std::uint64_t first, std::uint64_t end)
      : output_(output), format_(format), strings_(strings), first_(first), end_(end) {
    out_.resize(kGather + 4096);
    end_of_out_ = out_.data();
  }

  // Takes bytes [0, count) at `offset`, `at_end` when nothing follows them; how many it took
  // (it leaves a sequence cut by the buffer's end for the next call).
  std::size_t Take(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                   bool at_end) {
    std::size_t at = 0;
    while (at < count && !Done()) {
      const Unit unit = UnitAt(bytes + at, count - at, at_end);
      if (unit.kind == UnitKind::kNeedMore) break;
      Step(unit, bytes + at, offset + at);
      at += unit.length;
    }
    return at;
  }

  void Finish() {
    if (open_) Close();
    Flush();
  }

  // Past the part's end, with no string open or begun in it: nothing more can be written.
  bool Done() const {
    return failed_ || (next_ >= end_ && !open_ && !(count_ > 0 && start_ < end_));
  }
  bool failed() const { return failed_; }

 private:
  Unit UnitAt(const std::uint8_t* p, std::size_t available, bool at_end) const {
    const unsigned b = p[0];
    if (b < 0x80)
      return {strings_.classes.Contains(static_cast<std::uint8_t>(b)) ? UnitKind::kCharacter
                                                                      : UnitKind::kOther,
              1};
    if (b < 0xC0) return {UnitKind::kContinuation, 1};
    const std::size_t length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    for (std::size_t k = 1; k < length; ++k) {
      if (k >= available) return {at_end ? UnitKind::kBadLead : UnitKind::kNeedMore, 1};
      if ((p[k] & 0xC0) != 0x80) return {UnitKind::kBadLead, 1};
    }
    if (strings_.display == Utf8Display::kInvalid) return {UnitKind::kRefused, length};
    return {UnitKind::kCharacter, length};
  }

  void Step(const Unit& unit, const std::uint8_t* bytes, std::uint64_t offset) {
    next_ = offset + unit.length;
    if (unit.kind != UnitKind::kCharacter) {
      if (open_) {
        Close();
        // A string ended by a broken sequence: the next one's offset shows 2^32 too high if
        // nothing but continuation bytes lies between.
        after_bad_lead_ = unit.kind == UnitKind::kBadLead;
        return;
      }
      count_ = 0;
      if (unit.kind != UnitKind::kContinuation) after_bad_lead_ = false;
      return;
    }
    if (count_ == 0) {
      start_ = offset;
      shifted_ = after_bad_lead_;
      held_.clear();
    }
    after_bad_lead_ = false;
    ++count_;
    std::uint8_t shown[32];
    const std::uint8_t* end = shown + 1;
    if (unit.length == 1)
      shown[0] = bytes[0];
    else
      end = ShowSequence(shown, bytes, unit.length, strings_);
    const auto length = static_cast<std::size_t>(end - shown);
    if (open_) {
      Piece(shown, length);
    } else {
      held_.insert(held_.end(), shown, shown + length);
      if (count_ >= strings_.min_length) Open();
    }
  }

  // The string reaches the minimum: written from its start, if it begins in the part.
  void Open() {
    open_ = true;
    written_ = start_ >= first_ && start_ < end_;
    if (!written_) return;
    Room(format_.MaxOutput(0));
    end_of_out_ = format_.Open(end_of_out_, start_ + (shifted_ ? kBrokenLeadShift : 0));
    Piece(held_.data(), held_.size());
    held_.clear();
  }

  void Piece(const std::uint8_t* bytes, std::size_t count) {
    if (!written_) return;
    // The format's room for `count` characters, which these bytes are at most.
    for (std::size_t done = 0; done < count;) {
      const std::size_t take = std::min<std::size_t>(count - done, 4096);
      Room(format_.MaxOutput(take));
      end_of_out_ = format_.Piece(end_of_out_, bytes + done, take);
      done += take;
    }
  }

  void Close() {
    open_ = false;
    count_ = 0;
    if (!written_) return;
    Room(format_.MaxOutput(0));
    end_of_out_ = format_.Close(end_of_out_);
  }

  void Room(std::size_t count) {
    if (static_cast<std::size_t>(end_of_out_ - out_.data()) + count > out_.size()) Flush();
    if (count > out_.size()) {
      out_.resize(count);
      end_of_out_ = out_.data();
    }
  }

  void Flush() {
    const auto used = static_cast<std::size_t>(end_of_out_ - out_.data());
    if (used > 0 && !failed_ && !output_.Write(out_.data(), used)) failed_ = true;
    end_of_out_ = out_.data();
  }

  RunOutput& output_;
  const RunFormat& format_;
  const Utf8Strings& strings_;
  const std::uint64_t first_, end_;
  std::vector<std::uint8_t> out_;
  std::uint8_t* end_of_out_ = nullptr;
  std::vector<std::uint8_t> held_;  // the string's shown bytes while it is below the minimum
  std::uint64_t next_ = 0;          // the offset of the next unit
  std::uint64_t start_ = 0;
  std::uint32_t count_ = 0;
  bool shifted_ = false;
  bool after_bad_lead_ = false;
  bool open_ = false;
  bool written_ = false;
  bool failed_ = false;
};

}  // namespace

ChunkScanResult ScanUtf8Strings(ByteSource& source, RunOutput& output, const RunFormat& format,
                                const Utf8Strings& strings, const ScanPlan& plan,
                                const ExtractionHooks& hooks) {
  ChunkScanResult result;
  const std::uint64_t first = plan.first_byte;
  const std::uint64_t end = std::max(plan.end_byte, first);
  const std::uint64_t size = source.SourceSize();
  ProgressSteps progress(hooks, std::min(end, size) - std::min(first, size));
  // The strings before the part tell what its first ones are: a string of the minimum's
  // characters takes at most four bytes each, and three more bytes settle where the units of
  // the scan's first bytes begin.
  const std::uint64_t back =
      std::min<std::uint64_t>(first, std::uint64_t{strings.min_length} * 4 + 8);
  std::uint64_t offset = first - back;
  const bool positional = source.CanReadAt();
  // A source without positions is read up to there; one that ends before it has no strings.
  bool at_end = !positional && source.Skip(offset) != offset;

  Utf8StringsScanner scanner(output, format, strings, first, end);
  std::vector<std::uint8_t> buffer(kReadBytes + 4);
  std::size_t kept = 0;  // bytes of a sequence cut by the last read, at the buffer's start
  while (!scanner.Done() && !at_end) {
    std::size_t got = 0;
    if (positional) {
      got = source.ReadAt(offset + kept, buffer.data() + kept, kReadBytes, result.read_failed);
      at_end = got < kReadBytes;
    } else {
      got = source.ReadBlock(buffer.data() + kept, kReadBytes);
      at_end = got == 0;
    }
    // Progress for the bytes of the part among them.
    const std::uint64_t from = std::max(offset + kept, first);
    const std::uint64_t to = std::min(offset + kept + got, end);
    if (to > from) progress.Advance(to - from);
    const std::size_t count = kept + got;
    const std::size_t took = scanner.Take(buffer.data(), count, offset, at_end);
    kept = count - took;
    std::memmove(buffer.data(), buffer.data() + took, kept);
    offset += took;
  }
  if (hooks.OnEnd) hooks.OnEnd(hooks.context);
  scanner.Finish();
  result.read_failed |= source.ReadFailed();
  result.write_failed = scanner.failed();
  return result;
}

}  // namespace tolvern
