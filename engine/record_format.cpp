/*
 * Turns runs into tagged binary records, each call appending at the given pointer and returning
 * the new end. A run inside one chunk takes a single Whole record; one that crosses chunks takes
 * Open, its Pieces, then Close, in that order. Nothing is remembered between calls.
 */
#include "engine/record_format.h"

#include <cstring>

#include "engine/run_text.h"
#include "engine/scan_kernel.h"

namespace tolvern {

namespace {

std::uint8_t* PutOffset(std::uint8_t* out, std::uint64_t offset) {
  for (int i = 0; i < 8; ++i) *out++ = static_cast<std::uint8_t>(offset >> (8 * i));
  return out;
}

// Keeps the low 32 bits, so a count must fit in them.
std::uint8_t* PutLength(std::uint8_t* out, std::size_t count) {
  for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(count >> (8 * i));
  return out;
}

}  // namespace

// Overhead is 9 + 5 + 5 + 1 = 20 for a crossing run, and 13 for a whole one.
std::size_t RecordFormat::MaxOutput(std::size_t count) const {
  // A run crossing chunks: O, two pieces (the bytes held and the chunk's), C.
  return count + MostRuns(count, min_) * 20 + kScanSlack;
}

std::uint8_t* RecordFormat::Open(std::uint8_t* out, std::uint64_t offset) const {
  *out++ = kRecordOpen;
  return PutOffset(out, offset);
}

std::uint8_t* RecordFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                  std::size_t count) const {
  // An empty piece leaves no record.
  if (count == 0) return out;
  *out++ = kRecordPiece;
  out = PutLength(out, count);
  return PutBytes(out, bytes, count);
}

std::uint8_t* RecordFormat::Close(std::uint8_t* out) const {
  *out++ = kRecordClose;
  return out;
}

std::uint8_t* RecordFormat::Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                                  std::uint64_t offset) const {
  *out++ = kRecordWhole;
  out = PutOffset(out, offset);
  out = PutLength(out, count);
  return PutBytes(out, bytes, count);
}

}  // namespace tolvern
