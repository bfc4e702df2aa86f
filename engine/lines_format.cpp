#include "engine/lines_format.h"

#include <vector>

#include "engine/run_text.h"
#include "engine/scan_kernel.h"

namespace {

// The report's lines (runs and CR LF) as these lines: the CRs dropped (no run holds one) and,
// for UTF-8, the letters in two bytes.
std::uint8_t* ReportLinesAsLines(std::uint8_t* out, const std::uint8_t* in, std::size_t count,
                                 bool utf8) {
  // Without a branch on the line ends: each byte written, the cursor moved past all but a CR.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = in[i];
    if (utf8 && b >= 0x80) {
      out = PutUtf8OfCp866(out, &b, 1);
      continue;
    }
    *out = b;
    out += b != 0x0D;
  }
  return out;
}

}  // namespace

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
  if (!TextOnly()) return kernel.format_runs(tables, shape, bytes, count, offsets, *this, out);
  // The report's kernel writes the lines without a call per run; they are then made these.
  thread_local std::vector<std::uint8_t> report;
  report.resize(count + count / 2 + 2 + kScanSlack);
  std::uint8_t* end = report.data();
  const ChunkEdges edges = kernel.report_runs(tables, shape, bytes, count, end);
  out = ReportLinesAsLines(out, report.data(), static_cast<std::size_t>(end - report.data()),
                           options_.encoding == LinesEncoding::kUtf8);
  return edges;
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

std::uint8_t* LinesFormat::Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                                 std::uint64_t offset) const {
  return LinesFormat::Close(LinesFormat::Piece(LinesFormat::Open(out, offset), bytes, count));
}
