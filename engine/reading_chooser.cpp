#include "engine/reading_chooser.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace tolvern {

namespace {

// Whether a byte may begin one of the classes' UTF-8 letters (two bytes, or № in three).
inline bool MayLead(std::uint8_t b) {
  return static_cast<unsigned>(b - 0xC2) < 0x1E || b == 0xE2;
}

}  // namespace

ReadingChooser::ReadingChooser(const AutoReadings& readings, std::size_t min_length,
                               ReadingSink& sink)
    : readings_(readings), min_(std::max<std::size_t>(min_length, 1)), sink_(sink) {}

void ReadingChooser::Begin(std::uint64_t offset) {
  at_ = offset;
  partial_count_ = 0;
  mode_ = Mode::kGathering;
  held_count_ = 0;
}

unsigned ReadingChooser::LetterReadings(const std::uint8_t* bytes, std::size_t length) const {
  unsigned readings = kUtf8Reading | kAllCyrillicCodePages;
  for (std::size_t k = 0; k < length; ++k) readings &= readings_.of[bytes[k]] | kUtf8Reading;
  return readings;
}

void ReadingChooser::Feed(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  // A UTF-8 sequence the last bytes began, taken up with these.
  while (partial_count_ > 0 && i < count) {
    partial_[partial_count_++] = bytes[i++];
    std::uint8_t char_byte;
    const std::size_t length = readings_.LetterAt(partial_, partial_count_, char_byte);
    if (length == AutoReadings::kMoreBytes) continue;
    if (length > 0) {
      Take(partial_, length, LetterReadings(partial_, length), true);
      partial_count_ = 0;
      break;
    }
    // No letter: its first byte is one on its own, and so is each continuation byte after it
    // (none begins a sequence); the byte that told is read again.
    for (std::size_t k = 0; k + 1 < partial_count_; ++k)
      Take(partial_ + k, 1, readings_.of[partial_[k]], false);
    --i;
    partial_count_ = 0;
  }
  while (i < count && partial_count_ == 0) {
    if (mode_ == Mode::kGathering) {
      i = GatherFrom(bytes, i, count);
      continue;
    }
    // A piece answered: a character at a time, while its reading lasts.
    const std::uint8_t b = bytes[i];
    std::size_t length = 0;
    std::uint8_t char_byte;
    if (b >= 0x80 && MayLead(b)) length = readings_.LetterAt(bytes + i, count - i, char_byte);
    if (length == AutoReadings::kMoreBytes) {
      partial_count_ = count - i;
      std::memcpy(partial_, bytes + i, partial_count_);
      return;
    }
    if (length == 0)
      Take(bytes + i, 1, readings_.of[b], false);
    else
      Take(bytes + i, length, LetterReadings(bytes + i, length), true);
    i += length == 0 ? 1 : length;
  }
}

void ReadingChooser::Keep(const Gathered& g) {
  possible_ = g.possible;
  high_ = g.high;
  letters_ = g.letters;
  letter_chars_ = g.letter_chars;
  start_ = g.start;
}

void ReadingChooser::FinishGathered(const Gathered& g, const std::uint8_t* bytes, std::size_t end,
                                    bool ended) {
  Keep(g);
  // Its bytes whole: where they lie, or after those held.
  const std::uint8_t* piece = bytes + g.from;
  std::size_t n = end - g.from;
  if (held_count_ > 0) {
    std::memcpy(held_ + held_count_, bytes + g.from, n);
    held_count_ += n;
    piece = held_;
    n = held_count_;
  }
  held_count_ = 0;
  Answer(piece, n, ended);
}

void ReadingChooser::HoldGathered(const Gathered& g, const std::uint8_t* bytes, std::size_t end) {
  Keep(g);
  if (g.total > held_count_) {
    std::memcpy(held_ + held_count_, bytes + g.from, end - g.from);
    held_count_ = g.total;
  }
}

