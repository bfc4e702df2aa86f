/*
 * Turns the chunks of a scan, taken in source order, into output. In each chunk a lane first
 * finishes or extends the run carried over from the chunk before, then passes on the chunk's own
 * runs, then remembers the trailing members that may go on. A single lane gathers its bytes and
 * writes them to the target itself; several lanes give one shared merger items that point into
 * their buffers. So after each chunk the merger must drain and keep what waits before a buffer is
 * reused, and Finish must come last to settle the runs still held.
 */
#include "engine/ordered_writer.h"

#include <algorithm>
#include <cstring>

namespace tolvern {

namespace {

// What the runs of one encoding may take in memory while they wait behind another's.
constexpr std::size_t kQueueMemory = 2 << 20;

}  // namespace

// Members are initialised in the order they are declared, so format_ must stay before joiner_, and
// capacity_, out_ and end_ in that order. A failed allocation leaves out_ null, which ok()
// reports.
LaneWriter::LaneWriter(RunOutput& target, LaneMerger* merger, std::size_t index,
                       const ScanContext& s, const ScanLane& lane, bool dropped, std::size_t chunk,
                       std::size_t gather)
    : target_(target),
      merger_(merger),
      index_(index),
      s_(s),
      lane_(lane),
      format_(*lane.format),
      joiner_(format_, s.shape.min, dropped),
      gather_(gather),
      // Below `gather` before each chunk, then what the run it continues becomes (its head and
      // the bytes held), then its own output.
      capacity_(gather + format_.MaxOutput(chunk + 256) + format_.MaxOutput(chunk)),
      out_(MakeAlignedBytes(capacity_)),
      end_(out_.get()) {}

// With a capacity of 100 and 70 bytes gathered, asking for 50 flushes and then fits, while asking
// for 120 flushes and takes a new buffer of exactly 120. Old contents are not copied over, so the
// buffer has to be empty by then.
void LaneWriter::Reserve(std::size_t count) {
  if (static_cast<std::size_t>(end_ - out_.get()) + count <= capacity_) return;
  // Merged, the buffer holds the chunk's items until the merge keeps them: it is empty here,
  // at a chunk's start.
  if (merger_ == nullptr) Flush();
  if (count <= capacity_) return;
  AlignedBytes larger = MakeAlignedBytes(count);
  if (larger == nullptr) {
    // Callers stop at failed_; no_memory_ lets OrderedWriter tell this from a refused write.
    no_memory_ = true;
    failed_ = true;  // nothing more is written
    return;
  }
  out_ = std::move(larger);
  capacity_ = count;
  end_ = out_.get();
}

// The item points into out_, so room for the whole chunk is reserved before the first item is
// added: a later growth would leave it dangling.
void LaneWriter::AddLead(const std::uint8_t* start) {
  const RunJoiner::Written& w = joiner_.written();
  if (merger_ == nullptr || !w.any) return;
  merger_->Add(index_, {w.offset, start, static_cast<std::size_t>(end_ - start), w.starts, w.ends});
}

void LaneWriter::AddRuns(const LaneChunk& l) {
  if (merger_ == nullptr) return;
  merger_->AddRuns(index_, l.runs, l.index_count, l.runs_base, format_.IndexedWriting());
  if (!l.tail_opened) return;
  // The trailing members that reached the minimum: a run begun, going on in the next chunk
  // (room for them was reserved with the chunk's).
  const std::uint8_t* const start = end_;
  const std::uint64_t offset = l.offsets.At(l.edges.tail);
  // No Close here, as the item is marked as not ending its run.
  end_ = format_.Open(end_, offset);
  end_ = format_.Piece(end_, l.chars + l.edges.tail, l.count - l.edges.tail);
  merger_->Add(index_, {offset, start, static_cast<std::size_t>(end_ - start), true, false});
}

// When every byte is a member, head equals the count and the run cannot end here: the joiner alone
// takes the chunk, with no scan and no Trail.
void LaneWriter::ScanAndEmit(LaneChunk& l) {
  const std::size_t head = s_.kernel.leading_members(*lane_.tables, l.chars, l.count);
  const bool ends = head < l.count;
  Reserve(format_.MaxOutput(head + joiner_.held()) + format_.MaxOutput(l.count) +
          format_.HeldOutput());
  if (failed_) return;
  const std::uint8_t* const lead = end_;
  end_ = joiner_.Lead(end_, l.chars, head, ends, l.FirstOffset());
  AddLead(lead);
  if (ends) {
    // A lane sharing another's scan has its results in hand already.
    if (lane_.same_as == ScanLane::kOwnScan) end_ = ScanOwnRuns(s_, lane_, l, end_);
    AddRuns(l);
    Trail(l);
  }
  if (merger_ == nullptr && end_ - out_.get() >= static_cast<std::ptrdiff_t>(gather_)) Flush();
}

void LaneWriter::Emit(LaneChunk& l) {
  const bool ends = l.edges.head < l.count;
  // Only a merged lane writes the opened tail into its own buffer (AddRuns), so only then is room
  // for it added.
  Reserve(format_.MaxOutput(l.edges.head + joiner_.held()) +
          (merger_ != nullptr ? format_.MaxOutput(l.count - l.edges.tail) : 0) +
          format_.HeldOutput());
  if (failed_) return;
  const std::uint8_t* const lead = end_;
  end_ = joiner_.Lead(end_, l.chars, l.edges.head, ends, l.FirstOffset());
  AddLead(lead);
  if (ends) {
    AddRuns(l);
    Trail(l);
  }
  if (merger_ != nullptr) return;  // the runs stay in the chunk's own output until merged
  // Large outputs skip the copy: with gather_ at 1000, a chunk's 500 bytes are written straight
  // from its buffer, and 300 are copied if they fit. What was gathered goes out first, which keeps
  // the source order.
  if (l.out_end >= gather_ / 2 ||
      static_cast<std::size_t>(end_ - out_.get()) + l.out_end > capacity_) {
    Flush();
    Put(l.out.get(), l.out_end);
  } else {
    std::memcpy(end_, l.out.get(), l.out_end);
    end_ += l.out_end;
  }
  if (end_ - out_.get() >= static_cast<std::ptrdiff_t>(gather_)) Flush();
}

// Only the leading members are taken, so no run that begins past the part is written. True means
// the whole chunk was members and the run is still open.
bool LaneWriter::Continue(LaneChunk& l) {
  if (!joiner_.Pending()) return false;
  const std::size_t head = s_.kernel.leading_members(*lane_.tables, l.chars, l.count);
  const bool ends = head < l.count;
  Reserve(format_.MaxOutput(head + joiner_.held()) + format_.HeldOutput());
  if (failed_) return false;
  const std::uint8_t* const lead = end_;
  end_ = joiner_.Lead(end_, l.chars, head, ends, l.FirstOffset());
  AddLead(lead);
  if (merger_ == nullptr) Flush();
  return !ends && joiner_.Pending();
}

void LaneWriter::Finish() {
  Reserve(format_.MaxOutput(0) + format_.HeldOutput());
  if (failed_) return;
  const std::uint8_t* const lead = end_;
  end_ = joiner_.Finish(end_);
  AddLead(lead);
  if (merger_ == nullptr) Flush();
}

// Merged, this just discards the buffer, so it may be called only after the merger's Keep.
void LaneWriter::Flush() {
  if (merger_ == nullptr) Put(out_.get(), static_cast<std::size_t>(end_ - out_.get()));
  end_ = out_.get();
}

// After the first refusal nothing more is sent, so no later bytes follow a lost stretch.
void LaneWriter::Put(const std::uint8_t* bytes, std::size_t count) {
  if (count > 0 && !failed_ && !target_.Write(bytes, count)) failed_ = true;
}

void LaneWriter::Trail(const LaneChunk& l) {
  joiner_.Trail(l.chars + l.edges.tail, l.count - l.edges.tail, l.offsets.At(l.edges.tail),
                l.tail_opened);
}

OrderedWriter::OrderedWriter(RunOutput& output, const ScanContext& s,
                             const std::vector<bool>& dropped, ProgressSteps& progress,
                             std::size_t chunk, std::size_t gather)
    : s_(s), progress_(progress), frontiers_(s.lanes.size()) {
  if (s.lanes.size() > 1) {
    merger_ = std::make_unique<LaneMerger>(s.lanes.size(), output, kQueueMemory);
    ok_ = merger_->ok();
  }
  // The merger is made first because each lane takes its pointer, null for a single lane.
  for (std::size_t i = 0; i < s.lanes.size(); ++i) {
    lanes_.push_back(std::make_unique<LaneWriter>(output, merger_.get(), i, s, s.lanes[i],
                                                  dropped[i], chunk, gather));
    ok_ = ok_ && lanes_.back()->ok();
  }
}

void OrderedWriter::ScanAndEmit(Chunk& c) {
  progress_.Advance(c.got);
  // A lane that shares a scan takes the results of lane same_as, which must therefore come earlier
  // in this loop.
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    const std::size_t same_as = s_.lanes[i].same_as;
    if (same_as != ScanLane::kOwnScan) TakeSharedScan(c.lanes[same_as], c.lanes[i]);
    lanes_[i]->ScanAndEmit(c.lanes[i]);
  }
  Merge(c.offset + c.got, nullptr);
}

