#include "engine/chunk_scan.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/char_decoder.h"
#include "engine/chunk.h"
#include "engine/chunk_sizes.h"
#include "engine/chunk_workers.h"
#include "engine/ordered_writer.h"
#include "engine/progress_steps.h"

namespace tolvern {

namespace {

// The report is written in pieces of about this size: fewer, larger writes cost the host less.
constexpr std::size_t kGather = 256 * 1024;

// Where the part begins: whether a run of each lane is in progress there (and is left out,
// however long), read from the characters just before it. A source read in order is read up
// to the part's start, and its carry primed for what follows.
struct PartEdge {
  bool reachable = true;  // the source reaches the part's start
  std::vector<bool> dropped;
};

PartEdge FindPartEdge(ByteSource& source, std::span<const ScanLane> lanes, std::uint64_t start,
                      bool positional, unsigned context, InOrderCarry& carry, bool& failed) {
  PartEdge edge;
  edge.dropped.assign(lanes.size(), false);
  if (start == 0) return edge;
  // The bytes before the part, as many as its last character can need (one without decoding),
  // and with decoding the context's of the part's first.
  constexpr std::size_t kBack = 8;
  const std::size_t back =
      context > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(start, kBack)) : 1;
  const std::size_t want = back + context;
  std::uint8_t near[kBack + kMostContextBytes] = {};
  std::size_t got = 0;
  if (positional) {
    got = source.ReadAt(start - back, near, want, failed);
  } else if (source.Skip(start - back) == start - back) {
    // A pipe gives what has arrived: read until the bytes are in or the source has ended.
    for (std::size_t n = 1; got < want && n > 0; got += n)
      n = source.ReadBlock(near + got, want - got);
  }
  edge.reachable = got >= back;
  const auto after = static_cast<unsigned>(got > back ? got - back : 0);
  if (!positional && edge.reachable) {
    carry.previous_count = static_cast<unsigned>(std::min<std::size_t>(back, context));
    std::copy(near + back - carry.previous_count, near + back, carry.previous);
    carry.pending_count = after;
    std::copy(near + back, near + back + after, carry.pending);
    carry.ended = after < context;
  }
  for (std::size_t i = 0; i < lanes.size() && edge.reachable; ++i)
    edge.dropped[i] =
        LastCharIsMember(lanes[i].encoding, lanes[i].tables->table, near, back, start - back, after,
                         lanes[i].apart_from, lanes[i].units_first);
  return edge;
}

// Lanes that read their bytes as they are, with the same classes, into formats that leave the
// runs as they are for the merge, find the same runs: the later ones take the first one's scan
// (cp1251, koi8-r and koi8-u have their letters at the same bytes).
void ShareScans(std::vector<ScanLane>& lanes) {
  for (std::size_t j = 1; j < lanes.size(); ++j) {
    const void* key = lanes[j].format->SharedRunsKey();
    if (key == nullptr || !ReadsBytesAsChars(lanes[j].encoding)) continue;
    for (std::size_t i = 0; i < j; ++i) {
      if (lanes[i].same_as == ScanLane::kOwnScan && ReadsBytesAsChars(lanes[i].encoding) &&
          lanes[i].format->SharedRunsKey() == key &&
          lanes[i].tables->table.bits == lanes[j].tables->table.bits) {
        lanes[j].same_as = i;
        break;
      }
    }
  }
}

// One scan of the plan's part: its chunk sizes, where it stands, and what went wrong.
class PartScan {
 public:
  PartScan(ByteSource& source, const ScanContext& s, const ScanPlan& plan, const ChunkSizes& sizes)
      : source_(source),
        s_(s),
        sizes_(sizes),
        start_(plan.first_byte),
        end_(std::max(plan.end_byte, plan.first_byte)),
        threads_(sizes.jobs > 1 && source.CanReadAt()),
        // A whole source on this thread is read in order, as the program reads it (the
        // platform's front end gets its turn at each block); a part of a file from where it
        // begins.
        positional_(source.CanReadAt() && (threads_ || start_ > 0)),
        offset_(start_) {}

  PartEdge Edge() {
    PartEdge edge = FindPartEdge(source_, s_.lanes, start_, positional_, s_.context, carry_,
                                 result_.read_failed);
    done_ = !edge.reachable || start_ == end_;
    return edge;
  }

  // The largest chunk the writer takes.
  std::size_t LargestChunk() const {
    return std::max(sizes_.inline_chunk, threads_ ? sizes_.worker_chunk : 0);
  }

  void Run(OrderedWriter& writer) {
    if (!done_ && threads_) RunWorkers(writer);
    if (slots_.empty()) AddSlot(sizes_.inline_chunk, false);
    if (result_.no_memory) return;
    Chunk& c = *slots_[0];
    RunHere(writer, c);
    if (!done_ && !Stopped(writer)) RunOn(writer, c);
  }

  ChunkScanResult& result() { return result_; }

 private:
  bool Stopped(const OrderedWriter& writer) {
    result_.write_failed = writer.write_failed();
    result_.no_memory |= writer.no_memory();
    return result_.write_failed || result_.no_memory;
  }

  bool AddSlot(std::size_t size, bool own_output) {
    slots_.push_back(std::make_unique<Chunk>(size, s_, own_output));
    if (!slots_.back()->ok) result_.no_memory = true;
    return !result_.no_memory;
  }

