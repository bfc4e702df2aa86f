#include "engine/chunk.h"

#include "engine/run_text.h"

#include <algorithm>
#include <cstring>

namespace tolvern {

namespace {

template <class T>
std::unique_ptr<T[]> NewArray(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

}  // namespace

std::uint64_t ChunkMemory(const ScanContext& s, std::size_t size, bool own_output) {
  std::uint64_t bytes = kBufferAlignment + size + kMostContextBytes + kScanSlack;
  for (const ScanLane& lane : s.lanes) {
    if (!ReadsBytesAsChars(lane.encoding) || lane.units_first != nullptr)
      bytes += size + 16 + kScanSlack;
    if (MarksWideChars(lane.encoding)) bytes += 12 * WideWords(size);
    if (MarksWiderChars(lane.encoding)) bytes += 12 * WideWords(size);
    if (own_output) bytes += lane.format->MaxOutput(size);
    if (s.merged) bytes += sizeof(RunIndexEntry) * MostRuns(size, s.shape.min);
  }
  return bytes;
}

Chunk::Chunk(std::size_t size, const ScanContext& s, bool own_output)
    : in(MakeAlignedBytes(kBufferAlignment + size + kMostContextBytes + kScanSlack)),
      lanes(s.lanes.size()) {
  ok = in != nullptr;
  for (std::size_t i = 0; i < s.lanes.size(); ++i) {
    LaneChunk& l = lanes[i];
    if (s.lanes[i].same_as != ScanLane::kOwnScan) continue;  // it reads another lane's
    if (!ReadsBytesAsChars(s.lanes[i].encoding) || s.lanes[i].units_first != nullptr) {
      l.own_chars = MakeAlignedBytes(size + 16 + kScanSlack);
      ok = ok && l.own_chars != nullptr;
    }
    if (MarksWideChars(s.lanes[i].encoding)) {
      l.wide_masks = NewArray<std::uint64_t>(WideWords(size));
      l.wide_before = NewArray<std::uint32_t>(WideWords(size));
      ok = ok && l.wide_masks != nullptr && l.wide_before != nullptr;
    }
    if (MarksWiderChars(s.lanes[i].encoding)) {
      l.wider_masks = NewArray<std::uint64_t>(WideWords(size));
      l.wider_before = NewArray<std::uint32_t>(WideWords(size));
      ok = ok && l.wider_masks != nullptr && l.wider_before != nullptr;
    }
    if (own_output) {
      l.out = MakeAlignedBytes(s.lanes[i].format->MaxOutput(size));
      ok = ok && l.out != nullptr;
    }
    if (s.merged) {
      l.index = NewArray<RunIndexEntry>(MostRuns(size, s.shape.min));
      ok = ok && l.index != nullptr;
    }
  }
}

void ReadChunkAt(const ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
                 unsigned context) {
  c.offset = offset;
  c.failed = false;
  c.context = {};
  const auto before = static_cast<unsigned>(std::min<std::uint64_t>(offset, context));
  std::size_t n =
      source.ReadAt(offset - before, c.data() - before, want + context + before, c.failed);
  c.context.before = static_cast<unsigned>(std::min<std::size_t>(n, before));
  n -= c.context.before;
  c.got = std::min(n, want);
  // The bytes after are there only as far as the read reached: a shorter one leaves what an
  // earlier chunk left in the buffer.
  c.context.after = static_cast<unsigned>(n > want ? n - want : 0);
  // Without context a read of all it asked says nothing of what follows.
  c.last = c.failed || (context > 0 ? n <= want : n < want);
}

void ReadChunkInOrder(ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
                      unsigned context, InOrderCarry& carry) {
  c.offset = offset;
  c.failed = false;
  c.context = {};
  if (context == 0) {
    c.got = source.ReadBlock(c.data(), want);
    c.last = c.got == 0;  // a pipe gives what has arrived
    return;
  }
  std::uint8_t* const data = c.data();
  for (unsigned k = 0; k < carry.previous_count; ++k)
    data[static_cast<std::ptrdiff_t>(k) - carry.previous_count] = carry.previous[k];
  c.context.before = carry.previous_count;
  std::size_t n = carry.pending_count;
  std::memcpy(data, carry.pending, n);
  if (!carry.ended) {
    const std::size_t got = source.ReadBlock(data + n, want + context - n);
    carry.ended = got == 0;
    n += got;
  }
  // More than the chunk's bytes: the rest comes after it, as many as the context needs (the
  // source's end may give fewer).
  while (n > want && n < want + context && !carry.ended) {
    const std::size_t got = source.ReadBlock(data + n, want + context - n);
    carry.ended = got == 0;
    n += got;
  }
  // The last bytes read are the next chunk's first, and this one's bytes after; fewer than the
  // context's, while the source goes on, leave this chunk empty until more have arrived.
  const auto held = static_cast<unsigned>(n > want      ? n - want
                                          : carry.ended ? 0
                                                        : std::min<std::size_t>(n, context));
  c.got = n - held;
  c.context.after = held;
  carry.pending_count = held;
  std::memcpy(carry.pending, data + c.got, held);
  // The last bytes of the chunk (or, for an empty one, those before it) come before the next.
  if (c.got > 0) {
    const auto keep = static_cast<unsigned>(std::min<std::size_t>(c.got, context));
    std::uint8_t last[kMostContextBytes];
    const unsigned from_before = std::min(carry.previous_count, context - keep);
    for (unsigned k = 0; k < from_before; ++k)
      last[k] = carry.previous[carry.previous_count - from_before + k];
    std::memcpy(last + from_before, data + c.got - keep, keep);
    carry.previous_count = from_before + keep;
    std::memcpy(carry.previous, last, carry.previous_count);
  }
  c.last = carry.ended && held == 0;
}

void DecodeLanes(const ScanContext& s, Chunk& c) {
  for (std::size_t i = 0; i < s.lanes.size(); ++i) {
    LaneChunk& l = c.lanes[i];
    if (s.lanes[i].same_as != ScanLane::kOwnScan) {
      const LaneChunk& from = c.lanes[s.lanes[i].same_as];
      l.chars = from.chars;
      l.count = from.count;
      l.offsets = from.offsets;
    } else if (s.lanes[i].units_first != nullptr) {
      l.chars = l.own_chars.get();
      l.count = c.got;
      l.offsets = {c.offset, 1, nullptr, nullptr};
      DecodeUnitsFirst(s.kernel, *s.lanes[i].units_first, c.data(), c.got, c.offset, c.context,
                       l.own_chars.get());
    } else if (ReadsBytesAsChars(s.lanes[i].encoding)) {
      l.chars = c.data();
      l.count = c.got;
      l.offsets = {c.offset, 1, nullptr, nullptr};
    } else {
      l.chars = l.own_chars.get();
      l.count = DecodeChunk(
          s.kernel, s.lanes[i].encoding, s.lanes[i].tables->table, c.data(), c.got, c.offset,
          c.context, l.own_chars.get(),
          {l.wide_masks.get(), l.wide_before.get(), l.wider_masks.get(), l.wider_before.get()},
          l.offsets);
      if (s.lanes[i].apart_from != nullptr)
        SetUnitsApart(s.kernel, *s.lanes[i].apart_from, s.lanes[i].encoding == Encoding::kUtf16Be,
                      c.data(), c.got, c.offset, c.context, l.own_chars.get(), l.count);
    }
  }
}

std::uint8_t* ScanOwnRuns(const ScanContext& s, const ScanLane& lane, LaneChunk& l,
                          std::uint8_t* out) {
  const RunFormat& format = *lane.format;
  l.runs_base = out;
  l.index_count = 0;
  l.runs = l.index.get();
  if (s.merged) {
    // Each run indexed, for the merge to take them in order of offset.
    l.edges = format.ScanChunkIndexed(s.kernel, *lane.tables, s.shape, l.chars, l.count, l.offsets,
                                      out, l.index.get(), l.index_count);
  } else {
    l.edges = format.ScanChunk(s.kernel, *lane.tables, s.shape, l.chars, l.count, l.offsets, out);
  }
  const std::size_t trailing = l.count - l.edges.tail;
  l.tail_opened = l.edges.head < l.count && trailing >= s.shape.min;
  // Merged, the lane's writer writes them (each lane its own, when the scan is shared).
  if (l.tail_opened && !s.merged) {
    out = format.Open(out, l.offsets.At(l.edges.tail));
    out = format.Piece(out, l.chars + l.edges.tail, trailing);
  }
  return out;
}

void TakeSharedScan(const LaneChunk& from, LaneChunk& to) {
  to.edges = from.edges;
  to.tail_opened = from.tail_opened;
  to.runs = from.runs;
  to.index_count = from.index_count;
  to.runs_base = from.runs_base;
  to.out_end = from.out_end;
}

}  // namespace tolvern
