// The runs of several lanes (encodings) of one source, written in order of the offsets of their
// first bytes, a tie in the lanes' order. Each lane hands over its runs chunk by chunk, in its
// own order, already in their final format: the chunk's whole runs as its scan indexed them, and
// single pieces (a run that crosses chunks, its first piece and the rest). They are written
// straight from the chunk's buffers when no lane can still give an earlier run; what must wait
// (behind a run another lane has not finished, or a run that may yet begin earlier) is copied
// aside before the chunk's buffers go, in a bounded memory and a scratch file beyond it
// (engine/spill_queue.h), so memory stays bounded however long a run is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/aligned_bytes.h"
#include "engine/char_writing.h"
#include "engine/run_output.h"
#include "engine/scan_kernel.h"
#include "engine/spill_queue.h"

namespace tolvern {

// A lane's run, or a piece of one, as the merge takes it.
struct MergeItem {
  std::uint64_t offset = 0;  // of its run's first byte
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  bool starts = true;  // begins its run (else it goes on the run its lane began last)
  bool ends = true;    // ends its run
};

class LaneMerger {
 public:
  static constexpr std::uint64_t kNoMore = ~std::uint64_t{0};

  // `queue_memory`: what each lane's waiting runs may take in memory.
  LaneMerger(std::size_t lanes, RunOutput& output, std::size_t queue_memory);
  ~LaneMerger();

  bool ok() const { return gather_ != nullptr; }

  // Lane i's next items, in its order; their bytes stay where they are until Keep. The runs of
  // an index: the bytes from `base` on, each entry's ending at its end.
  void Add(std::size_t lane, const MergeItem& item);
  // `writing`, when not null, is what the runs' bytes are to be written as.
  void AddRuns(std::size_t lane, const RunIndexEntry* entries, std::size_t count,
               const std::uint8_t* base, const CharWriting* writing);
  // Writes every item no lane can still give one before: lane i's runs not yet added begin at
  // frontiers[i] or later (kNoMore: it gives none).
  void Drain(const std::vector<std::uint64_t>& frontiers);
  // The buffers the items point into are about to go: the ones still waiting are copied aside.
  void Keep();
  // Writes out what is gathered.
  void Flush();

  // Whether a queue lost bytes because its scratch file could not be made or written.
  bool scratch_failed() const { return scratch_failed_; }
  // Whether the output refused a write: nothing more is written.
  bool write_failed() const { return write_failed_; }
  // The most memory any lane's waiting items held at once (tests).
  std::size_t queue_memory_peak() const;

 private:
  // Items added since the last Keep: one, or the runs of an index.
  struct Segment {
    MergeItem single;
    const RunIndexEntry* entries = nullptr;  // null: `single`
    std::size_t count = 1;
    const std::uint8_t* base = nullptr;
    const CharWriting* writing = nullptr;
    std::size_t next = 0;  // the first waiting
  };
  struct Lane {
    std::unique_ptr<SpillQueue> kept;  // older waiting items, before the fresh ones
    std::vector<Segment> fresh;
    std::size_t segment = 0;  // the first with items waiting
    // The first waiting item's offset and whether it ends its run, when one waits.
    bool waiting = false;
    std::uint64_t offset = 0;
    bool ends = true;
  };

  static MergeItem ItemOf(const Segment& s, std::size_t k);
  // Sets the lane's first waiting item's head.
  void Look(Lane& lane);
  // Writes the lane's first waiting item and looks at the next.
  void WriteFirst(Lane& lane);
  // Whether `other` waits at the same run of the same index as `s` holds.
  static bool StandsWith(const Lane& other, const Segment& s);
  // Writes lanes [first, end)'s runs together, each run once per lane, while they come before
  // every other lane's: below `before` (lanes before them) and at most `up_to` (after them).
  void WriteGroup(std::size_t first, std::size_t end, std::uint64_t before, std::uint64_t up_to);
  // Writes the lane's indexed runs at offsets below `before` and at most `up_to` in one go:
  // their bytes lie one after another in the chunk's buffer.
  void WriteSpan(Lane& lane, std::uint64_t before, std::uint64_t up_to);
  inline void Put(const std::uint8_t* bytes, std::size_t count);
  // The bytes, written as `writing` has them (as they are when null).
  inline void Put(const std::uint8_t* bytes, std::size_t count, const CharWriting* writing);

  std::vector<Lane> lanes_;
  RunOutput& output_;
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t streaming_ = kNone;  // the lane whose run is being written
  AlignedBytes gather_;
  std::size_t used_ = 0;
  std::vector<std::uint8_t> converted_;  // a run made what it is to be written, kept or long
  bool scratch_failed_ = false;
  bool write_failed_ = false;
};

}  // namespace tolvern
