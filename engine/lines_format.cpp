#include "engine/lines_format.h"

#include "engine/run_text.h"
#include "engine/scan_kernel.h"

LinesFormat::LinesFormat(const LinesOptions& options, std::string_view name, unsigned min_length,
                         std::uint64_t origin)
    : options_(options), min_(min_length), origin_(origin) {
  if (options.print_name) prefix_ = std::string(name) + ": ";
}

std::size_t LinesFormat::MaxOutput(std::size_t count) const {
  // A character is at most two bytes of UTF-8; each run has its prefix, offset and LF.
  return 2 * count + MostRuns(count, min_) * (prefix_.size() + kMostOffsetBytes + 1) + kScanSlack;
}

ChunkEdges LinesFormat::ScanChunk(const ScanKernel& kernel, const ScanTables& tables,
                                  const RunShape& shape, const std::uint8_t* bytes,
                                  std::size_t count, const CharOffsets& offsets,
                                  std::uint8_t*& out) const {
  return kernel.format_runs(tables, shape, bytes, count, offsets, *this, out);
}

std::uint8_t* LinesFormat::Open(std::uint8_t* out, std::uint64_t offset) const {
  out = PutBytes(out, prefix_.data(), prefix_.size());
  offset += origin_;
  // strings prints the offset in 7 places and a space.
  switch (options_.radix) {
    case LinesRadix::kNone:
      return out;
    case LinesRadix::kDecimal:
      out = PutNumber(out, offset, 10, 7);
      break;
    case LinesRadix::kOctal:
      out = PutNumber(out, offset, 8, 7);
      break;
    case LinesRadix::kHex:
      out = PutNumber(out, offset, 16, 7);
      break;
  }
  *out++ = ' ';
  return out;
}

std::uint8_t* LinesFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                 std::size_t count) const {
  if (options_.encoding == LinesEncoding::kCp866) return PutBytes(out, bytes, count);
  return PutUtf8OfCp866(out, bytes, count);
}

std::uint8_t* LinesFormat::Close(std::uint8_t* out) const {
  *out++ = '\n';
  return out;
}
