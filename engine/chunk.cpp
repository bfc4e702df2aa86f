#include "engine/chunk.h"

#include <algorithm>

namespace tolvern {

namespace {

template <class T>
std::unique_ptr<T[]> NewArray(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

}  // namespace

std::uint64_t ChunkMemory(const ScanContext& s, std::size_t size, bool own_output) {
  std::uint64_t bytes = kBufferAlignment + size + 2 + kScanSlack;
  for (const ScanLane& lane : s.lanes) {
    if (!IsCodePage866(lane.encoding)) bytes += size + 16 + kScanSlack;
    if (MarksWideChars(lane.encoding)) bytes += 12 * WideWords(size);
    if (own_output) bytes += lane.format->MaxOutput(size);
  }
  return bytes;
}

Chunk::Chunk(std::size_t size, const ScanContext& s, bool own_output)
    : in(MakeAlignedBytes(kBufferAlignment + size + 2 + kScanSlack)), lanes(s.lanes.size()) {
  ok = in != nullptr;
  for (std::size_t i = 0; i < s.lanes.size(); ++i) {
    LaneChunk& l = lanes[i];
    if (!IsCodePage866(s.lanes[i].encoding)) {
      l.own_chars = MakeAlignedBytes(size + 16 + kScanSlack);
      ok = ok && l.own_chars != nullptr;
    }
    if (MarksWideChars(s.lanes[i].encoding)) {
      l.wide_masks = NewArray<std::uint64_t>(WideWords(size));
      l.wide_before = NewArray<std::uint32_t>(WideWords(size));
      ok = ok && l.wide_masks != nullptr && l.wide_before != nullptr;
    }
    if (own_output) {
      l.out = MakeAlignedBytes(s.lanes[i].format->MaxOutput(size));
      ok = ok && l.out != nullptr;
    }
  }
}

void ReadChunkAt(const ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
                 bool context) {
  c.offset = offset;
  c.failed = false;
  c.context = {};
  if (!context) {
    c.got = source.ReadAt(offset, c.data(), want, c.failed);
    c.last = c.failed || c.got < want;
    return;
  }
  const std::size_t before = offset > 0 ? 1 : 0;
  std::size_t n = source.ReadAt(offset - before, c.data() - before, want + 1 + before, c.failed);
  c.context.has_before = before > 0 && n > 0;
  c.context.before = c.data()[-1];
  n -= std::min(n, before);
  c.got = std::min(n, want);
  // The byte after is there only when the read reached it: a shorter one leaves what an earlier
  // chunk left in the buffer.
  c.context.has_after = n > want;
  c.context.after = c.data()[want];
  c.last = c.failed || n <= want;
}

void ReadChunkInOrder(ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
                      InOrderCarry* carry) {
  c.offset = offset;
  c.failed = false;
  c.context = {};
  if (carry == nullptr) {
    c.got = source.ReadBlock(c.data(), want);
    c.last = c.got == 0;  // a pipe gives what has arrived
    return;
  }
  std::size_t n = 0;
  if (carry->has_pending) c.data()[n++] = carry->pending;
  if (!carry->ended) {
    const std::size_t got = source.ReadBlock(c.data() + n, want + 1 - n);
    carry->ended = got == 0;
    n += got;
  }
  c.context.has_before = carry->has_previous;
  c.context.before = carry->previous;
  carry->has_pending = !carry->ended && n > 0;
  if (carry->has_pending) {
    carry->pending = c.data()[--n];
    c.context.has_after = true;
    c.context.after = carry->pending;
  }
  c.got = n;
  if (n > 0) {
    carry->has_previous = true;
    carry->previous = c.data()[n - 1];
  }
  c.last = carry->ended && !carry->has_pending;
}

void DecodeLanes(const ScanContext& s, Chunk& c) {
  for (std::size_t i = 0; i < s.lanes.size(); ++i) {
    LaneChunk& l = c.lanes[i];
    if (IsCodePage866(s.lanes[i].encoding)) {
      l.chars = c.data();
      l.count = c.got;
      l.offsets = {c.offset, 1, nullptr, nullptr};
    } else {
      l.chars = l.own_chars.get();
      l.count =
          DecodeChunk(s.kernel, s.lanes[i].encoding, c.data(), c.got, c.offset, c.context,
                      l.own_chars.get(), {l.wide_masks.get(), l.wide_before.get()}, l.offsets);
    }
  }
}

std::uint8_t* ScanOwnRuns(const ScanContext& s, const RunFormat& format, LaneChunk& l,
                          std::uint8_t* out) {
  l.edges = format.ScanChunk(s.kernel, s.tables, s.shape, l.chars, l.count, l.offsets, out);
  l.tail_opened = false;
  const std::size_t trailing = l.count - l.edges.tail;
  if (l.edges.head < l.count && trailing >= s.shape.min) {
    out = format.Open(out, l.offsets.At(l.edges.tail));
    out = format.Piece(out, l.chars + l.edges.tail, trailing);
    l.tail_opened = true;
  }
  return out;
}

}  // namespace tolvern
