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

#include "engine/progress_steps.h"
#include "engine/run_joiner.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"

namespace {

// Chunks read on the caller's thread: small enough to stay in the second-level cache with
// their output between the read and the write.
constexpr std::size_t kInlineChunk = 64 * 1024;
// Chunks for worker threads: large enough that handing one over costs nothing next to it.
constexpr std::size_t kWorkerChunkSize = 512 * 1024;
// The report is written in pieces of about this size: fewer, larger writes cost the host less.
constexpr std::size_t kGather = 256 * 1024;
// Chunks are no smaller, however small the source (unless a test asks).
constexpr std::size_t kSmallestChunk = 16 * 1024;
// What the worker threads' slots may take together, however many there are.
constexpr std::uint64_t kSlotMemory = 40 << 20;

std::unique_ptr<std::uint8_t[]> Bytes(std::size_t count) {
  // Not zeroed: only the pages that are written are ever touched.
  return std::make_unique_for_overwrite<std::uint8_t[]>(count);
}

// What every chunk's scan needs; shared, unchanged, by the worker threads.
struct ScanContext {
  const RunFormat& format;
  const ScanKernel& kernel;
  const ScanTables& tables;
  const RunShape& shape;
};

// One chunk of the source: its bytes, and what its scan found. A worker's chunk has its own
// output; one scanned on the caller's thread goes straight to the report's.
struct Chunk {
  Chunk(std::size_t size, const RunFormat& format, bool own_output)
      : in(Bytes(size + kScanSlack)), out(own_output ? Bytes(format.MaxOutput(size)) : nullptr) {}

  std::unique_ptr<std::uint8_t[]> in;
  std::unique_ptr<std::uint8_t[]> out;
  std::uint64_t offset = 0;  // of its first byte in the source
  std::size_t got = 0;       // bytes read
  bool failed = false;       // a positional read failed
  bool last = false;         // nothing follows: the read came back short or failed
  ChunkEdges edges;
  bool tail_opened = false;  // its trailing members reached the minimum and were written
  std::size_t out_end = 0;   // the end of its own output
  // Worker threads: the chunk the slot may be read into next, and k + 1 once chunk k is in,
  // each slot with its own lock, so that hand-overs of different slots never meet.
  std::mutex turn;
  std::condition_variable changed;
  std::uint64_t free = 0;
  std::uint64_t ready = 0;
};

void ReadChunk(const ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want) {
  c.offset = offset;
  c.failed = false;
  c.got = source.ReadAt(offset, c.in.get(), want, c.failed);
  c.last = c.failed || c.got < want;
}

void ReadChunkInOrder(ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want) {
  c.offset = offset;
  c.failed = false;
  c.got = source.ReadBlock(c.in.get(), want);
  c.last = c.got == 0;  // a pipe gives what has arrived
}

// The chunk's own runs, written at `out`, and its trailing members when they already reach
// the minimum: neither depends on the chunks before it.
std::uint8_t* ScanOwnRuns(const ScanContext& s, Chunk& c, std::uint8_t* out) {
  c.edges = s.format.ScanChunk(s.kernel, s.tables, s.shape, c.in.get(), c.got, c.offset, out);
  c.tail_opened = false;
  const std::size_t trailing = c.got - c.edges.tail;
  if (c.edges.head < c.got && trailing >= s.shape.min) {
    out = s.format.Open(out, c.offset + c.edges.tail);
    out = s.format.Piece(out, c.in.get() + c.edges.tail, trailing);
    c.tail_opened = true;
  }
  return out;
}

// Takes the chunks in source order on the calling thread: reports the progress, joins the runs
// at their edges and writes the report, gathered into large writes.
class InOrderWriter {
 public:
  InOrderWriter(platform::DosTextFile& report, const ScanContext& s, bool dropped,
                ProgressSteps& progress, std::size_t chunk, std::size_t gather)
      : report_(report),
        s_(s),
        joiner_(s.format, s.shape.min, dropped),
        progress_(progress),
        gather_(gather),
        // Below `gather` before each chunk, then what the run it continues becomes (its head
        // and the bytes held), then its own output.
        out_(Bytes(gather + s.format.MaxOutput(chunk + 256) + s.format.MaxOutput(chunk))),
        end_(out_.get()) {}

  // A chunk read on this thread, scanned straight into the report's output.
  void ScanAndEmit(Chunk& c) {
    progress_.Advance(c.got);
    const std::size_t head = s_.kernel.leading_members(s_.tables, c.in.get(), c.got);
    const bool ends = head < c.got;
    end_ = joiner_.Lead(end_, c.in.get(), head, ends, c.offset);
    if (ends) {
      end_ = ScanOwnRuns(s_, c, end_);
      Trail(c);
    }
    if (end_ - out_.get() >= static_cast<std::ptrdiff_t>(gather_)) Flush();
  }

  // A chunk a worker has scanned into its own output.
  void Emit(Chunk& c) {
    progress_.Advance(c.got);
    const bool ends = c.edges.head < c.got;
    end_ = joiner_.Lead(end_, c.in.get(), c.edges.head, ends, c.offset);
    if (ends) Trail(c);
    if (c.out_end >= gather_ / 2) {
      Flush();
      platform::TextFileWriteBlock(report_, c.out.get(), c.out_end);
    } else {
      std::memcpy(end_, c.out.get(), c.out_end);
      end_ += c.out_end;
    }
    if (end_ - out_.get() >= static_cast<std::ptrdiff_t>(gather_)) Flush();
  }

