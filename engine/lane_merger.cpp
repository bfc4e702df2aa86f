#include "engine/lane_merger.h"

#include <algorithm>
#include <cstring>

namespace tolvern {

namespace {

// The output is gathered into writes of about this size.
constexpr std::size_t kGather = 256 * 1024;
// A kept item's head: its offset (8 bytes), its size (4) and its flags (1), then its bytes.
constexpr std::size_t kHead = 13;

void PutHead(std::uint8_t* out, const MergeItem& item) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(item.offset >> (8 * i));
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<std::uint8_t>(item.size >> (8 * i));
  out[12] = static_cast<std::uint8_t>((item.starts ? 1 : 0) | (item.ends ? 2 : 0));
}

MergeItem ReadHead(const std::uint8_t* head) {
  MergeItem item;
  for (int i = 7; i >= 0; --i) item.offset = item.offset << 8 | head[i];
  std::uint64_t size = 0;
  for (int i = 3; i >= 0; --i) size = size << 8 | head[8 + i];
  item.size = static_cast<std::size_t>(size);
  item.starts = head[12] & 1;
  item.ends = head[12] & 2;
  return item;
}

}  // namespace

// The writes of every run, inlined where they are called: a call a run costs a tenth.
[[gnu::always_inline]] inline void LaneMerger::Put(const std::uint8_t* bytes, std::size_t count) {
  if (used_ + count <= kGather) [[likely]] {
    std::memcpy(gather_.get() + used_, bytes, count);
    used_ += count;
    return;
  }
  Flush();
  if (count >= kGather) {
    if (!write_failed_ && !output_.Write(bytes, count)) write_failed_ = true;
    return;
  }
  std::memcpy(gather_.get() + used_, bytes, count);
  used_ += count;
}

[[gnu::always_inline]] inline void LaneMerger::Put(const std::uint8_t* bytes, std::size_t count,
                                                   const CharWriting* writing) {
  if (writing == nullptr) return Put(bytes, count);
  // At most three bytes a character, and the four a character's write may touch.
  const std::size_t most = 3 * count + 4;
  if (used_ + most > kGather) Flush();
  if (most > kGather) {
    converted_.resize(most);
    Put(converted_.data(),
        static_cast<std::size_t>(PutChars(converted_.data(), bytes, count, *writing) -
                                 converted_.data()));
    return;
  }
  used_ = static_cast<std::size_t>(PutChars(gather_.get() + used_, bytes, count, *writing) -
                                   gather_.get());
}

LaneMerger::LaneMerger(std::size_t lanes, RunOutput& output, std::size_t queue_memory)
    : lanes_(lanes), output_(output), gather_(MakeAlignedBytes(kGather)) {
  for (Lane& lane : lanes_) lane.kept = std::make_unique<SpillQueue>(queue_memory);
}

LaneMerger::~LaneMerger() = default;

MergeItem LaneMerger::ItemOf(const Segment& s, std::size_t k) {
  if (s.entries == nullptr) return s.single;
  const std::size_t from = k == 0 ? 0 : s.entries[k - 1].end;
  return {s.entries[k].offset, s.base + from, s.entries[k].end - from, true, true};
}

void LaneMerger::Add(std::size_t lane, const MergeItem& item) {
  Segment s;
  s.single = item;
  lanes_[lane].fresh.push_back(s);
  Look(lanes_[lane]);
}

void LaneMerger::AddRuns(std::size_t lane, const RunIndexEntry* entries, std::size_t count,
                         const std::uint8_t* base, const CharWriting* writing) {
  if (count == 0) return;
  Segment s;
  s.entries = entries;
  s.count = count;
  s.base = base;
  s.writing = writing;
  lanes_[lane].fresh.push_back(s);
  Look(lanes_[lane]);
}

