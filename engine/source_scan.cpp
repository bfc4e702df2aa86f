#include "engine/source_scan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/char_decoder.h"
#include "engine/progress_steps.h"
#include "engine/record_format.h"
#include "engine/run_joiner.h"
#include "engine/run_merger.h"
#include "engine/run_output.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"

namespace tolvern {

namespace {

// Chunks read on the caller's thread: small enough to stay in the second-level cache with
// their output between the read and the write.
constexpr std::size_t kInlineChunk = 64 * 1024;
// Chunks for worker threads: large enough that handing one over costs nothing next to it.
constexpr std::size_t kWorkerChunkSize = 512 * 1024;
// The report is written in pieces of about this size: fewer, larger writes cost the host less.
constexpr std::size_t kGather = 256 * 1024;
// Chunks are no smaller, however small the source (unless a test asks, or a format whose runs
// each take much room, such as a long name before each, needs them smaller).
constexpr std::size_t kSmallestChunk = 16 * 1024;
constexpr std::size_t kLeastChunk = 1024;
// What the worker threads' slots may take together, however many there are; and the caller's
// own chunk.
constexpr std::uint64_t kSlotMemory = 40 << 20;
constexpr std::uint64_t kInlineMemory = 16 << 20;
// What the runs of one encoding may take in memory while they wait behind another's.
constexpr std::size_t kQueueMemory = 2 << 20;

std::unique_ptr<std::uint8_t[]> Bytes(std::size_t count) {
  // Not zeroed: only the pages that are written are ever touched.
  return std::make_unique_for_overwrite<std::uint8_t[]>(count);
}

// What every chunk's scan needs; shared, unchanged, by the worker threads.
struct ScanContext {
  std::span<const ScanLane> lanes;  // each with the format its chunk output is written in
  const ScanKernel& kernel;
  const ScanTables& tables;
  const RunShape& shape;
  // Whether a chunk is read with the bytes around it, which decoding needs.
  bool context_bytes;
};

// One lane's part of a chunk: its characters, where they lie, and what its scan found. A
// worker's chunk has its own output; one scanned on the caller's thread goes straight to the
// lane's.
struct LaneChunk {
  std::unique_ptr<std::uint8_t[]> own_chars;  // decoded; null: the chunk's bytes are its chars
  std::unique_ptr<std::uint64_t[]> wide_masks;
  std::unique_ptr<std::uint32_t[]> wide_before;
  std::unique_ptr<std::uint8_t[]> out;
  const std::uint8_t* chars = nullptr;
  std::size_t count = 0;
  CharOffsets offsets;
  ChunkEdges edges;
  bool tail_opened = false;  // its trailing members reached the minimum and were written
  std::size_t out_end = 0;   // the end of its own output

  std::uint64_t FirstOffset() const { return count > 0 ? offsets.At(0) : offsets.base; }
};

// The memory a chunk of `size` bytes takes, its own output included or not.
std::uint64_t ChunkMemory(const ScanContext& s, std::size_t size, bool own_output) {
  std::uint64_t bytes = size + 2 + kScanSlack;
  for (const ScanLane& lane : s.lanes) {
    if (!IsCodePage866(lane.encoding)) bytes += size + 16 + kScanSlack;
    if (MarksWideChars(lane.encoding)) bytes += 12 * WideWords(size);
    if (own_output) bytes += lane.format->MaxOutput(size);
  }
  return bytes;
}

// One chunk of the source: its bytes, and each lane's part.
struct Chunk {
  Chunk(std::size_t size, const ScanContext& s, bool own_output)
      : in(Bytes(size + 2 + kScanSlack)), lanes(s.lanes.size()) {
    for (std::size_t i = 0; i < s.lanes.size(); ++i) {
      LaneChunk& l = lanes[i];
      if (!IsCodePage866(s.lanes[i].encoding)) l.own_chars = Bytes(size + 16 + kScanSlack);
      if (MarksWideChars(s.lanes[i].encoding)) {
        l.wide_masks = std::make_unique_for_overwrite<std::uint64_t[]>(WideWords(size));
        l.wide_before = std::make_unique_for_overwrite<std::uint32_t[]>(WideWords(size));
      }
      if (own_output) l.out = Bytes(s.lanes[i].format->MaxOutput(size));
    }
  }

