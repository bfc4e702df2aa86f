// The scan of one chunk of the source, compiled once for each vector path: it decodes the
// chunk's bytes into characters, classifies them 64 at a time and finds the runs of members
// that begin after its first outsider and end before its end. The runs at its edges, which may
// go on in the chunks before and after, are left to whoever joins the chunks
// (engine/run_joiner.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/char_offsets.h"
#include "engine/decode_types.h"
#include "engine/scan_tables.h"
#include "engine/vector_path.h"

namespace tolvern {

class RunFormat;

// Bytes behind a chunk's end that the kernels may read (their values do not matter), and
// behind the output's end that they may overwrite.
inline constexpr std::size_t kScanSlack = 128;

// A run a chunk's scan wrote whole, for the merge of several lanes: the offset of its first
// character and where its bytes end, from the start of the chunk's output.
struct RunIndexEntry {
  std::uint64_t offset;
  std::size_t end;
};

// Where a chunk's edge runs are.
struct ChunkEdges {
  std::size_t head = 0;  // members before the first outsider; the chunk's size when it has none
  std::size_t tail = 0;  // where the members after the last outsider begin (the size: none)
};

struct ScanKernel {
  // masks[k] bit i: whether byte 64 * k + i is a member, for `words` whole words.
  void (*classify)(const ScanTables& tables, const std::uint8_t* bytes, std::size_t words,
                   std::uint64_t* masks);
  // The report's lines of the chunk's own runs (their bytes and CR LF), written at `out`.
  ChunkEdges (*report_runs)(const ScanTables& tables, const RunShape& shape,
                            const std::uint8_t* bytes, std::size_t count, std::uint8_t*& out);
  // The same ending in LF: the lines of the shell's format without offsets or names.
  ChunkEdges (*line_runs)(const ScanTables& tables, const RunShape& shape,
                          const std::uint8_t* bytes, std::size_t count, std::uint8_t*& out);
  // The chunk's own runs handed to a format, with the offsets of their first characters.
  ChunkEdges (*format_runs)(const ScanTables& tables, const RunShape& shape,
                            const std::uint8_t* bytes, std::size_t count,
                            const CharOffsets& offsets, const RunFormat& format,
                            std::uint8_t*& out);
  // The lines of report_runs (`crlf`) or line_runs, each run indexed at `entries` (room: MostRuns
  // of the chunk) from `out`'s start; how many goes to `indexed`.
  ChunkEdges (*indexed_lines)(const ScanTables& tables, const RunShape& shape,
                              const std::uint8_t* bytes, std::size_t count,
                              const CharOffsets& offsets, bool crlf, std::uint8_t*& out,
                              RunIndexEntry* entries, std::size_t& indexed);
  // How many members the chunk begins with (its size when it has no outsider).
  std::size_t (*leading_members)(const ScanTables& tables, const std::uint8_t* bytes,
                                 std::size_t count);

  // The decoders of engine/char_decoder.h that have vector code: UTF-16 in either byte order,
  // UTF-8.
  std::size_t (*decode_utf16le)(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                                const ChunkContext& context, std::uint8_t* chars,
                                CharOffsets& offsets);
  std::size_t (*decode_utf16be)(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                                const ChunkContext& context, std::uint8_t* chars,
                                CharOffsets& offsets);
  std::size_t (*decode_utf8)(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                             const ChunkContext& context, std::uint8_t* chars,
                             const WideChars& wide, CharOffsets& offsets);
};

// The kernel of the path; kWidest gives ActiveVectorPath's, a path the processor cannot run
// the one below it.
const ScanKernel& KernelFor(VectorPath path);

// Each path's kernel, null where the build has none (the x86 ones elsewhere).
const ScanKernel* Avx512Kernel();
const ScanKernel* Avx2Kernel();
const ScanKernel* Sse2Kernel();
const ScanKernel& BytesKernel();

}  // namespace tolvern