void LaneMerger::Look(Lane& lane) {
  if (!lane.kept->empty()) {
    std::uint8_t head[kHead];
    if (!lane.kept->Peek(head, kHead)) {
      scratch_failed_ = true;
      lane.waiting = false;
      return;
    }
    const MergeItem item = ReadHead(head);
    lane.waiting = true;
    lane.offset = item.offset;
    lane.ends = item.ends;
    return;
  }
  while (lane.segment < lane.fresh.size() &&
         lane.fresh[lane.segment].next == lane.fresh[lane.segment].count)
    ++lane.segment;
  lane.waiting = lane.segment < lane.fresh.size();
  if (!lane.waiting) return;
  const Segment& s = lane.fresh[lane.segment];
  if (s.entries == nullptr) {
    lane.offset = s.single.offset;
    lane.ends = s.single.ends;
  } else {
    lane.offset = s.entries[s.next].offset;
    lane.ends = true;
  }
}

void LaneMerger::WriteFirst(Lane& lane) {
  if (lane.kept->empty()) {
    Segment& s = lane.fresh[lane.segment];
    if (s.entries != nullptr && s.next + 1 < s.count) {
      // The index's next run follows: its head is its entry's.
      const std::size_t from = s.next == 0 ? 0 : s.entries[s.next - 1].end;
      Put(s.base + from, s.entries[s.next].end - from, s.writing);
      lane.offset = s.entries[++s.next].offset;
      return;
    }
    const MergeItem item = ItemOf(s, s.next++);
    Put(item.bytes, item.size, s.writing);
    Look(lane);
    return;
  }
  std::uint8_t head[kHead];
  if (!lane.kept->Pop(head, kHead)) {
    scratch_failed_ = true;
    return;
  }
  std::size_t left = ReadHead(head).size;
  // Straight from the queue into the gather buffer, a part at a time.
  while (left > 0 && !write_failed_) {
    if (used_ == kGather) Flush();
    const std::size_t take = std::min(left, kGather - used_);
    if (!lane.kept->Pop(gather_.get() + used_, take)) {
      scratch_failed_ = true;
      return;
    }
    used_ += take;
    left -= take;
  }
  Look(lane);
}

void LaneMerger::Drain(const std::vector<std::uint64_t>& frontiers) {
  const std::size_t n = lanes_.size();
  while (!write_failed_ && !scratch_failed_) {
    if (streaming_ != kNone) {
      // The run being written goes on before anything else.
      Lane& lane = lanes_[streaming_];
      if (!lane.waiting) break;
      const bool ends = lane.ends;
      WriteFirst(lane);
      if (ends) streaming_ = kNone;
      continue;
    }
    // The earliest of the lanes' first items, unless a lane may yet give an earlier run (a tie
    // goes to the lane first in the list), and the earliest of the others.
    std::size_t best = kNone;
    std::uint64_t best_key = kNoMore;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t key = lanes_[i].waiting ? lanes_[i].offset : frontiers[i];
      if (key < best_key || (best == kNone && lanes_[i].waiting)) {
        best = i;
        best_key = key;
      }
    }
    if (best == kNone || !lanes_[best].waiting) break;
    // The lane's runs that come before every other lane's next are written in one go: those at
    // offsets below `before` (a lane before it in the list) and at most `up_to` (one after).
    std::uint64_t before = kNoMore, up_to = kNoMore;
    for (std::size_t i = 0; i < n; ++i) {
      if (i == best) continue;
      const std::uint64_t key = lanes_[i].waiting ? lanes_[i].offset : frontiers[i];
      if (i < best)
        before = std::min(before, key);
      else
        up_to = std::min(up_to, key);
    }
    Lane& lane = lanes_[best];
    if (lane.kept->empty() && lane.fresh[lane.segment].entries != nullptr) {
      // Lanes right after it that read its scan and stand at the same run write each run with
      // it, each in its own characters: theirs come next at every offset.
      std::size_t group = best + 1;
      while (group < n && StandsWith(lanes_[group], lane.fresh[lane.segment])) ++group;
      if (group > best + 1) {
        up_to = kNoMore;
        for (std::size_t i = group; i < n; ++i)
          up_to = std::min(up_to, lanes_[i].waiting ? lanes_[i].offset : frontiers[i]);
        WriteGroup(best, group, before, up_to);
        continue;
      }
    }
    if (lane.kept->empty() && lane.fresh[lane.segment].entries != nullptr) {
      WriteSpan(lane, before, up_to);
      continue;
    }
    while (true) {
      if (!lane.ends) {
        WriteFirst(lane);
        streaming_ = best;
        break;
      }
      WriteFirst(lane);
      if (!lane.waiting || lane.offset >= before || lane.offset > up_to || write_failed_ ||
          scratch_failed_)
        break;
    }
  }
}

