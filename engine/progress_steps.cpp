#include "engine/progress_steps.h"

namespace tolvern {

ProgressSteps::ProgressSteps(const ExtractionHooks& hooks, std::uint64_t total)
    : hooks_(hooks), total_(total) {
  next_change_ = FirstCountOf(1);
}

std::uint64_t ProgressSteps::FirstCountOf(int cells) const {
  // ceil(cells * total / 50): from there on count * 50 div total is at least `cells`; 50 cells
  // from the total on, as ProgressCells has it.
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint64_t>((Wide{total_} * static_cast<unsigned>(cells) + 49) / 50);
}

void ProgressSteps::Advance(std::uint64_t count) {
  if (hooks_.OnProgress == nullptr) {
    done_ += count;
    return;
  }
  const std::uint64_t last = done_ + count;
  for (std::uint64_t due = (done_ + kProgressStep - 1) / kProgressStep * kProgressStep + 1;
       due <= last; due += kProgressStep) {
    while (cells_ < 50 && due >= next_change_) next_change_ = FirstCountOf(++cells_ + 1);
    hooks_.OnProgress(hooks_.context, cells_);
  }
  done_ = last;
}

}  // namespace tolvern