  void Read(Chunk& c, std::uint64_t offset, std::size_t want) {
    if (positional_) {
      ReadChunkAt(source_, c, offset, want, s_.context);
      result_.read_failed |= c.failed;
    } else {
      ReadChunkInOrder(source_, c, offset, want, s_.context, carry_);
    }
  }

  // The workers read and scan the chunks; this thread writes them in order.
  void RunWorkers(OrderedWriter& writer) {
    // The slots hold the chunks on this thread afterwards too.
    const std::uint64_t slot_count =
        std::min<std::uint64_t>(std::uint64_t{kSlotsPerJob} * sizes_.jobs, sizes_.chunks + 1);
    const std::size_t size = std::max(sizes_.inline_chunk, sizes_.worker_chunk);
    for (std::uint64_t i = 0; i < slot_count; ++i) {
      if (!AddSlot(size, true)) {
        // Memory too short for the workers' slots: this thread scans on its own.
        slots_.clear();
        result_.no_memory = false;
        return;
      }
    }
    const std::uint64_t last_index =
        end_ == ScanPlan::kToTheEnd ? ~std::uint64_t{0} : (end_ - start_ - 1) / sizes_.worker_chunk;
    ChunkWorkers workers(source_, s_, slots_, sizes_.worker_chunk, start_, end_, last_index,
                         sizes_.jobs);
    if (!workers.started()) return;
    for (std::uint64_t k = 0;; ++k) {
      Chunk& c = workers.Take(k);
      result_.read_failed |= c.failed;
      result_.no_memory |= c.no_memory;
      if (c.got > 0 && !c.no_memory) writer.Emit(c);
      offset_ = c.offset + c.got;
      done_ = c.last || c.no_memory;
      workers.Release(k);
      if (done_ || k == last_index || Stopped(writer)) break;
    }
  }

  // On this thread: a source without positions in order, else by position from where the
  // workers stopped (all of the part, when there were none).
  void RunHere(OrderedWriter& writer, Chunk& c) {
    while (!done_ && offset_ < end_ && !Stopped(writer)) {
      Read(c, offset_,
           static_cast<std::size_t>(std::min<std::uint64_t>(sizes_.inline_chunk, end_ - offset_)));
      if (c.got > 0) {
        DecodeLanes(s_, c);
        writer.ScanAndEmit(c);
        offset_ += c.got;
      }
      done_ = c.last;
    }
  }

  // Past the part: the runs begun in it, to their ends.
  void RunOn(OrderedWriter& writer, Chunk& c) {
    writer.Continue(c, offset_, [&](Chunk& chunk, std::uint64_t offset) {
      Read(chunk, offset, sizes_.inline_chunk);
    });
  }

  ByteSource& source_;
  const ScanContext& s_;
  const ChunkSizes sizes_;
  const std::uint64_t start_, end_;
  const bool threads_;
  const bool positional_;
  std::uint64_t offset_;
  bool done_ = false;
  InOrderCarry carry_;
  std::vector<std::unique_ptr<Chunk>> slots_;
  ChunkScanResult result_;
};

}  // namespace

ChunkScanResult ScanChunks(ByteSource& source, RunOutput& output, std::span<const ScanLane> lanes,
                           std::int32_t class_flags, unsigned min_length, const ScanPlan& plan,
                           const ExtractionHooks& hooks) {
  const RunShape shape(min_length);
  std::vector<ScanTables> tables;
  tables.reserve(lanes.size());
  std::vector<ScanLane> scanned(lanes.begin(), lanes.end());
  unsigned context = 0;
  for (ScanLane& lane : scanned) {
    tables.emplace_back(lane.classes != nullptr ? *lane.classes
                                                : EncodingClassTable(lane.encoding, class_flags));
    lane.tables = &tables.back();
    context = std::max(context, ContextBytes(lane.encoding));
    if (lane.apart_from != nullptr || lane.units_first != nullptr)
      context = std::max(context, kUnitsApartContext);
  }
  if (scanned.size() > 1) ShareScans(scanned);
  const ScanContext s{scanned, KernelFor(ActiveVectorPath()), shape, context, lanes.size() > 1};

  const std::uint64_t size = source.SourceSize();
  const std::uint64_t start = plan.first_byte;
  const std::uint64_t end = std::max(plan.end_byte, start);
  // The part's size as it stands now (it may still grow).
  const std::uint64_t part = std::min(end, size) - std::min(start, size);
  ProgressSteps progress(hooks, part);
  const ChunkSizes sizes = SizeChunks(
      part, plan.jobs, plan.chunk_bytes,
      [&](std::size_t chunk, bool own_output) { return ChunkMemory(s, chunk, own_output); });

  PartScan scan(source, s, plan, sizes);
  const PartEdge edge = scan.Edge();
  const std::size_t largest = scan.LargestChunk();
  OrderedWriter writer(output, s, edge.dropped, progress, largest, std::min(kGather, 4 * largest));
  ChunkScanResult& result = scan.result();
  if (!writer.ok()) {
    result.no_memory = true;
    return result;
  }
  scan.Run(writer);

  if (hooks.OnEnd) hooks.OnEnd(hooks.context);
  if (!result.no_memory && !result.write_failed) writer.Finish();
  result.read_failed |= source.ReadFailed();
  result.write_failed |= writer.write_failed();
  result.no_memory |= writer.no_memory();
  result.scratch_failed = writer.merge_failed();
  return result;
}

}  // namespace tolvern
