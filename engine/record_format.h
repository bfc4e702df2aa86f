// The runs of one encoding of several, as records that wait to be merged with the others' in
// order of offset (engine/run_merger.h): W offset length bytes for a whole run; O offset, then
// P length bytes for each piece, then C for one that crosses chunks. Numbers little-endian,
// offsets 8 bytes, lengths 4.
#pragma once

#include "engine/run_format.h"

namespace tolvern {

inline constexpr std::uint8_t kRecordWhole = 'W';
inline constexpr std::uint8_t kRecordOpen = 'O';
inline constexpr std::uint8_t kRecordPiece = 'P';
inline constexpr std::uint8_t kRecordClose = 'C';

class RecordFormat final : public RunFormat {
 public:
  explicit RecordFormat(unsigned min_length) : min_(min_length) {}

  std::size_t MaxOutput(std::size_t count) const override;
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const override;
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override;
  std::uint8_t* Close(std::uint8_t* out) const override;
  std::uint8_t* Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                      std::uint64_t offset) const override;

 private:
  unsigned min_;
};

}  // namespace tolvern
