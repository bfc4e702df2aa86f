/*
 * A run that crosses chunk edges is dropped, open (begun in the output, not yet closed) or held
 * (too short so far, its bytes copied aside). Lead carries it through the members a chunk begins
 * with, Trail replaces the state with what follows the chunk's last outsider, and Finish closes
 * what is open at the source's end. Trail overwrites open and held alike, so Lead has to settle
 * the earlier run first.
 */
#include "engine/run_joiner.h"

#include <cstring>

namespace tolvern {

RunJoiner::RunJoiner(const RunFormat& format, std::size_t min_length, bool dropped)
    : format_(format), min_(min_length), dropped_(dropped) {}

std::uint8_t* RunJoiner::Lead(std::uint8_t* out, const std::uint8_t* bytes, std::size_t head,
                              bool ends, std::uint64_t offset) {
  written_ = {};
  if (dropped_) {
    // A chunk without an outsider leaves the run dropped; the first outsider frees the joiner for
    // later runs.
    dropped_ = !ends;
    return out;
  }
  if (open_) {
    written_ = {true, false, ends, open_offset_};
    out = format_.Piece(out, bytes, head);
    if (ends) {
      out = format_.Close(out);
      open_ = false;
    }
    return out;
  }
  if (held_ + head >= min_) {
    // With a minimum of 4, 3 members held from offset 97 and 2 more at 100 open the run at 97,
    // written as two pieces.
    open_offset_ = held_ > 0 ? held_offset_ : offset;
    written_ = {true, true, ends, open_offset_};
    out = format_.Open(out, open_offset_);
    out = format_.Piece(out, held_bytes_.data(), held_);
    out = format_.Piece(out, bytes, head);
    held_ = 0;
    if (ends)
      out = format_.Close(out);
    else
      open_ = true;
    return out;
  }
  if (ends) {
    held_ = 0;  // too short
    return out;
  }
  if (held_ == 0) held_offset_ = offset;
  // held_ + head < min_: the room grows with what is held, not with the minimum.
  if (held_bytes_.size() < held_ + head) held_bytes_.resize(held_ + head);
  if (head > 0) std::memcpy(held_bytes_.data() + held_, bytes, head);
  held_ += head;
  return out;
}

void RunJoiner::Trail(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                      bool opened) {
  open_ = opened;
  if (opened) open_offset_ = offset;
  held_ = 0;
  if (opened || count == 0) return;
  if (held_bytes_.size() < count) held_bytes_.resize(count);  // count < min_
  std::memcpy(held_bytes_.data(), bytes, count);
  held_ = count;
  held_offset_ = offset;
}

std::uint8_t* RunJoiner::Finish(std::uint8_t* out) {
  written_ = {};
  // Members still held are below the minimum, so they are discarded without output.
  if (open_ && !dropped_) {
    written_ = {true, false, true, open_offset_};
    out = format_.Close(out);
  }
  open_ = false;
  held_ = 0;
  return out;
}

}  // namespace tolvern
