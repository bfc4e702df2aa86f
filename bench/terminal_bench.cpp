// The terminal front end's speed, seen from the terminal: `tolvern` on a pseudo-terminal with
// the "Что" pull-down open, an arrow key written as an xterm sends it, again and again.
//
//   terminal_bench TOLVERN [KEYS]
//
// For each colour mode it reports the bytes of a full repaint (the first frame), the bytes
// each arrow key brings (the highlight moving between two items) and the time from writing
// the key to the moment its changed cells have arrived, against one frame at 60 Hz.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/common/pty_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::PtyProgram;
using test_support::VirtualTerminal;

constexpr double kFrameMs = 1000.0 / 60;
// The first two items of the "Что" pull-down, rows 4 and 5 of the screen; a cell inside.
constexpr int kItemColumn = 13;
constexpr int kFirstItemRow = 3;
constexpr int kSelectedBackground = 1;  // white on blue

struct Mode {
  const char* name;
  std::vector<std::string> env;
};

struct Figures {
  std::size_t full_repaint = 0;
  double bytes_per_key = 0;
  std::size_t most_bytes = 0;
  double median_ms = 0, p99_ms = 0, worst_ms = 0;
};

bool Highlighted(const VirtualTerminal& vt, int item) {
  return test_support::VgaColorOf(vt.At(kItemColumn, kFirstItemRow + item).bg) ==
         kSelectedBackground;
}

// Reads until nothing more has come for quiet_ms.
void Settle(PtyProgram& program, int quiet_ms) {
  std::size_t seen = program.output().size();
  for (;;) {
    program.Pump(quiet_ms);
    if (program.output().size() == seen) return;
    seen = program.output().size();
  }
}

bool Measure(const std::string& tolvern, const Mode& mode, int keys, Figures& figures) {
  test_support::ScratchDir dir("bench");
  PtyProgram program({tolvern, "--mount", "C=" + dir.path().string()}, 80, 30, mode.env);
  if (!program.WaitForText("Выход")) return false;
  Settle(program, 200);
  figures.full_repaint = program.output().size();

  program.Send("\x1b[C\x1b[C\r");
  if (!program.WaitForText("Латиница")) return false;
  Settle(program, 200);

  std::vector<double> ms;
  std::size_t total = 0;
  for (int i = 0; i < keys; ++i) {
    const int item = i % 2 == 0 ? 1 : 0;
    const std::size_t before = program.output().size();
    const auto start = Clock::now();
    program.Send(item == 1 ? "\x1b[B" : "\x1b[A");
    if (!program.WaitFor([&](const VirtualTerminal& vt) {
          return Highlighted(vt, item) && !Highlighted(vt, 1 - item);
        }))
      return false;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    Settle(program, 5);
    const std::size_t sent = program.output().size() - before;
    total += sent;
    figures.most_bytes = std::max(figures.most_bytes, sent);
  }
  program.Send("\x1b");
  program.Pump(100);
  program.Send("\x1b[F\r");
  if (program.WaitExit() != 0) return false;

  std::sort(ms.begin(), ms.end());
  figures.bytes_per_key = static_cast<double>(total) / keys;
  figures.median_ms = ms[ms.size() / 2];
  figures.p99_ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  figures.worst_ms = ms.back();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: terminal_bench TOLVERN [KEYS]\n");
    return 2;
  }
  const std::string tolvern = argv[1];
  const int keys = argc > 2 ? std::max(2, std::atoi(argv[2])) : 400;
  const Mode modes[] = {
      {"true colour", {"TERM=xterm-256color", "COLORTERM=truecolor"}},
      {"256 colours", {"TERM=xterm-256color", "COLORTERM="}},
      {"16 colours", {"TERM=xterm", "COLORTERM="}},
  };
  std::printf(
      "%d arrow keys in the open \"Что\" pull-down, 80x30 pseudo-terminal; one frame = %.1f ms\n\n",
      keys, kFrameMs);
  std::printf(
      "| colours | full repaint | bytes per arrow key (most) | share of a repaint | key to cells: "
      "median / p99 / worst |\n");
  std::printf("|---|---|---|---|---|\n");
  bool within = true;
  for (const Mode& mode : modes) {
    Figures f;
    if (!Measure(tolvern, mode, keys, f)) {
      std::fprintf(stderr, "terminal_bench: the run in %s did not go as expected\n", mode.name);
      return 1;
    }
    const double share = f.bytes_per_key / static_cast<double>(f.full_repaint);
    std::printf("| %s | %zu B | %.0f B (%zu) | 1/%.0f | %.2f / %.2f / %.2f ms |\n", mode.name,
                f.full_repaint, f.bytes_per_key, f.most_bytes, 1 / share, f.median_ms, f.p99_ms,
                f.worst_ms);
    within = within && f.most_bytes * 20 <= f.full_repaint && f.p99_ms <= kFrameMs;
  }
  std::printf(
      "\ntargets: at most 1/20 of a full repaint per key, the effect within one frame: %s\n",
      within ? "met" : "NOT MET");
  return within ? 0 : 1;
}