  // The chunk's bytes; the one before them (in[0]) is the context's.
  std::uint8_t* data() { return in.get() + 1; }

  std::unique_ptr<std::uint8_t[]> in;
  std::vector<LaneChunk> lanes;
  std::uint64_t offset = 0;  // of its first byte in the source
  std::size_t got = 0;       // bytes read
  bool failed = false;       // a positional read failed
  bool last = false;         // nothing follows: the read came back short or failed
  ChunkContext context;      // the bytes around it, when read with them
  // Worker threads: the chunk the slot may be read into next, and k + 1 once chunk k is in,
  // each slot with its own lock, so that hand-overs of different slots never meet.
  std::mutex turn;
  std::condition_variable changed;
  std::uint64_t free = 0;
  std::uint64_t ready = 0;
};

// Reads `want` bytes at `offset` by position; with context, the byte before and the one after
// too.
void ReadChunk(const ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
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
  c.context.before = c.in[0];
  n -= std::min(n, before);
  c.got = std::min(n, want);
  c.context.has_after = n > want;
  c.context.after = c.data()[want];
  c.last = c.failed || n <= want;
}

// A source read in order, with context: the last byte of each read is held back to be the
// chunk's byte after and the next one's first.
struct InOrderCarry {
  bool has_previous = false;
  std::uint8_t previous = 0;
  bool has_pending = false;
  std::uint8_t pending = 0;
  bool ended = false;
};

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

// Each lane's characters of the chunk's bytes.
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
          DecodeChunk(s.lanes[i].encoding, c.data(), c.got, c.offset, c.context, l.own_chars.get(),
                      {l.wide_masks.get(), l.wide_before.get()}, l.offsets);
    }
  }
}

// The lane's own runs of the chunk, written at `out`, and its trailing members when they
// already reach the minimum: neither depends on the chunks before it.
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

// One lane's runs taken in source order: joined at the chunks' edges and written to the lane's
// output, gathered into large writes.
class LaneWriter {
 public:
  LaneWriter(RunOutput& target, const ScanContext& s, const RunFormat& format, bool dropped,
             std::size_t chunk, std::size_t gather)
      : target_(target),
        s_(s),
        format_(format),
        joiner_(format, s.shape.min, dropped),
        gather_(gather),
        // Below `gather` before each chunk, then what the run it continues becomes (its head
        // and the bytes held), then its own output.
        out_(Bytes(gather + format.MaxOutput(chunk + 256) + format.MaxOutput(chunk))),
        end_(out_.get()) {}

  // A chunk read on the caller's thread, scanned straight into the output.
  void ScanAndEmit(LaneChunk& l) {
    const std::size_t head = s_.kernel.leading_members(s_.tables, l.chars, l.count);
    const bool ends = head < l.count;
    end_ = joiner_.Lead(end_, l.chars, head, ends, l.FirstOffset());
    if (ends) {
      end_ = ScanOwnRuns(s_, format_, l, end_);
      Trail(l);
    }
    if (end_ - out_.get() >= static_cast<std::ptrdiff_t>(gather_)) Flush();
  }

  // A chunk a worker has scanned into its own output.
  void Emit(LaneChunk& l) {
    const bool ends = l.edges.head < l.count;
    end_ = joiner_.Lead(end_, l.chars, l.edges.head, ends, l.FirstOffset());
    if (ends) Trail(l);
    if (l.out_end >= gather_ / 2) {
      Flush();
      target_.Write(l.out.get(), l.out_end);
    } else {
      std::memcpy(end_, l.out.get(), l.out_end);
      end_ += l.out_end;
    }
    if (end_ - out_.get() >= static_cast<std::ptrdiff_t>(gather_)) Flush();
  }

  // A chunk past the part, taken while a run begun in the part goes on: whether it still does.
  bool Continue(LaneChunk& l) {
    if (!joiner_.Pending()) return false;
    const std::size_t head = s_.kernel.leading_members(s_.tables, l.chars, l.count);
    const bool ends = head < l.count;
    end_ = joiner_.Lead(end_, l.chars, head, ends, l.FirstOffset());
    Flush();
    return !ends && joiner_.Pending();
  }

