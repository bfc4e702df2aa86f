#include "engine/report_format.h"

#include "engine/run_text.h"

namespace tolvern {

ChunkEdges ReportFormat::ScanChunk(const ScanKernel& kernel, const ScanTables& tables,
                                   const RunShape& shape, const std::uint8_t* bytes,
                                   std::size_t count, const CharOffsets&,
                                   std::uint8_t*& out) const {
  // The kernel writes the lines of the characters as they are; CR LF is the same in every
  // writing.
  std::uint8_t* const start = out;
  const ChunkEdges edges = kernel.report_runs(tables, shape, bytes, count, out);
  WriteCharsInPlace(start, static_cast<std::size_t>(out - start), writing_);
  return edges;
}

ChunkEdges ReportFormat::ScanChunkIndexed(const ScanKernel& kernel, const ScanTables& tables,
                                          const RunShape& shape, const std::uint8_t* bytes,
                                          std::size_t count, const CharOffsets& offsets,
                                          std::uint8_t*& out, RunIndexEntry* entries,
                                          std::size_t& indexed) const {
  // Written as they are: the merge writes them as the lane's writing has them (IndexedWriting).
  return kernel.indexed_lines(tables, shape, bytes, count, offsets, true, out, entries, indexed);
}

const void* ReportFormat::SharedRunsKey() const {
  static constexpr char kReportLines = 0;
  return &kReportLines;
}

std::uint8_t* ReportFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                  std::size_t count) const {
  return PutChars(out, bytes, count, writing_);
}

std::uint8_t* ReportFormat::Close(std::uint8_t* out) const {
  out[0] = 0x0D;
  out[1] = 0x0A;
  return out + 2;
}

}  // namespace tolvern
