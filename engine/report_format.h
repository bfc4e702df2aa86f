// The program's report: each run's bytes as they stand, then CR LF.
#pragma once

#include "engine/run_format.h"

namespace tolvern {

class ReportFormat final : public RunFormat {
 public:
  // A run of n >= 1 bytes and the outsider after it give n + 2 bytes: at most 1.5 per byte.
  std::size_t MaxOutput(std::size_t count) const override {
    return count + count / 2 + 2 + kScanSlack;
  }
  ChunkEdges ScanChunk(const ScanKernel& kernel, const ScanTables& tables, const RunShape& shape,
                       const std::uint8_t* bytes, std::size_t count, const CharOffsets&,
                       std::uint8_t*& out) const override {
    return kernel.report_runs(tables, shape, bytes, count, out);
  }
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t) const override { return out; }
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override;
  std::uint8_t* Close(std::uint8_t* out) const override;
};

}  // namespace tolvern