void OrderedWriter::Emit(Chunk& c) {
  progress_.Advance(c.got);
  for (std::size_t i = 0; i < lanes_.size(); ++i) lanes_[i]->Emit(c.lanes[i]);
  Merge(c.offset + c.got, nullptr);
}

void OrderedWriter::Finish() {
  for (auto& lane : lanes_) lane->Finish();
  if (!merger_) return;
  // With no lane giving more, no item has to wait for another lane's frontier.
  std::fill(frontiers_.begin(), frontiers_.end(), LaneMerger::kNoMore);
  merger_->Drain(frontiers_);
  merger_->Keep();
  merger_->Flush();
  for (auto& lane : lanes_) lane->Flush();
}

bool OrderedWriter::write_failed() const {
  // Running out of memory sets a lane's failed flag too, so it is ruled out first.
  if (no_memory()) return false;
  if (merger_) return merger_->write_failed();
  return std::any_of(lanes_.begin(), lanes_.end(), [](const auto& l) { return l->failed(); });
}

bool OrderedWriter::no_memory() const {
  return std::any_of(lanes_.begin(), lanes_.end(), [](const auto& l) { return l->no_memory(); });
}

// A lane holding members since offset 8180 when the chunk ends at 8192 has its frontier at 8180:
// another lane's run at 8170 can be written, one at 8185 waits. Lanes no longer going get kNoMore,
// so they hold nobody back.
void OrderedWriter::Merge(std::uint64_t scanned_end, const std::vector<bool>* going) {
  if (!merger_) return;
  for (std::size_t i = 0; i < lanes_.size(); ++i)
    frontiers_[i] =
        going != nullptr && !(*going)[i] ? LaneMerger::kNoMore : lanes_[i]->Frontier(scanned_end);
  merger_->Drain(frontiers_);
  // The chunk's buffers, and the lanes' own, are taken afresh next: what waits is kept aside.
  merger_->Keep();
  for (auto& lane : lanes_) lane->Flush();
}

}  // namespace tolvern
