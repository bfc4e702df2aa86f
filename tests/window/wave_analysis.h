// Reading a recorded square wave back: where it sounds, and at what frequency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace window_test {

struct Burst {
  std::size_t start = 0;   // first sample
  std::size_t length = 0;  // samples up to the silence after it
  double hz = 0;           // from the first to the last rising edge
};

// The sounding stretches of samples: runs of non-zero samples, split where at least
// `min_gap` zero samples lie between them.
inline std::vector<Burst> FindBursts(const std::vector<std::int16_t>& samples, int sample_rate,
                                     std::size_t min_gap = 64) {
  std::vector<Burst> bursts;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    Burst burst;
    burst.start = i;
    std::vector<std::size_t> rising;
    std::size_t zeros = 0;
    std::size_t end = i;
    for (; i < samples.size(); ++i) {
      if (samples[i] == 0) {
        if (++zeros >= min_gap) break;
        continue;
      }
      zeros = 0;
      end = i + 1;
      if (samples[i] > 0 && (i == burst.start || samples[i - 1] < 0)) rising.push_back(i);
    }
    burst.length = end - burst.start;
    if (rising.size() >= 2)
      burst.hz = static_cast<double>(rising.size() - 1) * sample_rate /
                 static_cast<double>(rising.back() - rising.front());
    bursts.push_back(burst);
  }
  return bursts;
}

}  // namespace window_test