std::size_t ReadingChooser::GatherFrom(const std::uint8_t* bytes, std::size_t i,
                                       std::size_t count) {
  // The piece's state in locals, passed by value: the bytes it reads are chars, which may
  // alias the members. Its bytes in this call begin at `from`; those of earlier calls are held.
  Gathered g{held_count_, possible_, high_, letters_, letter_chars_, start_, i};
  const std::uint64_t at = at_;
  const std::uint8_t* const of = readings_.of.data();
  std::size_t j = i;
  while (j < count) {
    // ASCII members, most of the bytes, change no reading (up to where the piece is answered).
    const std::size_t ascii = j;
    const std::size_t stop = std::min(count, j + (kDecideBytes - g.total));
    while (j < stop && bytes[j] < 0x80 && of[bytes[j]] != 0) ++j;
    if (j > ascii) {
      if (g.total == 0) g.Begin(at + (ascii - i), kEveryReading);
      g.letter_chars += j - ascii;
      g.total += j - ascii;
      if (g.total >= kDecideBytes) break;
      if (j == count) break;
    }
    const std::uint8_t b = bytes[j];
    std::size_t length = 1;
    unsigned readings = of[b];
    bool letter = false;
    if (b >= 0x80 && MayLead(b)) {
      std::uint8_t char_byte;
      const std::size_t l = readings_.LetterAt(bytes + j, count - j, char_byte);
      if (l == AutoReadings::kMoreBytes) {
        // Its bytes wait for the next ones; the piece so far is held.
        HoldGathered(g, bytes, j);
        partial_count_ = count - j;
        std::memcpy(partial_, bytes + j, partial_count_);
        at_ = at + (j - i);
        return count;
      }
      if (l > 0) {
        length = l;
        readings = LetterReadings(bytes + j, l);
        letter = true;
      }
    }
    if (g.total > 0 &&
        ((g.possible & readings) == 0 ||
         (g.letters && (g.possible & kUtf8Reading) != 0 && (readings & kUtf8Reading) == 0))) {
      FinishGathered(g, bytes, j, true);
      g.total = 0;
      g.from = j;
    }
    if (readings == 0) {
      // No reading has it: it stands in no piece.
      g.from = ++j;
      continue;
    }
    if (g.total == 0)
      g.Begin(at + (j - i), readings);
    else
      g.possible &= readings;
    g.high = true;
    g.letters = g.letters || letter;
    ++g.letter_chars;
    g.total += length;
    j += length;
    if (g.total >= kDecideBytes) break;
  }
  if (g.total >= kDecideBytes) {
    FinishGathered(g, bytes, j, false);
  } else {
    // The run goes on in the next bytes given: the piece so far is held.
    HoldGathered(g, bytes, count);
    j = count;
  }
  at_ = at + (j - i);
  return j;
}

bool ReadingChooser::AnswerWhole(const std::uint8_t* bytes, std::size_t count,
                                 std::uint64_t offset) {
  if (count >= kDecideBytes) return false;
  const std::uint8_t* const of = readings_.of.data();
  // Without letters a piece ends only where a byte has none of its readings: the cuts are
  // found without a branch on the bytes, which in a binary change at random.
  std::uint16_t cuts[kDecideBytes];
  std::uint8_t cut_readings[kDecideBytes];
  std::size_t n = 0;
  unsigned possible = kEveryReading;
  bool none = false;
  // The 7-bit stretches of the minimum, which a piece that is no text leaves: [from, to).
  std::uint16_t seven_from[kDecideBytes / 2 + 2], seven_to[kDecideBytes / 2 + 2];
  std::size_t sevens = 0, seven_start = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint8_t b = bytes[j];
    if (MayLead(b) && j + 1 < count && (bytes[j + 1] & 0xC0) == 0x80) return false;
    const unsigned readings = of[b];
    none = none || readings == 0;
    const unsigned both = possible & readings;
    cuts[n] = static_cast<std::uint16_t>(j);
    cut_readings[n] = static_cast<std::uint8_t>(possible);
    n += both == 0 ? 1 : 0;
    possible = both == 0 ? readings : both;
    const bool high = b >= 0x80;
    seven_from[sevens] = static_cast<std::uint16_t>(seven_start);
    seven_to[sevens] = static_cast<std::uint16_t>(j);
    sevens += high && j - seven_start >= min_ ? 1 : 0;
    seven_start = high ? j + 1 : seven_start;
  }
  if (none) return false;
  seven_from[sevens] = static_cast<std::uint16_t>(seven_start);
  seven_to[sevens] = static_cast<std::uint16_t>(count);
  sevens += count - seven_start >= min_ ? 1 : 0;
  std::size_t seven = 0;
  // Every piece holds a byte above 0x7F: a cut comes only at one, after another.
  std::size_t from = 0;
  for (std::size_t k = 0; k <= n; ++k) {
    const std::size_t to = k < n ? cuts[k] : count;
    if (to - from >= min_) {
      start_ = offset + from;
      possible_ = k < n ? cut_readings[k] : possible;
      high_ = true;
      letters_ = false;
      letter_chars_ = to - from;
      if (!AnswerText(bytes + from, to - from, true)) {
        // No text: the 7-bit stretches in it, as plain text.
        for (; seven < sevens && seven_to[seven] <= to; ++seven) {
          if (seven_from[seven] < from) continue;
          sink_.Begin(offset + seven_from[seven], Reading{});
          sink_.Text(bytes + seven_from[seven], seven_to[seven] - seven_from[seven]);
          sink_.End(0);
        }
      }
    }
    from = to;
  }
  return true;
}