  // The part has been taken: a run begun in it goes on, through further chunks, to its end.
  // `read` reads the chunk at an offset.
  template <class Read>
  void Continue(Chunk& c, std::uint64_t offset, Read read) {
    while (joiner_.Pending()) {
      read(c, offset);
      if (c.got == 0) return;
      const std::size_t head = s_.kernel.leading_members(s_.tables, c.in.get(), c.got);
      const bool ends = head < c.got;
      end_ = joiner_.Lead(end_, c.in.get(), head, ends, offset);
      Flush();
      if (ends || c.last) return;
      offset += c.got;
    }
  }

  // The source has ended.
  void Finish() {
    end_ = joiner_.Finish(end_);
    Flush();
  }

 private:
  void Trail(const Chunk& c) {
    joiner_.Trail(c.in.get() + c.edges.tail, c.got - c.edges.tail, c.offset + c.edges.tail,
                  c.tail_opened);
  }
  void Flush() {
    if (end_ != out_.get())
      platform::TextFileWriteBlock(report_, out_.get(),
                                   static_cast<std::size_t>(end_ - out_.get()));
    end_ = out_.get();
  }

  platform::DosTextFile& report_;
  const ScanContext& s_;
  RunJoiner joiner_;
  ProgressSteps& progress_;
  const std::size_t gather_;
  std::unique_ptr<std::uint8_t[]> out_;
  std::uint8_t* end_;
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
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, end_ - offset)));
      if (c.got > 0)
        c.out_end = static_cast<std::size_t>(ScanOwnRuns(s_, c, c.out.get()) - c.out.get());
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

}  // namespace

bool ScanSource(ByteSource& source, platform::DosTextFile& report, const RunFormat& format,
                const ClassTable& classes, unsigned min_length, const ScanPlan& plan,
                const ExtractionHooks& hooks) {
  const ScanTables tables(classes);
  const RunShape shape(min_length);
  const ScanContext s{format, KernelFor(ActiveVectorPath()), tables, shape};

  const std::uint64_t size = source.Size();
  const std::uint64_t start = plan.first_byte;
  const std::uint64_t end = std::max(plan.end_byte, start);
  ProgressSteps progress(hooks, std::min(end, size) - std::min(start, size));

  // The buffers fit the part as its size stands now (it may still grow): a small one gets
  // small chunks, a few for each thread, and no more threads than chunks.
  const std::uint64_t part = std::min(end, size) - std::min(start, size);
  const unsigned jobs_asked = std::max(1u, std::min(plan.jobs, kMaxJobs));
  const std::size_t chunk =
      plan.chunk_bytes > 0
          ? plan.chunk_bytes
          : static_cast<std::size_t>(std::clamp<std::uint64_t>(part, kSmallestChunk, kInlineChunk));
  // Each slot holds a chunk and up to 1.5 times its bytes of output: many threads get smaller
  // chunks, so that the slots together stay within kSlotMemory.
  const std::size_t worker_chunk =
      plan.chunk_bytes > 0
          ? plan.chunk_bytes
          : static_cast<std::size_t>(std::clamp<std::uint64_t>(
                std::min<std::uint64_t>(part, kSlotMemory * 2 / 5) / (kSlotsPerJob * jobs_asked),
                kSmallestChunk, kWorkerChunkSize));
  const std::uint64_t chunks = (part + worker_chunk - 1) / worker_chunk;
  const auto jobs = static_cast<unsigned>(std::min<std::uint64_t>(jobs_asked, chunks));
  const bool threads = jobs > 1 && source.CanReadAt();
  // A whole source on this thread is read in order, as the program reads it (the platform's
  // front end gets its turn at each block); a part of a file from where it begins.
  const bool positional = source.CanReadAt() && (threads || start > 0);
  bool failed = false;
  auto read_at = [&](Chunk& c, std::uint64_t offset) {
    ReadChunk(source, c, offset, chunk);
    failed |= c.failed;
  };
  auto read_in_order = [&](Chunk& c, std::uint64_t offset) {
    ReadChunkInOrder(source, c, offset, chunk);
  };

  // The byte before the part tells whether the part begins inside a run.
  bool dropped = false;
  bool reachable = true;
  if (start > 0) {
    std::uint8_t before = 0;
    std::size_t got = 0;
    if (positional)
      got = source.ReadAt(start - 1, &before, 1, failed);
    else if (source.Skip(start - 1) == start - 1)
      got = source.ReadBlock(&before, 1);
    reachable = got == 1;
    dropped = reachable && classes.Contains(before);
  }

  std::vector<std::unique_ptr<Chunk>> slots;
  bool done = !reachable || start == end;
  std::uint64_t offset = start;
  const std::size_t largest = std::max(chunk, threads ? worker_chunk : 0);
  InOrderWriter writer(report, s, dropped, progress, largest, std::min(kGather, 4 * largest));
  if (!done && threads) {
    // The slots hold the chunks on this thread afterwards too.
    const std::uint64_t slot_count = std::min<std::uint64_t>(kSlotsPerJob * jobs, chunks + 1);
    for (std::uint64_t i = 0; i < slot_count; ++i)
      slots.push_back(std::make_unique<Chunk>(std::max(chunk, worker_chunk), format, true));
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
  if (slots.empty()) slots.push_back(std::make_unique<Chunk>(chunk, format, false));
  Chunk& c = *slots[0];
  // On this thread: a source without positions in order, else by position from `offset`
  // (all of the part, or what the workers did not take).
  while (!done && offset < end) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, end - offset));
    if (positional) {
      ReadChunk(source, c, offset, want);
      failed |= c.failed;
    } else {
      ReadChunkInOrder(source, c, offset, want);
    }
    if (c.got > 0) {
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
  return failed || source.ReadFailed();
}
