// JSON Lines: one object per run, {"source":NAME,"offset":N,"encoding":ENC,"text":TEXT} and LF,
// the text in UTF-8. Valid JSON whatever the source holds and whatever the name's bytes are.
#pragma once

#include <string>
#include <string_view>

#include "engine/char_writing.h"
#include "engine/encoding.h"
#include "engine/run_format.h"

namespace tolvern {

// `bytes` as the inside of a JSON string: UTF-8 as it is, '"' '\' and control characters (C0,
// DEL and C1) escaped, and '?' for each byte that is not part of a well-formed UTF-8 sequence
// (overlong forms, surrogates and values past U+10FFFF among them).
std::string JsonStringOf(std::string_view bytes);

class JsonFormat final : public RunFormat {
 public:
  // `name`: the source's, as given (any bytes); `encoding`: the one the runs were found in;
  // `origin`: added to the offsets (the linear address of a memory range's first byte).
  // `with_confidence`: every object also says "confidence":1 (the sure answers of --encoding
  // auto, beside those CloseWithReading closes).
  JsonFormat(std::string_view name, Encoding encoding, unsigned min_length,
             std::uint64_t origin = 0, bool with_confidence = false);

  // Closes an object of --encoding auto with the reading's confidence (its first three
  // decimals, so 0.99 is never shown for less) and, when other code pages read the same text,
  // "also" with their names.
  std::uint8_t* CloseWithReading(std::uint8_t* out, float confidence, unsigned also) const;
  // The most bytes CloseWithReading adds to Close.
  static constexpr std::size_t kMostReadingBytes = 128;

  std::size_t MaxOutput(std::size_t count) const override;
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const override;
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override;
  std::uint8_t* Close(std::uint8_t* out) const override;
  std::uint8_t* Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                      std::uint64_t offset) const override;

  // A character as JSON text: up to eight bytes (\u00XX for a control character and a byte of
  // strings' "8bit"; UTF-8 for code page 866's letters).
  struct JsonChars {
    std::uint64_t bytes[256];
    std::uint8_t length[256];
  };

 private:
  // A run's text before and after its offset, each padded with zeros to whole blocks of the
  // copy that writes it.
  struct Padded {
    std::string bytes;
    std::size_t size = 0;
  };
  static Padded PaddedOf(std::string text);
  static std::uint8_t* PutBlocks(std::uint8_t* out, const Padded& text);

  Padded before_offset_;  // {"source":"...","offset":
  Padded after_offset_;   // ,"encoding":"...","text":"
  unsigned min_;
  std::uint64_t origin_;
  bool with_confidence_;
  const JsonChars& chars_;
};

}  // namespace tolvern
