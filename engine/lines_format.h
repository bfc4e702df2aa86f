// The shell's formats of the runs: a run per line, ending in LF (or strings' -s separator), in
// UTF-8 or code page 866 (strings' encodings as they are read), optionally after the source's
// name and ": " and the run's offset in the source, the columns of `strings -a -f -t d|o|x`
// (the name as given, then the offset right-aligned in 7 places and a space).
#pragma once

#include <string>
#include <string_view>

#include "engine/char_writing.h"
#include "engine/encoding.h"
#include "engine/run_format.h"

namespace tolvern {

enum class LinesEncoding { kUtf8, kCp866 };
enum class LinesRadix { kNone, kDecimal, kOctal, kHex };

struct LinesOptions {
  LinesEncoding encoding = LinesEncoding::kUtf8;
  LinesRadix radix = LinesRadix::kNone;
  bool print_name = false;
  // The run's encoding's name (the reading --encoding auto chose) and a space, after the offset.
  bool print_encoding = false;
  std::string separator = "\n";  // written after each run (strings -s)
};

class LinesFormat final : public RunFormat {
 public:
  // `name`: the bytes written before each run with print_name, as they are. `min_length`: the
  // scan's, which bounds how many runs a chunk holds. `origin`: added to the offsets (the
  // linear address of a memory range's first byte). `encoding`: the runs', whose characters
  // are written in UTF-8 or code page 866 as the options say (strings' encodings' as they are).
  // `extended_letters`: whether the extended letters are members (kClassExtended).
  LinesFormat(const LinesOptions& options, std::string_view name, unsigned min_length,
              std::uint64_t origin = 0, Encoding encoding = Encoding::kCp866,
              bool extended_letters = false);

  std::size_t MaxOutput(std::size_t count) const override;
  ChunkEdges ScanChunk(const ScanKernel& kernel, const ScanTables& tables, const RunShape& shape,
                       const std::uint8_t* bytes, std::size_t count, const CharOffsets& offsets,
                       std::uint8_t*& out) const override;
  ChunkEdges ScanChunkIndexed(const ScanKernel& kernel, const ScanTables& tables,
                              const RunShape& shape, const std::uint8_t* bytes, std::size_t count,
                              const CharOffsets& offsets, std::uint8_t*& out,
                              RunIndexEntry* entries, std::size_t& indexed) const override;
  const CharWriting* IndexedWriting() const override {
    return TextOnly() && !writing_.identity ? &writing_ : nullptr;
  }
  const void* SharedRunsKey() const override;
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const override;
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override;
  std::uint8_t* Close(std::uint8_t* out) const override;
  std::uint8_t* Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                      std::uint64_t offset) const override;

 private:
  // Whether the lines hold the runs' text alone, ending in LF, which the kernels write.
  bool TextOnly() const {
    return prefix_.empty() && encoding_name_.empty() && options_.radix == LinesRadix::kNone &&
           options_.separator == "\n";
  }
  LinesOptions options_;
  std::string prefix_;         // the name and ": "
  std::string encoding_name_;  // the encoding's name and a space
  unsigned min_;
  std::uint64_t origin_;
  const CharWriting& writing_;
};

}  // namespace tolvern