void ReadingChooser::End() {
  // A sequence cut short by the run's end: its bytes, each on its own.
  for (std::size_t k = 0; k < partial_count_; ++k)
    Take(partial_ + k, 1, readings_.of[partial_[k]], false);
  partial_count_ = 0;
  EndPiece();
}

void ReadingChooser::Take(const std::uint8_t* bytes, std::size_t length, unsigned readings,
                          bool letter) {
  switch (mode_) {
    case Mode::kGathering:
      Gather(bytes, length, readings, letter);
      break;
    case Mode::kText: {
      bool same = false;
      switch (reading_.kind) {
        case Reading::Kind::kPlain:
          same = bytes[0] < 0x80 && readings != 0;
          break;
        case Reading::Kind::kUtf8:
          same = (readings & kUtf8Reading) != 0;
          break;
        case Reading::Kind::kCodePage:
          same = (readings & CodePageBit(reading_.page)) != 0;
          break;
      }
      if (same) {
        PutText(bytes, length);
      } else {
        EndPiece();
        Gather(bytes, length, readings, letter);
      }
      break;
    }
    case Mode::kNoText:
      if ((possible_ & readings) != 0) {
        possible_ &= readings;
        if (bytes[0] < 0x80)
          SevenBit(bytes, 1, at_);
        else
          EndSevenBit();
      } else {
        EndPiece();
        Gather(bytes, length, readings, letter);
      }
      break;
  }
  at_ += length;
}

void ReadingChooser::Gather(const std::uint8_t* bytes, std::size_t length, unsigned readings,
                            bool letter) {
  if (held_count_ > 0) {
    const bool utf8_first = letters_ && (possible_ & kUtf8Reading) != 0;
    if (readings == 0 || (possible_ & readings) == 0 ||
        (utf8_first && (readings & kUtf8Reading) == 0))
      EndPiece();
  }
  if (readings == 0) return;  // no reading has it: it stands in no piece
  if (held_count_ == 0) {
    start_ = at_;
    possible_ = readings;
    high_ = false;
    letters_ = false;
    letter_chars_ = 0;
  } else {
    possible_ &= readings;
  }
  std::memcpy(held_ + held_count_, bytes, length);
  held_count_ += length;
  high_ = high_ || bytes[0] >= 0x80;
  letters_ = letters_ || letter;
  ++letter_chars_;
  if (held_count_ >= kDecideBytes) {
    const std::size_t n = held_count_;
    held_count_ = 0;
    Answer(held_, n, false);
  }
}

void ReadingChooser::Answer(const std::uint8_t* piece, std::size_t count, bool ended) {
  if (AnswerText(piece, count, ended)) return;
  // No text: its 7-bit pieces; unless it ended, the last of them may go on.
  mode_ = Mode::kNoText;
  seven_open_ = false;
  seven_count_ = 0;
  std::size_t k = 0;
  while (k < count) {
    if (piece[k] >= 0x80) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < count && piece[end] < 0x80) ++end;
    if (end == count && !ended) {
      SevenBit(piece + k, end - k, start_ + k);
    } else if (end - k >= min_) {
      sink_.Begin(start_ + k, Reading{});
      sink_.Text(piece + k, end - k);
      sink_.End(0);
    }
    k = end;
  }
  if (ended) mode_ = Mode::kGathering;
}

