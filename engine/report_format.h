// The program's report: each run's characters in code page 866, then CR LF.
#pragma once

#include "engine/char_writing.h"
#include "engine/encoding.h"
#include "engine/run_format.h"

namespace tolvern {

class ReportFormat final : public RunFormat {
 public:
  // The runs of `encoding`, whose characters code page 866 has as its table says.
  explicit ReportFormat(Encoding encoding = Encoding::kCp866) : writing_(Cp866Writing(encoding)) {}

  // A run of n >= 1 bytes and the outsider after it give n + 2 bytes: at most 1.5 per byte.
  std::size_t MaxOutput(std::size_t count) const override {
    return count + count / 2 + 2 + kScanSlack;
  }
  ChunkEdges ScanChunk(const ScanKernel& kernel, const ScanTables& tables, const RunShape& shape,
                       const std::uint8_t* bytes, std::size_t count, const CharOffsets&,
                       std::uint8_t*& out) const override;
  ChunkEdges ScanChunkIndexed(const ScanKernel& kernel, const ScanTables& tables,
                              const RunShape& shape, const std::uint8_t* bytes, std::size_t count,
                              const CharOffsets& offsets, std::uint8_t*& out,
                              RunIndexEntry* entries, std::size_t& indexed) const override;
  const CharWriting* IndexedWriting() const override {
    return writing_.identity ? nullptr : &writing_;
  }
  const void* SharedRunsKey() const override;
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t) const override { return out; }
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override;
  std::uint8_t* Close(std::uint8_t* out) const override;

 private:
  const CharWriting& writing_;
};

}  // namespace tolvern
