#!/usr/bin/env python3
"""Paired rounds for bench/scan_bench.sh.

  paired_rounds.py run TIMES DIR ROUNDS FRESH NAME COMMAND [NAME COMMAND...]
      Runs the shell commands in DIR in turns, one warm-up round and ROUNDS timed ones, and
      keeps each one's seconds round by round in TIMES. Every run starts after a sync, with
      the outputs before it on the disk; FRESH=1 also removes NAME.out, untimed, first.
  paired_rounds.py show TIMES FIGURES LABEL BYTES COMPARISON...
      Prints the medians of TIMES, and for each COMPARISON A/B the median of the round-by-round
      ratios A/B, appending them to FIGURES under LABEL. A COMPARISON NAME=A+B+... first adds the
      named series up round by round (a floor made of a read and a write, or several runs
      against one).
  paired_rounds.py table FIGURES
      The bars, each figure against its own.

The machine drifts and other work shares it, so only ratios within a round are compared.
"""
import json
import os
import statistics
import subprocess
import sys
import time


def run(times_path, work, rounds, fresh, named):
    names, commands = named[0::2], named[1::2]
    times = {n: [] for n in names}
    for r in range(int(rounds) + 1):
        for name, command in zip(names, commands):
            if fresh == "1":
                try:
                    os.remove(os.path.join(work, name + ".out"))
                except FileNotFoundError:
                    pass
            # The removal's own work, and the writing out of the outputs before, done before
            # the clock starts: each command has the disk to itself.
            os.sync()
            start = time.perf_counter()
            done = subprocess.run(["sh", "-c", command], cwd=work)
            seconds = time.perf_counter() - start
            if done.returncode != 0:
                sys.exit(f"{name} failed with {done.returncode}: {command}")
            if r > 0:
                times[name].append(seconds)
    with open(times_path, "w") as f:
        json.dump(times, f)


def show(times_path, figures_path, label, size, comparisons):
    with open(times_path) as f:
        times = json.load(f)
    ratios = []
    for comparison in comparisons:
        if "=" in comparison:
            name, parts = comparison.split("=", 1)
            times[name] = [sum(t) for t in zip(*(times[p] for p in parts.split("+")))]
        else:
            ratios.append(comparison.split("/"))
    mb = int(size) / 1e6
    for name, series in times.items():
        med = statistics.median(series)
        print(f"  {name:16s} {med:7.3f} s (min {min(series):.3f}, max {max(series):.3f}), "
              f"{mb / med:5.0f} MB/s")
    with open(figures_path, "a") as figures:
        for a, b in ratios:
            ratio = statistics.median(x / y for x, y in zip(times[a], times[b]))
            speed = statistics.median(y / x for x, y in zip(times[a], times[b]))
            print(f"  {a + ' against ' + b + ':':40s} {ratio:6.3f} of its time, {speed:5.2f}x as fast")
            figures.write(f"{label}|{a}/{b} {ratio:.4f}\n{label}|{b}/{a} {speed:.4f}\n")


# (figure, label under the corpus, key, the bar's sense, the bar, its unit, the corpora it holds
# for). A figure is shown for every corpus measured; the bar is judged only where it holds.
BARS = [
    ("--jobs 1 vs strings -a -n 5", "256 MiB", "strings/jobs1", ">=", 17, "x", {"binaries"}),
    ("--jobs 1 vs the floor", "256 MiB", "jobs1/floor", "<=", 1.8, "", {"binaries"}),
    ("--jobs 8 vs the floor", "256 MiB", "jobs8/floor", "<=", 0.9, "", {"binaries"}),
    ("--jobs 8 vs --jobs 1, 1 GiB", "1 GiB", "jobs8/jobs1", "<=", 0.35, "", None),
    ("cp1251,koi8-r,utf-8 vs the three added up, --jobs 1", "encoding list",
     "list-j1/singles-j1", "<=", 1.0, "", None),
    ("cp1251,koi8-r,utf-8 vs the three added up, --jobs 8", "encoding list",
     "list-j8/singles-j8", "<=", 1.0, "", None),
    ("--format json vs --format lines, --jobs 1", "formats", "json-j1/lines-j1", "<=", 1.4, "",
     None),
    ("--format json vs --format lines, --jobs 8", "formats", "json-j8/lines-j8", "<=", 1.4, "",
     None),
    ("peak memory, --jobs 1", "memory", "peak1", "<", 8, " MB", None),
    ("peak memory, --jobs 8", "memory", "peak8", "<", 64, " MB", None),
]


def table(figures_path):
    figures = {}
    with open(figures_path) as f:
        for line in f:
            key, value = line.rsplit(" ", 1)
            figures[key] = float(value)
    corpora = dict.fromkeys(k.split(" ", 1)[0] for k in figures)  # in the order measured
    row = "| {:52s} | {:22s} | {:>7s} | {:>7s} | {:6s} |"
    print(row.format("figure", "corpus", "median", "bar", ""))
    print(row.format("-" * 52, "-" * 22, "-" * 7, "-" * 7, "-" * 6).replace(" ", "-"))
    for figure, label, key, sense, bar, unit, holds in BARS:
        for corpus in corpora:
            value = figures.get(f"{corpus} {label}|{key}")
            if value is None:
                continue
            applies = holds is None or corpus in holds
            ok = {">=": value >= bar, "<=": value <= bar, "<": value < bar}[sense]
            verdict = ("meets" if ok else "MISSES") if applies else "-"
            shown = f"{value:.1f}{unit}" if unit else f"{value:.3f}"
            limit = f"{sense} {bar}{unit}" if applies else "-"
            print(row.format(figure, corpus, shown, limit, verdict))
    print(row.format("program run vs tolvern-scan --jobs 1", "binaries", "-", "<= 1.05", "-")
          + " bench/program_bench.sh")


if __name__ == "__main__":
    what, args = sys.argv[1], sys.argv[2:]
    if what == "run":
        run(args[0], args[1], args[2], args[3], args[4:])
    elif what == "show":
        show(args[0], args[1], args[2], args[3], args[4:])
    elif what == "table":
        table(args[0])
    else:
        sys.exit(f"unknown step {what}")
