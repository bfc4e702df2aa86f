/*
 * Merges the record queues of several encodings into one stream ordered by run offset. Records
 * enter through Input; Drain picks the queue whose first run is earliest, and Stream turns that
 * run's records into formatted bytes. Put gathers those bytes and Flush hands them to the target.
 * A run written only in part is remembered in streaming_ between calls of Drain, and no other
 * queue is read until its close record comes.
 */
#include "engine/run_merger.h"

#include <algorithm>
#include <utility>

#include "engine/record_format.h"

namespace tolvern {

namespace {

// Pieces are read from a queue and formatted this many bytes at a time.
constexpr std::size_t kPieceBytes = 4096;
// The output is gathered into writes of about this size.
constexpr std::size_t kGather = 256 * 1024;

// Little-endian: the bytes 34 12 (hex) give 0x1234.
std::uint64_t NumberAt(const std::uint8_t* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

class RunMerger::QueueInput final : public RunOutput {
 public:
  // The flag is the merger's own, shared by all inputs: once one queue loses bytes, Write returns
  // false for every encoding.
  QueueInput(SpillQueue& queue, bool& failed) : queue_(queue), failed_(failed) {}
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    if (!queue_.Push(bytes, count)) failed_ = true;
    return !failed_;
  }

 private:
  SpillQueue& queue_;
  bool& failed_;
};

RunMerger::RunMerger(std::vector<const RunFormat*> formats, RunOutput& target,
                     std::size_t queue_memory)
    : formats_(std::move(formats)), target_(target), piece_(kPieceBytes) {
  std::size_t most = 0;
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    queues_.push_back(std::make_unique<SpillQueue>(queue_memory));
    inputs_.push_back(std::make_unique<QueueInput>(*queues_.back(), failed_));
    most = std::max(most, formats_[i]->MaxOutput(kPieceBytes));
  }
  out_.resize(most);
  // Put flushes at kGather, so less than that is waiting when a piece's output, at most `most`
  // bytes, is added.
  gather_.reserve(kGather + most);
}

RunMerger::~RunMerger() = default;

RunOutput& RunMerger::Input(std::size_t i) {
  return *inputs_[i];
}

bool RunMerger::failed() const {
  return failed_;
}

std::size_t RunMerger::queue_memory_peak() const {
  std::size_t peak = 0;
  for (const auto& q : queues_) peak = std::max(peak, q->memory_peak());
  return peak;
}

void RunMerger::Put(std::uint8_t* end) {
  gather_.insert(gather_.end(), out_.data(), end);
  if (gather_.size() >= kGather) Flush();
}

void RunMerger::Flush() {
  // After a refused write the bytes are still cleared, so the buffer cannot grow while nothing
  // goes out.
  if (!gather_.empty() && !write_failed_ && !target_.Write(gather_.data(), gather_.size()))
    write_failed_ = true;
  gather_.clear();
}

void RunMerger::Stream(std::size_t i) {
  SpillQueue& q = *queues_[i];
  const RunFormat& format = *formats_[i];
  std::uint8_t head[13];
  while (!q.empty() && !failed_) {
    // Only the tag is peeked: a record that begins another run has to stay in the queue, for Drain
    // to compare its offset.
    if (!q.Peek(head, 1)) break;
    std::size_t length = 0;
    if (head[0] == kRecordWhole || head[0] == kRecordOpen) {
      if (streaming_ != kNone) return;  // the next run: chosen by Drain
      const bool whole = head[0] == kRecordWhole;
      // Tag and 8-byte offset, and for a whole run a 4-byte length as well: 13 bytes or 9.
      if (!q.Pop(head, whole ? 13 : 9)) break;
      Put(format.Open(out_.data(), NumberAt(head + 1, 8)));
      if (!whole) {
        streaming_ = i;
        continue;
      }
      length = static_cast<std::size_t>(NumberAt(head + 9, 4));
    } else if (head[0] == kRecordPiece) {
      if (!q.Pop(head, 5)) break;
      length = static_cast<std::size_t>(NumberAt(head + 1, 4));
    } else {
      if (!q.Pop(nullptr, 1)) break;
      Put(format.Close(out_.data()));
      streaming_ = kNone;
      return;
    }
    // A length of 10000 goes through as pieces of 4096, 4096 and 1808.
    while (length > 0) {
      const std::size_t take = std::min(length, piece_.size());
      if (!q.Pop(piece_.data(), take)) break;
      Put(format.Piece(out_.data(), piece_.data(), take));
      length -= take;
    }
    if (length > 0) break;
    if (head[0] == kRecordWhole) {
      Put(format.Close(out_.data()));
      return;
    }
  }
  if (q.failed()) failed_ = true;
}

void RunMerger::Drain(const std::vector<std::uint64_t>& frontiers) {
  while (!failed_ && !write_failed_) {
    if (streaming_ != kNone) {
      Stream(streaming_);
      if (streaming_ != kNone) break;  // the rest of its run has not arrived
    }
    // The earliest of the queues' first runs, unless an encoding may yet give an earlier one.
    std::size_t best = kNone;
    std::uint64_t best_offset = 0;
    bool waiting = false;
    for (std::size_t i = 0; i < queues_.size(); ++i) {
      std::uint64_t offset = frontiers[i];
      bool queued = false;
      if (!queues_[i]->empty()) {
        std::uint8_t head[9];
        if (!queues_[i]->Peek(head, 9)) {
          failed_ = true;
          break;
        }
        // Between runs the front record is one that begins a run, so its offset follows the tag.
        offset = NumberAt(head + 1, 8);
        queued = true;
      } else if (offset == kNoMore) {
        continue;
      }
      // The strict comparison leaves a tie with the lower index. If encoding 0 has an empty queue
      // and frontier 50 while encoding 1 has a run at 50, the wait for encoding 0 wins, best stays
      // kNone and nothing is written yet.
      if (best == kNone && !waiting ? true : offset < best_offset) {
        best = queued ? i : kNone;
        best_offset = offset;
        waiting = !queued;
      }
    }
    if (best == kNone) break;
    Stream(best);
  }
  // What was gathered goes out at the end of each call, even when it is far below kGather.
  Flush();
}

}  // namespace tolvern