bool LaneMerger::StandsWith(const Lane& other, const Segment& s) {
  if (!other.waiting || !other.kept->empty() || other.segment >= other.fresh.size()) return false;
  const Segment& o = other.fresh[other.segment];
  return o.entries == s.entries && o.next == s.next;
}

void LaneMerger::WriteGroup(std::size_t first, std::size_t end, std::uint64_t before,
                            std::uint64_t up_to) {
  Segment& s = lanes_[first].fresh[lanes_[first].segment];
  while (true) {
    const std::size_t from = s.next == 0 ? 0 : s.entries[s.next - 1].end;
    const std::size_t size = s.entries[s.next].end - from;
    for (std::size_t i = first; i < end; ++i) {
      Lane& lane = lanes_[i];
      Segment& own = lane.fresh[lane.segment];
      Put(s.base + from, size, own.writing);
      ++own.next;
    }
    if (s.next == s.count) {
      for (std::size_t i = first; i < end; ++i) Look(lanes_[i]);
      return;
    }
    const std::uint64_t offset = s.entries[s.next].offset;
    for (std::size_t i = first; i < end; ++i) lanes_[i].offset = offset;
    if (offset >= before || offset > up_to || write_failed_) return;
  }
}

void LaneMerger::WriteSpan(Lane& lane, std::uint64_t before, std::uint64_t up_to) {
  Segment& s = lane.fresh[lane.segment];
  const auto comes_first = [&](const RunIndexEntry& e) {
    return e.offset < before && e.offset <= up_to;
  };
  // Where the lanes take turns the span is a run or two: those are looked at one by one, and
  // only a longer span is searched for its end, in steps that double.
  std::size_t end = s.next + 1;
  while (end < s.count && end < s.next + 4 && comes_first(s.entries[end])) ++end;
  if (end == s.next + 4) {
    std::size_t step = 4;
    while (end + step < s.count && comes_first(s.entries[end + step])) {
      end += step;
      step *= 2;
    }
    end = static_cast<std::size_t>(std::partition_point(s.entries + end,
                                                        s.entries + std::min(end + step, s.count),
                                                        comes_first) -
                                   s.entries);
  }
  const std::size_t from = s.next == 0 ? 0 : s.entries[s.next - 1].end;
  Put(s.base + from, s.entries[end - 1].end - from, s.writing);
  s.next = end;
  if (end == s.count)
    Look(lane);
  else
    lane.offset = s.entries[end].offset;
}

void LaneMerger::Keep() {
  for (Lane& lane : lanes_) {
    for (; lane.segment < lane.fresh.size() && !scratch_failed_; ++lane.segment) {
      Segment& s = lane.fresh[lane.segment];
      for (; s.next < s.count; ++s.next) {
        MergeItem item = ItemOf(s, s.next);
        // Kept as it is to be written.
        if (s.writing != nullptr) {
          converted_.resize(3 * item.size + 4);
          item.size = static_cast<std::size_t>(
              PutChars(converted_.data(), item.bytes, item.size, *s.writing) - converted_.data());
          item.bytes = converted_.data();
        }
        std::uint8_t head[kHead];
        PutHead(head, item);
        if (!lane.kept->Push(head, kHead) || !lane.kept->Push(item.bytes, item.size)) {
          scratch_failed_ = true;
          break;
        }
      }
    }
    lane.fresh.clear();
    lane.segment = 0;
    Look(lane);
  }
}

void LaneMerger::Flush() {
  if (used_ > 0 && !write_failed_ && !output_.Write(gather_.get(), used_)) write_failed_ = true;
  used_ = 0;
}

std::size_t LaneMerger::queue_memory_peak() const {
  std::size_t peak = 0;
  for (const Lane& l : lanes_) peak = std::max(peak, l.kept->memory_peak());
  return peak;
}

}  // namespace tolvern
