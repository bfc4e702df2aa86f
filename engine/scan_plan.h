// How one run divides its work: the threads that scan a file's chunks, and the part of the
// source whose runs it reports. Neither changes what is reported for a part: that is always
// what one thread reading the whole source writes for it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvern {

struct ScanPlan {
  static constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};

  // Threads scanning chunks at once: a file that can be read by position is cut into chunks
  // for them; other sources (pipes, memory) are read in order on the caller's thread.
  unsigned jobs = 1;
  // The runs that begin at bytes [first_byte, end_byte) of the source are written, each whole
  // even where it goes on past end_byte; one that began before first_byte is not. The report's
  // header is written only by the part that begins the source (first_byte 0, end_byte above
  // it), so that the reports of consecutive parts put together are the report of the whole.
  // MinLength 0, the byte-by-byte rule's own, always takes the whole source on one thread.
  std::uint64_t first_byte = 0;
  std::uint64_t end_byte = kToTheEnd;
  // Whether the part begins the source and so writes the header (an empty one, 0:0, has
  // nothing, so that parts of any sizes add up).
  bool BeginsSource() const { return first_byte == 0 && end_byte > 0; }
  // Bytes per chunk; 0 takes the engine's own sizes. Tests give small ones, so that chunk
  // edges fall everywhere.
  std::size_t chunk_bytes = 0;
};

}  // namespace tolvern
