#!/usr/bin/env bash
# Throughput and memory of tolvern-scan.
#
#   bench/scan_bench.sh [TOLVERN_SCAN] [RUNS]
#
# 1. Builds a corpus of at least 256 MiB of real binaries (the machine's shared libraries and
#    programs, concatenated) in a temporary directory, and times tolvern-scan with all five
#    classes and minimum 5 against `strings -a -n 5` on it, the two taking turns, best of RUNS
#    (default 5) each. Both write their output to a file in the same directory.
# 2. Runs tolvern-scan over 1 GiB of letters (one run, so one line written whole) and reports
#    its peak resident memory, checking that the line came out whole.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
scan=${1:-$here/build/release/tools/tolvern-scan}
runs=${2:-5}
corpus_bytes=$((256 * 1024 * 1024))

[ -x "$scan" ] || { echo "no tolvern-scan at $scan (build it first)" >&2; exit 1; }
command -v strings >/dev/null || { echo "strings (binutils) is needed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvern-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== corpus"
find /usr/lib /usr/lib64 /usr/libexec /usr/bin /usr/sbin /lib -xdev -type f \
  \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -size +16k 2>/dev/null | sort -u >"$work/files"
: >"$work/corpus.bin"
while [ "$(stat -c %s "$work/corpus.bin")" -lt "$corpus_bytes" ]; do
  xargs -d '\n' cat <"$work/files" 2>/dev/null | head -c "$corpus_bytes" >>"$work/corpus.bin" || true
  [ -s "$work/corpus.bin" ] || { echo "found no binaries to read" >&2; exit 1; }
done
truncate -s "$corpus_bytes" "$work/corpus.bin"
echo "$(wc -l <"$work/files") files, $((corpus_bytes / 1024 / 1024)) MiB: $work/corpus.bin"

# Prints the wall-clock seconds of one run of the command given.
seconds() {
  python3 - "$@" <<'EOF'
import subprocess, sys, time
t = time.perf_counter()
r = subprocess.run(sys.argv[1:])
d = time.perf_counter() - t
if r.returncode != 0:
    sys.exit(f"{sys.argv[1:]} failed with {r.returncode}")
print(f"{d:.4f}")
EOF
}

cat "$work/corpus.bin" >/dev/null  # into the page cache for both
best_scan=
best_strings=
for i in $(seq "$runs"); do
  s=$(seconds "$scan" --classes all --min 5 --report "$work/scan.out" "$work/corpus.bin")
  g=$(seconds sh -c 'exec strings -a -n 5 "$1" >"$2"' sh "$work/corpus.bin" "$work/strings.out")
  echo "run $i: tolvern-scan ${s}s, strings ${g}s"
  best_scan=$(python3 -c "print(min(float('$s'), float('${best_scan:-1e9}')))")
  best_strings=$(python3 -c "print(min(float('$g'), float('${best_strings:-1e9}')))")
done
python3 - "$best_scan" "$best_strings" "$corpus_bytes" <<'EOF'
import sys
scan, strings, size = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
mb = size / 1e6
print(f"== throughput (best of the runs)")
print(f"tolvern-scan --classes all --min 5: {scan:.3f}s, {mb / scan:.0f} MB/s")
print(f"strings -a -n 5:                    {strings:.3f}s, {mb / strings:.0f} MB/s")
print(f"ratio: {strings / scan:.1f}x (target: at least 8x)")
EOF
echo "report $(stat -c %s "$work/scan.out") bytes, strings output $(stat -c %s "$work/strings.out") bytes"
rm -f "$work/scan.out" "$work/strings.out" "$work/corpus.bin"

echo "== peak memory, one run of 1 GiB of letters"
# GNU time reports the maximum resident set of the program alone (a child forked from a large
# process such as python would count the parent's pages it shared before exec).
if [ ! -x /usr/bin/time ] && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null 2>&1 || true
fi
[ -x /usr/bin/time ] || { echo "GNU time (package time) is needed for the memory figure" >&2; exit 1; }
head -c $((1024 * 1024 * 1024)) /dev/zero | tr '\0' 'q' >"$work/letters.bin"
/usr/bin/time -f %M -o "$work/maxrss" "$scan" --classes latin --report - "$work/letters.bin" |
  python3 -c '
import sys
written, last = 0, b""
while True:
    block = sys.stdin.buffer.read(1 << 20)
    if not block:
        break
    written += len(block)
    last = (last + block)[-4:]
header = len("Поиск по файлу ".encode("cp866")) + len(sys.argv[1].encode()) + 4
whole = written == header + (1 << 30) + 2 and last == b"qq\r\n"
state = "whole" if whole else "NOT whole"
print(f"report {written} bytes, the line {state}")
sys.exit(0 if whole else 1)
' "$work/letters.bin"
python3 -c '
import sys
kib = int(open(sys.argv[1]).read().split()[-1])
print(f"peak resident memory: {kib / 1024:.1f} MiB ({kib * 1024 / 1e6:.1f} MB; target: under 16 MB)")
' "$work/maxrss"
