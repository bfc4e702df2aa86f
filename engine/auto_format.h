// What the runs of the auto scan's byte lane become: each run's pieces answered
// (engine/reading_chooser.h) and written in the format of their answer's encoding: "ascii" for
// plain text, "utf-8", or the code page chosen, JSON objects with the reading's confidence and
// its ties. A run inside a chunk is answered whole on the chunk's thread; a run across chunks
// comes in pieces, on the writer's thread alone, and its bytes not yet answered are held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/auto_readings.h"
#include "engine/json_format.h"
#include "engine/reading_chooser.h"
#include "engine/run_format.h"

namespace tolvern {

// An answer's format; `json` is the same format when it is JSON, for the reading's fields.
struct AnswerFormat {
  const RunFormat* format = nullptr;
  const JsonFormat* json = nullptr;
};

// By answer: plain text, UTF-8, then the code pages in CyrillicCodePage's order.
inline constexpr std::size_t kAnswerCount = 2 + kCyrillicCodePageCount;
using AnswerFormats = std::array<AnswerFormat, kAnswerCount>;

class AutoFormat final : public RunFormat {
 public:
  AutoFormat(const AutoReadings& readings, unsigned min_length, const AnswerFormats& answers);
  ~AutoFormat() override;

  std::size_t MaxOutput(std::size_t count) const override;
  std::size_t HeldOutput() const override;
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const override;
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override;
  std::uint8_t* Close(std::uint8_t* out) const override;
  std::uint8_t* Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                      std::uint64_t offset) const override;

 private:
  class Writer;

  const AutoReadings& readings_;
  unsigned min_;
  AnswerFormats answers_;
  std::size_t per_answer_ = 0;  // the most bytes an answer adds beside its characters
  std::size_t per_char_ = 0;    // the most bytes a character takes
  // The run across chunks, answered as it comes.
  std::unique_ptr<Writer> stream_writer_;
  std::unique_ptr<ReadingChooser> stream_;
  std::size_t stream_held_ = 0;
};

}  // namespace tolvern
