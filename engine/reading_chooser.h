// The readings of a run of `--encoding auto`: the run (bytes that each have some reading,
// engine/auto_readings.h) is cut into pieces that each read one way, and each piece is given
// one answer: plain text when it has no byte above 0x7F; UTF-8 when its high bytes are the
// classes' UTF-8 letters; else the 8-bit Cyrillic code page whose reading the model likes best
// (engine/code_page_guess.h) among those under which every byte is a run character, or, when
// no reading is likelier than binary data, its 7-bit pieces as plain text.
//
// A piece goes on while some reading holds every byte of it; a byte no reading of the piece
// so far has begins the next one, and so does any byte that is no UTF-8 once the piece holds a
// UTF-8 letter (valid UTF-8 comes first). A piece is answered once it ends, or once it is
// kDecideBytes long: then on those bytes, and it goes on while its bytes are of the reading
// chosen. Pieces (and 7-bit pieces) shorter than the minimum, in characters, are left out.
//
// The answers depend on the run's bytes alone, not on how they are handed over: a run given
// whole, and the same run given in pieces (a run across chunks), give the same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/auto_readings.h"
#include "engine/code_page_guess.h"

namespace tolvern {

struct Reading {
  enum class Kind : std::uint8_t { kPlain, kUtf8, kCodePage };
  Kind kind = Kind::kPlain;
  CyrillicCodePage page = CyrillicCodePage::kCp866;  // kCodePage
  float confidence = 1;                              // the model's for kCodePage, else 1
};

// Where the answers go, in order of their offsets. Text gets whole characters: a UTF-8
// letter's bytes together.
class ReadingSink {
 public:
  virtual void Begin(std::uint64_t offset, const Reading& reading) = 0;
  virtual void Text(const std::uint8_t* bytes, std::size_t count) = 0;
  // `also`: CodePageBit of each other code page whose reading is the same text.
  virtual void End(unsigned also) = 0;

 protected:
  ~ReadingSink() = default;
};

class ReadingChooser {
 public:
  // A piece longer than this is answered on its first bytes.
  static constexpr std::size_t kDecideBytes = 4096;

  ReadingChooser(const AutoReadings& readings, std::size_t min_length, ReadingSink& sink);

  // A run begins at `offset`; its bytes follow in order; it ends.
  void Begin(std::uint64_t offset);
  void Feed(const std::uint8_t* bytes, std::size_t count);
  void End();

  // A whole run with a byte above 0x7F at `offset`, answered in one pass as Begin, Feed and End
  // would: false, with nothing done, where that pass does not apply (a UTF-8 letter may be in
  // it, a byte has no reading, or it is kDecideBytes long).
  bool AnswerWhole(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset);

  // The bytes taken and not yet written (a piece not yet answered, or short of the minimum).
  std::size_t held() const {
    return partial_count_ + held_count_ + text_held_.size() + seven_held_.size();
  }

 private:
  enum class Mode : std::uint8_t {
    kGathering,  // the piece's bytes held until it is answered
    kText,       // answered as text: its bytes go out while they are of its reading
    kNoText,     // answered as no text: its 7-bit pieces go out
  };

  // The piece being gathered, as GatherFrom holds it.
  struct Gathered {
    std::size_t total;  // its bytes
    unsigned possible;
    bool high, letters;
    std::size_t letter_chars;
    std::uint64_t start;
    std::size_t from;  // where its bytes of this call begin
    void Begin(std::uint64_t offset, unsigned readings) {
      start = offset;
      possible = readings;
      high = letters = false;
      letter_chars = 0;
    }
  };
  // Gathers from bytes[i] on, a piece after another, while no piece is answered as long:
  // where it stopped (the count: all of them taken or held).
  std::size_t GatherFrom(const std::uint8_t* bytes, std::size_t i, std::size_t count);
  void Keep(const Gathered& g);
  // The piece gathered up to `end`, answered; `ended`: nothing more belongs to it.
  void FinishGathered(const Gathered& g, const std::uint8_t* bytes, std::size_t end, bool ended);
  // The piece gathered up to `end` held until the next bytes come.
  void HoldGathered(const Gathered& g, const std::uint8_t* bytes, std::size_t end);
  // One character: a byte, or a UTF-8 letter's bytes, in any mode.
  void Take(const std::uint8_t* bytes, std::size_t length, unsigned readings, bool letter);
  void Gather(const std::uint8_t* bytes, std::size_t length, unsigned readings, bool letter);
  // Answers the piece gathered, its bytes `piece` (held_, or where the run lies); `ended`:
  // nothing more belongs to it.
  void Answer(const std::uint8_t* piece, std::size_t count, bool ended);
  // The same but for a code page's piece that is no text: false then, with nothing done.
  bool AnswerText(const std::uint8_t* piece, std::size_t count, bool ended);
  // Ends the piece, whatever mode it is in.
  void EndPiece();
  // A character of the piece answered as text: written, or held until the minimum.
  void PutText(const std::uint8_t* bytes, std::size_t length);
  // The 7-bit pieces of bytes of a piece that is no text, the last going on.
  void SevenBit(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset);
  void EndSevenBit();
  // The readings of the UTF-8 letter of `length` bytes.
  unsigned LetterReadings(const std::uint8_t* bytes, std::size_t length) const;

  const AutoReadings& readings_;
  const std::size_t min_;
  ReadingSink& sink_;

  std::uint64_t at_ = 0;  // the offset of the next byte taken
  std::uint8_t partial_[3] = {};
  std::size_t partial_count_ = 0;  // a UTF-8 sequence begun at the end of the last Feed

  Mode mode_ = Mode::kGathering;
  std::uint64_t start_ = 0;       // the piece's
  unsigned possible_ = 0;         // the readings every byte of the piece so far has
  bool high_ = false;             // it has a byte above 0x7F
  bool letters_ = false;          // it has a UTF-8 letter
  std::size_t letter_chars_ = 0;  // its characters read as UTF-8
  std::uint8_t held_[kDecideBytes + 4];
  std::size_t held_count_ = 0;

  // kText: the answer, and the ties still standing; until it reaches the minimum (a minimum
  // above kDecideBytes) its bytes are held, not begun.
  Reading reading_;
  unsigned also_ = 0;
  bool begun_ = false;
  std::size_t text_chars_ = 0;
  std::vector<std::uint8_t> text_held_;
  // kNoText: the 7-bit piece in progress; its first bytes until it reaches the minimum.
  bool seven_open_ = false;
  std::uint64_t seven_start_ = 0;
  std::size_t seven_count_ = 0;
  std::vector<std::uint8_t> seven_held_;
};

}  // namespace tolvern
