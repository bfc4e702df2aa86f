#include "engine/lines_format.h"

#include <vector>

#include "engine/run_text.h"
#include "engine/scan_kernel.h"

namespace tolvern {

LinesFormat::LinesFormat(const LinesOptions& options, std::string_view name, unsigned min_length,
                         std::uint64_t origin, Encoding encoding, bool extended_letters)
    : options_(options),
      min_(min_length),
      origin_(origin),
      writing_(options.encoding == LinesEncoding::kCp866 ? Cp866Writing(encoding, extended_letters)
                                                         : Utf8Writing(encoding)) {
  if (options.print_name) prefix_ = std::string(name) + ": ";
  if (options.print_encoding) encoding_name_ = std::string(EncodingName(encoding)) + " ";
}

std::size_t LinesFormat::MaxOutput(std::size_t count) const {
  // A character is at most three bytes; each run has its prefix, offset and separator.
  return 3 * count +
         MostRuns(count, min_) * (prefix_.size() + kMostOffsetBytes + encoding_name_.size() +
                                  options_.separator.size()) +
         kScanSlack;
}

ChunkEdges LinesFormat::ScanChunk(const ScanKernel& kernel, const ScanTables& tables,
                                  const RunShape& shape, const std::uint8_t* bytes,
                                  std::size_t count, const CharOffsets& offsets,
                                  std::uint8_t*& out) const {
  if (!TextOnly()) return kernel.format_runs(tables, shape, bytes, count, offsets, *this, out);
  // The kernels write the lines themselves, without a call per run, the characters as they
  // are: written over where each is one byte, else made so (ASCII, most of them, eight bytes
  // at a time).
  if (writing_.single) {
    std::uint8_t* const start = out;
    const ChunkEdges edges = kernel.line_runs(tables, shape, bytes, count, out);
    WriteCharsInPlace(start, static_cast<std::size_t>(out - start), writing_);
    return edges;
  }
  thread_local std::vector<std::uint8_t> lines;
  lines.resize(count + count / 2 + 2 + kScanSlack);
  std::uint8_t* end = lines.data();
  const ChunkEdges edges = kernel.line_runs(tables, shape, bytes, count, end);
  out = PutChars(out, lines.data(), static_cast<std::size_t>(end - lines.data()), writing_);
  return edges;
}

ChunkEdges LinesFormat::ScanChunkIndexed(const ScanKernel& kernel, const ScanTables& tables,
                                         const RunShape& shape, const std::uint8_t* bytes,
                                         std::size_t count, const CharOffsets& offsets,
                                         std::uint8_t*& out, RunIndexEntry* entries,
                                         std::size_t& indexed) const {
  if (!TextOnly())
    return RunFormat::ScanChunkIndexed(kernel, tables, shape, bytes, count, offsets, out, entries,
                                       indexed);
  // Written as they are: the merge writes them as the lane's writing has them (IndexedWriting).
  return kernel.indexed_lines(tables, shape, bytes, count, offsets, false, out, entries, indexed);
}

const void* LinesFormat::SharedRunsKey() const {
  // The lines of a run's characters alone: the same for every text-only lines format.
  static constexpr char kTextLines = 0;
  return TextOnly() ? &kTextLines : nullptr;
}

std::uint8_t* LinesFormat::Open(std::uint8_t* out, std::uint64_t offset) const {
  out = PutBytes(out, prefix_.data(), prefix_.size());
  offset += origin_;
  // strings prints the offset in 7 places and a space.
  switch (options_.radix) {
    case LinesRadix::kNone:
      return PutBytes(out, encoding_name_.data(), encoding_name_.size());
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
  return PutBytes(out, encoding_name_.data(), encoding_name_.size());
}

std::uint8_t* LinesFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                 std::size_t count) const {
  return PutChars(out, bytes, count, writing_);
}

std::uint8_t* LinesFormat::Close(std::uint8_t* out) const {
  return PutBytes(out, options_.separator.data(), options_.separator.size());
}

std::uint8_t* LinesFormat::Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                                 std::uint64_t offset) const {
  return LinesFormat::Close(LinesFormat::Piece(LinesFormat::Open(out, offset), bytes, count));
}

}  // namespace tolvern
