// The runs of several encodings of one source, written in order of the offsets of their first
// bytes, a tie in the order of the encodings. Each encoding's runs arrive in their own order,
// as records (engine/record_format.h), and wait in a queue of their own until no encoding can
// still give an earlier one. A long run holds up every other encoding's runs behind it: their
// queues keep a bounded part in memory and put the rest in a scratch file (engine/spill_queue.h),
// so memory stays bounded however long a run is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/run_format.h"
#include "engine/run_output.h"
#include "engine/spill_queue.h"

namespace tolvern {

class RunMerger {
 public:
  static constexpr std::uint64_t kNoMore = ~std::uint64_t{0};

  // formats[i]: what the runs of encoding i become, written to `target`. `queue_memory`: the
  // memory each encoding's queue may take.
  RunMerger(std::vector<const RunFormat*> formats, RunOutput& target, std::size_t queue_memory);
  ~RunMerger();

  // Takes encoding i's records, in order.
  RunOutput& Input(std::size_t i);
  // Writes every run that comes before anything still to arrive: encoding i's runs from now on
  // begin at frontiers[i] or later (kNoMore: none come).
  void Drain(const std::vector<std::uint64_t>& frontiers);
  // Whether a queue lost bytes because its scratch file could not be made or written.
  bool failed() const;
  // Whether the target refused a write: nothing more is written.
  bool write_failed() const { return write_failed_; }
  // The most memory any queue held at once (tests).
  std::size_t queue_memory_peak() const;

 private:
  class QueueInput;

  // Writes the run at the front of queue i, as far as its records have arrived.
  void Stream(std::size_t i);
  void Put(std::uint8_t* end);
  void Flush();

  std::vector<const RunFormat*> formats_;
  RunOutput& target_;
  std::vector<std::unique_ptr<SpillQueue>> queues_;
  std::vector<std::unique_ptr<QueueInput>> inputs_;
  // The encoding whose run is being written; its other records wait for it.
  std::size_t streaming_ = kNone;
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::vector<std::uint8_t> piece_;  // a piece's bytes, read from its queue
  std::vector<std::uint8_t> out_;    // what the formats make of them
  std::vector<std::uint8_t> gather_;
  bool failed_ = false;
  bool write_failed_ = false;
};

}  // namespace tolvern
