// The chunks of a scan taken in source order on the calling thread: each lane's runs joined at
// the chunks' edges and written, gathered into large writes, to the output, or, with several
// lanes, handed to the merge (engine/lane_merger.h) that writes all lanes' runs in order of
// offset; and the progress reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/aligned_bytes.h"
#include "engine/chunk.h"
#include "engine/lane_merger.h"
#include "engine/progress_steps.h"
#include "engine/run_joiner.h"
#include "engine/run_output.h"

namespace tolvern {

// One lane's runs taken in source order and joined at the chunks' edges: written to the output,
// gathered into large writes; or, merged with others, handed to the merge chunk by chunk.
class LaneWriter {
 public:
  // `merger` null: written to `target`; else the lane's runs go to the merge as lane `index`.
  LaneWriter(RunOutput& target, LaneMerger* merger, std::size_t index, const ScanContext& s,
             const ScanLane& lane, bool dropped, std::size_t chunk, std::size_t gather);

  bool ok() const { return out_ != nullptr && !no_memory_; }

  // A chunk read on the caller's thread, scanned straight into the output.
  void ScanAndEmit(LaneChunk& l);
  // A chunk a worker has scanned into its own output.
  void Emit(LaneChunk& l);
  // A chunk past the part, taken while a run begun in the part goes on: whether it still does.
  bool Continue(LaneChunk& l);
  bool Pending() const { return joiner_.Pending(); }
  // The source has ended.
  void Finish();
  // The least offset a run not yet written may begin at, once `scanned_end` bytes are taken.
  std::uint64_t Frontier(std::uint64_t scanned_end) const {
    return joiner_.Holding() ? joiner_.held_offset() : scanned_end;
  }
  // Writes out what is gathered; merged, the merge has kept what it needs of the lane's own
  // buffer, which is taken afresh.
  void Flush();
  // Whether the output refused a write, or the memory ran out: nothing more is written.
  bool failed() const { return failed_; }
  bool no_memory() const { return no_memory_; }

 private:
  void Trail(const LaneChunk& l);
  void Put(const std::uint8_t* bytes, std::size_t count);
  // Room for `count` more bytes at end_: what is gathered is written first, and the buffer grows
  // when that is not enough (the members held before a long minimum).
  void Reserve(std::size_t count);
  // Merged: what the joiner wrote from `start` on, and the chunk's own runs written from
  // `runs_base` on up to `end`.
  void AddLead(const std::uint8_t* start);
  void AddRuns(const LaneChunk& l);

  RunOutput& target_;
  LaneMerger* const merger_;
  const std::size_t index_;
  const ScanContext& s_;
  const ScanLane& lane_;
  const RunFormat& format_;
  RunJoiner joiner_;
  const std::size_t gather_;
  std::size_t capacity_;
  AlignedBytes out_;
  std::uint8_t* end_;
  bool failed_ = false;
  bool no_memory_ = false;
};

class OrderedWriter {
 public:
  // The lanes' formats are those their runs become in the output.
  OrderedWriter(RunOutput& output, const ScanContext& s, const std::vector<bool>& dropped,
                ProgressSteps& progress, std::size_t chunk, std::size_t gather);

  // Whether its buffers could be had.
  bool ok() const { return ok_; }

  void ScanAndEmit(Chunk& c);
  void Emit(Chunk& c);

  // The part has been taken: runs begun in it go on, through further chunks, to their ends.
  // `read` reads the chunk at an offset.
  template <class Read>
  void Continue(Chunk& c, std::uint64_t offset, Read read) {
    std::vector<bool> going(lanes_.size());
    bool any = false;
    for (std::size_t i = 0; i < lanes_.size(); ++i) any |= going[i] = lanes_[i]->Pending();
    while (any && !write_failed()) {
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
  void Finish();

  bool write_failed() const;
  bool no_memory() const;
  bool merge_failed() const { return merger_ && merger_->scratch_failed(); }

 private:
  // Writes the runs no lane can still give one before. `going`: past the part, the lanes whose
  // run goes on (the others give no more).
  void Merge(std::uint64_t scanned_end, const std::vector<bool>* going);

  const ScanContext& s_;
  ProgressSteps& progress_;
  std::unique_ptr<LaneMerger> merger_;
  std::vector<std::unique_ptr<LaneWriter>> lanes_;
  std::vector<std::uint64_t> frontiers_;
  bool ok_ = true;
};

}  // namespace tolvern
