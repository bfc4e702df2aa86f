#!/usr/bin/env bash
# The whole program against the engine alone, and the program's start-up.
#
#   bench/program_bench.sh [BUILD_DIR] [RUNS]
#
# 1. Builds a corpus of 256 MiB of real binaries (the machine's shared libraries and programs)
#    as the only file of a scratch directory mounted as C:, then times, taking turns, RUNS
#    rounds (default 7) after a warm-up:
#      tolvern --headless: start, "Откуда" > "Из файла..." > the file in the chooser,
#                          " Сделать " (the run with its progress window), " Выход ";
#      tolvern-scan --jobs 1 with the same settings (Latin and space, minimum 5), same file.
#    Both reports must hold the same runs. The ratio is taken round by round and its median
#    given (other work shares the machine). Target: the program takes at most 1.05 times what
#    tolvern-scan --jobs 1 takes: the program's run is the same single-threaded scan.
# 2. Start-up to the first waiting key: `tolvern --headless` with no keys stops (exit 3) at the
#    menu bar's first key read; the whole process is timed, best of 20. Target: under 50 ms.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/release}" && pwd)
runs=${2:-7}
tolvern=$build/mains/tolvern
scan=$build/mains/tolvern-scan
corpus_bytes=$((256 * 1024 * 1024))

for p in "$tolvern" "$scan"; do
  [ -x "$p" ] || { echo "no $p (build it first: ./run.sh --version)" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvern-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"

echo "== corpus"
find /usr/lib /usr/lib64 /usr/libexec /usr/bin /usr/sbin /lib -xdev -type f \
  \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -size +16k 2>/dev/null | sort -u >"$work/files"
: >"$work/drive/corpus.bin"
while [ "$(stat -c %s "$work/drive/corpus.bin")" -lt "$corpus_bytes" ]; do
  xargs -d '\n' cat <"$work/files" 2>/dev/null | head -c "$corpus_bytes" >>"$work/drive/corpus.bin" || true
  [ -s "$work/drive/corpus.bin" ] || { echo "found no binaries to read" >&2; exit 1; }
done
truncate -s "$corpus_bytes" "$work/drive/corpus.bin"
cat "$work/drive/corpus.bin" >/dev/null  # into the page cache for both
echo "$((corpus_bytes / 1024 / 1024)) MiB: $work/drive/corpus.bin"

# Seconds of one run of the command given (which must exit with the code given first).
seconds() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
want, cwd, cmd = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
t = time.perf_counter()
r = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
d = time.perf_counter() - t
if r.returncode != want:
    sys.exit(f"{cmd} exited with {r.returncode}, not {want}")
print(f"{d:.4f}")
PY
}

# Right: " Откуда "; Enter: its pull-down; Enter: "Из файла..."; Enter: the first (only) file
# of C:\; Right x3: " Сделать "; Enter: the run; Right: " Выход "; Enter.
keys='<Right><Enter><Enter><Enter><Right><Right><Right><Enter><Right><Enter>'
program=("$tolvern" --headless --mount "C=$work/drive" --keys "$keys")
engine=("$scan" --format report --jobs 1 --classes latin,space --min 5 --report "$work/scan.rep" "$work/drive/corpus.bin")

: >"$work/times"
for i in $(seq 0 "$runs"); do
  p=$(seconds 0 "$work/drive" "${program[@]}")
  e=$(seconds 0 "$work" "${engine[@]}")
  [ "$i" -eq 0 ] && continue  # the warm-up
  echo "round $i: tolvern ${p}s, tolvern-scan --jobs 1 ${e}s"
  echo "$p $e" >>"$work/times"
done
# The two reports differ only in the header's name of the file: C:\CORPUS.BIN against the host
# path given to tolvern-scan.
python3 - "$work/drive/TOLVERN.REP" "$work/scan.rep" <<'PY'
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:])
body = lambda r: r[r.index(b"\r\n"):]
if not a.startswith("Поиск по файлу C:\\CORPUS.BIN\r\n".encode("cp866")) or body(a) != body(b):
    sys.exit("the program's report is not tolvern-scan's")
print(f"reports: {len(a)} and {len(b)} bytes, the same runs")
PY
python3 - "$work/times" "$corpus_bytes" <<'PY'
import statistics, sys
rounds = [tuple(map(float, line.split())) for line in open(sys.argv[1])]
size = int(sys.argv[2])
program = statistics.median(p for p, _ in rounds)
engine = statistics.median(e for _, e in rounds)
ratio = statistics.median(p / e for p, e in rounds)
print("== whole program against the engine (medians of the rounds)")
print(f"tolvern (start, chooser, run, exit): {program:.3f}s, {size / 1e6 / program:.0f} MB/s")
print(f"tolvern-scan --jobs 1:               {engine:.3f}s, {size / 1e6 / engine:.0f} MB/s")
print(f"ratio, round by round: {ratio:.3f} (target: at most 1.05)")
PY
rm -f "$work/drive/corpus.bin"

echo "== start-up to the first waiting key (best of 20)"
best_start=
for i in $(seq 20); do
  s=$(seconds 3 "$work" "$tolvern" --headless)
  best_start=$(python3 -c "print(min(float('$s'), float('${best_start:-1e9}')))")
done
python3 -c "print(f'tolvern --headless, start to exit 3: {float(\"$best_start\") * 1000:.1f} ms (target: under 50 ms)')"