  bool Pending() const { return joiner_.Pending(); }

  // The source has ended.
  void Finish() {
    end_ = joiner_.Finish(end_);
    Flush();
  }

  // The least offset a run not yet written may begin at, once `scanned_end` bytes are taken.
  std::uint64_t Frontier(std::uint64_t scanned_end) const {
    return joiner_.Holding() ? joiner_.held_offset() : scanned_end;
  }

  void Flush() {
    if (end_ != out_.get()) target_.Write(out_.get(), static_cast<std::size_t>(end_ - out_.get()));
    end_ = out_.get();
  }

 private:
  void Trail(const LaneChunk& l) {
    joiner_.Trail(l.chars + l.edges.tail, l.count - l.edges.tail, l.offsets.At(l.edges.tail),
                  l.tail_opened);
  }

  RunOutput& target_;
  const ScanContext& s_;
  const RunFormat& format_;
  RunJoiner joiner_;
  const std::size_t gather_;
  std::unique_ptr<std::uint8_t[]> out_;
  std::uint8_t* end_;
};

// Takes the chunks in source order on the calling thread: reports the progress and hands each
// lane its part; with several lanes, merges their runs after each chunk.
class InOrderWriter {
 public:
  // `final_lanes`: what each lane's runs become in the report; `s.lanes` has the formats the
  // lanes write (records to merge, when there are several).
  InOrderWriter(platform::DosTextFile& report, const ScanContext& s,
                std::span<const ScanLane> final_lanes, const std::vector<bool>& dropped,
                ProgressSteps& progress, std::size_t chunk, std::size_t gather)
      : report_(report), s_(s), progress_(progress), frontiers_(s.lanes.size()) {
    if (s.lanes.size() > 1) {
      std::vector<const RunFormat*> formats;
      for (const ScanLane& lane : final_lanes) formats.push_back(lane.format);
      merger_ = std::make_unique<RunMerger>(std::move(formats), report_, kQueueMemory);
    }
    for (std::size_t i = 0; i < s.lanes.size(); ++i)
      lanes_.push_back(std::make_unique<LaneWriter>(merger_ ? merger_->Input(i) : report_, s,
                                                    *s.lanes[i].format, dropped[i], chunk, gather));
  }

  void ScanAndEmit(Chunk& c) {
    progress_.Advance(c.got);
    for (std::size_t i = 0; i < lanes_.size(); ++i) lanes_[i]->ScanAndEmit(c.lanes[i]);
    Merge(c.offset + c.got, nullptr);
  }

  void Emit(Chunk& c) {
    progress_.Advance(c.got);
    for (std::size_t i = 0; i < lanes_.size(); ++i) lanes_[i]->Emit(c.lanes[i]);
    Merge(c.offset + c.got, nullptr);
  }

  // The part has been taken: runs begun in it go on, through further chunks, to their ends.
  // `read` reads the chunk at an offset.
  template <class Read>
  void Continue(Chunk& c, std::uint64_t offset, Read read) {
    std::vector<bool> going(lanes_.size());
    bool any = false;
    for (std::size_t i = 0; i < lanes_.size(); ++i) any |= going[i] = lanes_[i]->Pending();
    while (any) {
      read(c, offset);
      if (c.got == 0 && c.last) return;
      DecodeLanes(s_, c);
      any = false;
      for (std::size_t i = 0; i < lanes_.size(); ++i)
        if (going[i]) any |= going[i] = lanes_[i]->Continue(c.lanes[i]);
      Merge(c.offset + c.got, &going);
      if (c.last) return;
      offset += c.got;
    }
  }

  // The source has ended.
  void Finish() {
    for (auto& lane : lanes_) lane->Finish();
    if (!merger_) return;
    std::fill(frontiers_.begin(), frontiers_.end(), RunMerger::kNoMore);
    merger_->Drain(frontiers_);
  }

  bool merge_failed() const { return merger_ && merger_->failed(); }

