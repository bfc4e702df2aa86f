// The run that crosses the edges between chunks, taken up chunk by chunk in source order: the
// members that end one chunk and begin the next belong to one run, written whole and once when
// it reaches the minimum, however many chunks it spans. Holds fewer than `min` bytes: a run
// that has reached the minimum is opened and its bytes go out as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/run_format.h"

namespace tolvern {

class RunJoiner {
 public:
  // What the last Lead or Finish wrote: nothing, or a piece of a run (the one at `offset`) that
  // begins it or not and ends it or not.
  struct Written {
    bool any = false;
    bool starts = false;
    bool ends = false;
    std::uint64_t offset = 0;
  };

  // `dropped`: the run in progress began before the part of the source that is reported, and
  // is left out however long it is.
  RunJoiner(const RunFormat& format, std::size_t min_length, bool dropped);

  // A chunk at `offset` begins with `head` members, followed by an outsider when `ends`; what
  // the run they continue becomes is written at `out` (room: MaxOutput of head + held()).
  std::uint8_t* Lead(std::uint8_t* out, const std::uint8_t* bytes, std::size_t head, bool ends,
                     std::uint64_t offset);
  // After a chunk's last outsider `count` members begin the next run, at `offset`; `opened`:
  // they reached the minimum and the chunk's scan has written them, the run left open.
  void Trail(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset, bool opened);
  // The source ended: the run open then ends with it.
  std::uint8_t* Finish(std::uint8_t* out);

  // Whether a run that began in the reported part goes on past the chunks taken so far.
  bool Pending() const { return !dropped_ && (open_ || held_ > 0); }
  // Whether members that may yet begin a run are held, not yet written, and the offset of the
  // first of them.
  bool Holding() const { return !dropped_ && !open_ && held_ > 0; }
  std::uint64_t held_offset() const { return held_offset_; }
  // How many members are held.
  std::size_t held() const { return held_; }
  const Written& written() const { return written_; }

 private:
  const RunFormat& format_;
  std::size_t min_;
  bool dropped_;
  bool open_ = false;
  std::vector<std::uint8_t> held_bytes_;  // fewer than `min_`, as many as have come
  std::size_t held_ = 0;
  std::uint64_t held_offset_ = 0;
  std::uint64_t open_offset_ = 0;  // of the run that is open
  Written written_;
};

}  // namespace tolvern