bool ReadingChooser::AnswerText(const std::uint8_t* piece, std::size_t count, bool ended) {
  Reading reading;
  unsigned also = 0;
  std::size_t chars = count;
  if (!high_) {
    reading.kind = Reading::Kind::kPlain;
  } else if (letters_ && (possible_ & kUtf8Reading) != 0) {
    reading.kind = Reading::Kind::kUtf8;
    chars = letter_chars_;
  } else {
    reading.kind = Reading::Kind::kCodePage;
    // Too short, and its 7-bit pieces shorter still.
    if (ended && chars < min_) return true;
    const CodePageGuess guess =
        GuessCodePage(std::span<const std::uint8_t>(piece, count),
                      possible_ & kAllCyrillicCodePages, readings_.extended);
    if (!guess.text) return false;
    reading.page = guess.best;
    reading.confidence = guess.confidence;
    also = guess.also;
  }
  if (ended) {
    if (chars < min_) return true;
    sink_.Begin(start_, reading);
    sink_.Text(piece, count);
    sink_.End(also);
    return true;
  }
  mode_ = Mode::kText;
  reading_ = reading;
  also_ = also;
  begun_ = false;
  text_held_.clear();
  text_chars_ = chars;
  if (chars >= min_) {
    begun_ = true;
    sink_.Begin(start_, reading_);
    sink_.Text(piece, count);
  } else {
    text_held_.assign(piece, piece + count);
  }
  return true;
}

void ReadingChooser::PutText(const std::uint8_t* bytes, std::size_t length) {
  if (reading_.kind == Reading::Kind::kCodePage && also_ != 0 && bytes[0] >= 0x80) {
    // A tie stands while each byte reads the same in both.
    for (std::size_t k = 0; k < length; ++k)
      for (const CyrillicCodePage page : kEveryCyrillicCodePage)
        if ((also_ & CodePageBit(page)) != 0 &&
            CyrillicCodePoint(page, bytes[k]) != CyrillicCodePoint(reading_.page, bytes[k]))
          also_ &= ~CodePageBit(page);
  }
  // A letter is one character read as UTF-8, each byte one in a code page.
  text_chars_ += reading_.kind == Reading::Kind::kUtf8 ? 1 : length;
  if (begun_) {
    sink_.Text(bytes, length);
    return;
  }
  text_held_.insert(text_held_.end(), bytes, bytes + length);
  if (text_chars_ < min_) return;
  begun_ = true;
  sink_.Begin(start_, reading_);
  sink_.Text(text_held_.data(), text_held_.size());
  text_held_.clear();
}

void ReadingChooser::EndPiece() {
  switch (mode_) {
    case Mode::kGathering:
      if (held_count_ > 0) {
        const std::size_t n = held_count_;
        held_count_ = 0;
        Answer(held_, n, true);
      }
      return;
    case Mode::kText:
      if (begun_) sink_.End(also_);
      text_held_.clear();
      break;
    case Mode::kNoText:
      EndSevenBit();
      break;
  }
  mode_ = Mode::kGathering;
  held_count_ = 0;
}

void ReadingChooser::SevenBit(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset) {
  if (!seven_open_ && seven_count_ == 0) seven_start_ = offset;
  seven_count_ += count;
  if (seven_open_) {
    sink_.Text(bytes, count);
    return;
  }
  seven_held_.insert(seven_held_.end(), bytes, bytes + count);
  if (seven_count_ < min_) return;
  seven_open_ = true;
  sink_.Begin(seven_start_, Reading{});
  sink_.Text(seven_held_.data(), seven_held_.size());
  seven_held_.clear();
}

void ReadingChooser::EndSevenBit() {
  if (seven_open_) sink_.End(0);
  seven_open_ = false;
  seven_count_ = 0;
  seven_held_.clear();
}

}  // namespace tolvern