 private:
  // Writes the runs no lane can still give one before. `going`: past the part, the lanes whose
  // run goes on (the others give no more).
  void Merge(std::uint64_t scanned_end, const std::vector<bool>* going) {
    if (!merger_) return;
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
      lanes_[i]->Flush();
      frontiers_[i] =
          going != nullptr && !(*going)[i] ? RunMerger::kNoMore : lanes_[i]->Frontier(scanned_end);
    }
    merger_->Drain(frontiers_);
  }

  FileOutput report_;
  const ScanContext& s_;
  ProgressSteps& progress_;
  std::unique_ptr<RunMerger> merger_;
  std::vector<std::unique_ptr<LaneWriter>> lanes_;
  std::vector<std::uint64_t> frontiers_;
};

// Threads that read and scan chunks in turn, each into its slot; the caller takes them in
// order and gives each slot back once written. They never call the hooks, nor anything that
// could end the program. Stopped and joined when the object goes, the program's end included.
class ChunkWorkers {
 public:
  ChunkWorkers(const ByteSource& source, const ScanContext& s,
               std::vector<std::unique_ptr<Chunk>>& slots, std::size_t chunk, std::uint64_t start,
               std::uint64_t end, std::uint64_t last_index, unsigned jobs)
      : source_(source),
        s_(s),
        slots_(slots),
        chunk_(chunk),
        start_(start),
        end_(end),
        limit_(last_index) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      slots_[i]->free = i;
      slots_[i]->ready = 0;
    }
    for (unsigned i = 0; i < jobs; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads, or none: the caller then scans on its own
      }
    }
  }
  ~ChunkWorkers() {
    stop_.store(true, std::memory_order_relaxed);
    // Frees every slot, so that no worker waits for one.
    for (std::unique_ptr<Chunk>& slot : slots_) {
      {
        const std::lock_guard<std::mutex> lock(slot->turn);
        slot->free = kNoChunk;
      }
      slot->changed.notify_all();
    }
    for (std::thread& t : threads_) t.join();
  }
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  bool started() const { return !threads_.empty(); }

  // Chunk `k`, once scanned.
  Chunk& Take(std::uint64_t k) {
    Chunk& c = Slot(k);
    std::unique_lock<std::mutex> lock(c.turn);
    c.changed.wait(lock, [&] { return c.ready == k + 1; });
    return c;
  }
  // The writer is done with chunk `k`: its slot may take the chunk a round later.
  void Release(std::uint64_t k) {
    Chunk& c = Slot(k);
    {
      const std::lock_guard<std::mutex> lock(c.turn);
      c.free = k + slots_.size();
    }
    c.changed.notify_all();  // a worker a round further on may wait for it too
  }

 private:
  static constexpr std::uint64_t kNoChunk = ~std::uint64_t{0};

  Chunk& Slot(std::uint64_t k) { return *slots_[k % slots_.size()]; }

  void Work() {
    for (;;) {
      const std::uint64_t k = next_.fetch_add(1, std::memory_order_relaxed);
      // Nothing after a short chunk is wanted: the source ends there.
      if (k > limit_.load(std::memory_order_acquire)) return;
      // The slot is free once the chunk that had it before is written.
      Chunk& c = Slot(k);
      {
        std::unique_lock<std::mutex> lock(c.turn);
        c.changed.wait(lock, [&] { return c.free >= k; });
      }
      if (stop_.load(std::memory_order_relaxed)) return;
      const std::uint64_t offset = start_ + k * chunk_;
      ReadChunk(source_, c, offset,
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, end_ - offset)),
                s_.context_bytes);
      DecodeLanes(s_, c);
      for (std::size_t i = 0; i < s_.lanes.size(); ++i) {
        LaneChunk& l = c.lanes[i];
        l.out_end = 0;
        if (c.got > 0)
          l.out_end = static_cast<std::size_t>(
              ScanOwnRuns(s_, *s_.lanes[i].format, l, l.out.get()) - l.out.get());
      }
      if (c.last) {
        std::uint64_t limit = limit_.load(std::memory_order_relaxed);
        while (k < limit && !limit_.compare_exchange_weak(limit, k, std::memory_order_release)) {
        }
      }
      {
        const std::lock_guard<std::mutex> lock(c.turn);
        c.ready = k + 1;
      }
      c.changed.notify_all();
    }
  }

  const ByteSource& source_;
  const ScanContext& s_;
  std::vector<std::unique_ptr<Chunk>>& slots_;
  const std::size_t chunk_;
  const std::uint64_t start_, end_;
  std::atomic<std::uint64_t> next_{0};  // the next chunk to read
  std::atomic<std::uint64_t> limit_;    // the last chunk that may be read
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Slots per worker: while the writer takes one chunk, the workers have the next ones in hand.
constexpr unsigned kSlotsPerJob = 2;
// More threads than this gain nothing (the report is written by one) and only cost memory.
constexpr unsigned kMaxJobs = 64;

