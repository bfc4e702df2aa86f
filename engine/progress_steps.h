// The progress a run reports: OnProgress before its 1st, 1001st, 2001st ... byte with
// ProgressCells of that count, worked out by additions (the cells change at most 50 times,
// the calls come every thousand bytes).
#pragma once

#include <cstdint>

#include "engine/scan_types.h"

namespace tolvern {

// Progress is reported before every 1000th byte, counted from the first.
inline constexpr std::uint64_t kProgressStep = 1000;

class ProgressSteps {
 public:
  ProgressSteps(const ExtractionHooks& hooks, std::uint64_t total);

  // `count` more bytes are about to be taken: the calls due among them.
  void Advance(std::uint64_t count);

 private:
  // The least count whose cells are `cells` or more.
  std::uint64_t FirstCountOf(int cells) const;

  const ExtractionHooks& hooks_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  int cells_ = 0;
  std::uint64_t next_change_ = 0;
};

}  // namespace tolvern
