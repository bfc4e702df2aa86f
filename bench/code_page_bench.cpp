// The speed of the code page chooser on the high-bit runs of real binaries, for
// bench/code_page_bench.sh.
//
//   code_page_bench LIST [MIB] [ROUNDS]
//
// Reads the files named in LIST (one a line) up to MIB mebibytes (default 256) and takes their
// high-bit runs as the engine would hand them over: for each code page, the stretches of at
// least 5 bytes that are run characters under it (TAB, 0x20-0x7E, А-Я а-я, the extended
// letters too), with a byte above 0x7F, each byte range once. Then, ROUNDS times (default 7),
// in turns: the candidates alone (what the caller does anyway), and the candidates and the
// choice. Prints each round's times and the medians: bytes of runs a second, runs a second.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/code_page_guess.h"

namespace {

struct Run {
  std::size_t at;
  std::size_t size;
};

// The runs of each code page in `data`, each byte range once.
std::vector<Run> HighBitRuns(const std::vector<std::uint8_t>& data, std::size_t offset) {
  std::uint8_t pages_of_byte[256];
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    pages_of_byte[b] = static_cast<std::uint8_t>(tolvern::CandidateCodePages({&byte, 1}, true));
  }
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (unsigned page = 0; page < tolvern::kCyrillicCodePageCount; ++page) {
    std::size_t i = 0;
    while (i < data.size()) {
      const auto in_page = [&](std::size_t k) { return (pages_of_byte[data[k]] >> page & 1) != 0; };
      if (!in_page(i)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      bool high = false;
      while (end < data.size() && in_page(end)) high |= data[end++] >= 0x80;
      if (high && end - i >= 5) ranges.emplace_back(i, end);
      i = end;
    }
  }
  std::sort(ranges.begin(), ranges.end());
  ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
  std::vector<Run> runs;
  for (const auto& [begin, end] : ranges) runs.push_back({offset + begin, end - begin});
  return runs;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: code_page_bench LIST [MIB] [ROUNDS]\n");
    return 2;
  }
  const std::size_t most = (argc > 2 ? std::stoul(argv[2]) : 256) << 20;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 7;

  std::vector<std::uint8_t> corpus;
  std::vector<Run> runs;
  std::ifstream names(argv[1]);
  for (std::string name; std::getline(names, name) && corpus.size() < most;) {
    std::ifstream in(name, std::ios::binary);
    std::vector<std::uint8_t> data(std::istreambuf_iterator<char>(in), {});
    data.resize(std::min(data.size(), most - corpus.size()));
    for (const Run& run : HighBitRuns(data, corpus.size())) runs.push_back(run);
    corpus.insert(corpus.end(), data.begin(), data.end());
  }
  std::size_t run_bytes = 0;
  for (const Run& run : runs) run_bytes += run.size;
  std::printf("%zu MiB of files, %zu high-bit runs, %zu bytes of them (%.1f%%)\n",
              corpus.size() >> 20, runs.size(), run_bytes,
              100.0 * static_cast<double>(run_bytes) / static_cast<double>(corpus.size()));

  using Clock = std::chrono::steady_clock;
  std::vector<double> candidates_only, chosen, choice_alone;
  unsigned sink = 0;
  for (int round = 0; round <= rounds; ++round) {
    auto start = Clock::now();
    for (const Run& run : runs)
      sink += tolvern::CandidateCodePages({corpus.data() + run.at, run.size}, true);
    const double first = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    std::size_t text = 0;
    for (const Run& run : runs) {
      const std::span<const std::uint8_t> bytes(corpus.data() + run.at, run.size);
      const tolvern::CodePageGuess guess =
          tolvern::GuessCodePage(bytes, tolvern::CandidateCodePages(bytes, true), true);
      text += guess.text;
      sink += guess.also;
    }
    const double second = std::chrono::duration<double>(Clock::now() - start).count();
    if (round == 0) {
      std::printf("called text: %zu runs (%.2f%%)\n", text,
                  100.0 * static_cast<double>(text) / static_cast<double>(runs.size()));
      continue;  // the warm-up
    }
    candidates_only.push_back(first);
    chosen.push_back(second);
    choice_alone.push_back(second - first);
    std::printf("round %d: candidates %.4f s, candidates and choice %.4f s\n", round, first,
                second);
  }
  const double b = static_cast<double>(run_bytes);
  const double choice = Median(chosen);
  std::printf(
      "median: candidates %.4f s (%.0f MB/s), candidates and choice %.4f s (%.0f MB/s, "
      "%.1f M runs/s)\n",
      Median(candidates_only), b / Median(candidates_only) / 1e6, choice, b / choice / 1e6,
      static_cast<double>(runs.size()) / choice / 1e6);
  std::printf("the choice alone (round by round, the candidates' time taken off): %.0f MB/s\n",
              b / Median(choice_alone) / 1e6);
  return sink == 0xFFFFFFFF;  // keeps the work
}