// Halves `chunk` (not below kLeastChunk) until `count` chunks of it take at most `memory`.
std::size_t Fit(const ScanContext& s, std::size_t chunk, std::uint64_t count, std::uint64_t memory,
                bool own_output) {
  while (chunk > kLeastChunk && count * ChunkMemory(s, chunk, own_output) > memory)
    chunk = std::max(kLeastChunk, chunk / 2);
  return chunk;
}

}  // namespace

ScanOutcome ScanLanes(ByteSource& source, platform::DosTextFile& report,
                      std::span<const ScanLane> lanes, const ClassTable& classes,
                      unsigned min_length, const ScanPlan& plan, const ExtractionHooks& hooks) {
  const ScanTables tables(classes);
  const RunShape shape(min_length);
  // Several lanes write records, merged in order of offset into the final formats.
  const RecordFormat records(min_length);
  std::vector<ScanLane> scanned(lanes.begin(), lanes.end());
  if (lanes.size() > 1)
    for (ScanLane& lane : scanned) lane.format = &records;
  bool context = false;
  for (const ScanLane& lane : lanes) context |= !IsCodePage866(lane.encoding);
  const ScanContext s{scanned, KernelFor(ActiveVectorPath()), tables, shape, context};

  const std::uint64_t size = source.Size();
  const std::uint64_t start = plan.first_byte;
  const std::uint64_t end = std::max(plan.end_byte, start);
  // The part's size as it stands now (it may still grow).
  const std::uint64_t part = std::min(end, size) - std::min(start, size);
  ProgressSteps progress(hooks, part);

  // The buffers fit the part: a small one gets small chunks, a few for each thread, and no more
  // threads than chunks.
  const unsigned jobs_asked = std::max(1u, std::min(plan.jobs, kMaxJobs));
  const std::uint64_t slots_asked = std::uint64_t{kSlotsPerJob} * jobs_asked;
  std::size_t chunk = plan.chunk_bytes > 0 ? plan.chunk_bytes
                                           : Fit(s,
                                                 static_cast<std::size_t>(std::clamp<std::uint64_t>(
                                                     part, kSmallestChunk, kInlineChunk)),
                                                 1, kInlineMemory, true);
  // Each slot holds a chunk and its output: many threads get smaller chunks, so that the slots
  // together stay within kSlotMemory.
  std::size_t worker_chunk = plan.chunk_bytes;
  if (worker_chunk == 0) {
    const std::uint64_t per_byte_slot =
        ChunkMemory(s, kWorkerChunkSize, true) * 1024 / kWorkerChunkSize;  // in 1/1024 bytes
    const std::uint64_t fits = kSlotMemory * 1024 / per_byte_slot;
    worker_chunk = static_cast<std::size_t>(std::clamp<std::uint64_t>(
        std::min<std::uint64_t>(part, fits) / slots_asked, kSmallestChunk, kWorkerChunkSize));
    // Only a format whose runs each take much room (a long name before each) needs more.
    worker_chunk = Fit(s, worker_chunk, slots_asked, 2 * kSlotMemory, true);
  }
  const std::uint64_t chunks = (part + worker_chunk - 1) / worker_chunk;
  const auto jobs = static_cast<unsigned>(std::min<std::uint64_t>(jobs_asked, chunks));
  const bool threads = jobs > 1 && source.CanReadAt();
  // A whole source on this thread is read in order, as the program reads it (the platform's
  // front end gets its turn at each block); a part of a file from where it begins.
  const bool positional = source.CanReadAt() && (threads || start > 0);
  bool failed = false;
  InOrderCarry carry;
  InOrderCarry* const carry_if_context = context ? &carry : nullptr;
  auto read_at = [&](Chunk& c, std::uint64_t offset) {
    ReadChunk(source, c, offset, chunk, context);
    failed |= c.failed;
  };
  auto read_in_order = [&](Chunk& c, std::uint64_t offset) {
    ReadChunkInOrder(source, c, offset, chunk, carry_if_context);
  };

  // The characters before the part tell whether the part begins inside a run: the byte before
  // it, or with decoding two and the part's first.
  std::vector<bool> dropped(lanes.size(), false);
  bool reachable = true;
  if (start > 0) {
    const std::size_t back =
        context ? static_cast<std::size_t>(std::min<std::uint64_t>(start, 2)) : 1;
    const std::size_t want = back + (context ? 1 : 0);
    std::uint8_t near[3] = {};
    std::size_t got = 0;
    if (positional) {
      got = source.ReadAt(start - back, near, want, failed);
    } else if (source.Skip(start - back) == start - back) {
      // A pipe gives what has arrived: read until the bytes are in or the source has ended.
      for (std::size_t n = 1; got < want && n > 0; got += n)
        n = source.ReadBlock(near + got, want - got);
    }
    reachable = got >= back;
    ChunkContext after;
    after.has_after = got > back;
    after.after = near[back];
    if (!positional && reachable) {
      carry.has_previous = true;
      carry.previous = near[back - 1];
      carry.has_pending = after.has_after;
      carry.pending = after.after;
      carry.ended = !after.has_after;
    }
    for (std::size_t i = 0; i < lanes.size() && reachable; ++i)
      dropped[i] = LastCharIsMember(lanes[i].encoding, classes, near, back, start - back, after);
  }

  std::vector<std::unique_ptr<Chunk>> slots;
  bool done = !reachable || start == end;
  std::uint64_t offset = start;
  const std::size_t largest = std::max(chunk, threads ? worker_chunk : 0);
  InOrderWriter writer(report, s, lanes, dropped, progress, largest,
                       std::min(kGather, 4 * largest));
  if (!done && threads) {
    // The slots hold the chunks on this thread afterwards too.
    const std::uint64_t slot_count = std::min<std::uint64_t>(kSlotsPerJob * jobs, chunks + 1);
    for (std::uint64_t i = 0; i < slot_count; ++i)
      slots.push_back(std::make_unique<Chunk>(std::max(chunk, worker_chunk), s, true));
    const std::uint64_t last_index =
        end == ScanPlan::kToTheEnd ? ~std::uint64_t{0} : (end - start - 1) / worker_chunk;
    ChunkWorkers workers(source, s, slots, worker_chunk, start, end, last_index, jobs);
    if (workers.started()) {
      for (std::uint64_t k = 0;; ++k) {
        Chunk& c = workers.Take(k);
        failed |= c.failed;
        if (c.got > 0) writer.Emit(c);
        offset = c.offset + c.got;
        done = c.last;
        workers.Release(k);
        if (done || k == last_index) break;
      }
    }
  }
  if (slots.empty()) slots.push_back(std::make_unique<Chunk>(chunk, s, false));
  Chunk& c = *slots[0];
  // On this thread: a source without positions in order, else by position from `offset`
  // (all of the part, or what the workers did not take).
  while (!done && offset < end) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, end - offset));
    if (positional) {
      ReadChunk(source, c, offset, want, context);
      failed |= c.failed;
    } else {
      ReadChunkInOrder(source, c, offset, want, carry_if_context);
    }
    if (c.got > 0) {
      DecodeLanes(s, c);
      writer.ScanAndEmit(c);
      offset += c.got;
    }
    done = c.last;
  }
  if (!done) {
    if (positional)
      writer.Continue(c, offset, read_at);
    else
      writer.Continue(c, offset, read_in_order);
  }

  if (hooks.OnEnd) hooks.OnEnd(hooks.context);
  writer.Finish();
  return {failed || source.ReadFailed(), writer.merge_failed()};
}

bool ScanSource(ByteSource& source, platform::DosTextFile& report, const RunFormat& format,
                const ClassTable& classes, unsigned min_length, const ScanPlan& plan,
                const ExtractionHooks& hooks) {
  const ScanLane lane{Encoding::kCp866, &format};
  return ScanLanes(source, report, {&lane, 1}, classes, min_length, plan, hooks).read_failed;
}

}  // namespace tolvern
