#!/usr/bin/env bash
# Throughput, scaling and memory of tolvern-scan.
#
#   bench/scan_bench.sh [TOLVERN_SCAN] [ROUNDS]
#
# 1. Builds a corpus of 256 MiB of real binaries (the machine's shared libraries and programs,
#    concatenated) in a temporary directory, warms the page cache, and times in turns, ROUNDS
#    rounds (default 7), each writing its output to a file beside the corpus:
#      tolvern-scan --format report --jobs 1 --classes all --min 5,   tolvern-scan --jobs 8
#      (the same),
#      strings -a -n 5,   llvm-strings -a -n 5,   wc -l.
#    Each ratio is taken round by round (the machine's speed drifts; other work shares it) and
#    its median given, with the targets set for them. Twice: each run replacing the output the
#    run before it left (the file system then drops the old file's pages and blocks, and ext4
#    writes out a file emptied and written again when it is closed), and each run writing a new
#    file (the outputs of the round before removed, untimed, before each command).
# 2. Peak resident memory (GNU time) of --jobs 1 and --jobs 8 on the corpus, on the input that
#    gives the most output (a letter after every other byte, 256 MiB) and on 1 GiB of letters
#    (one run, written whole: checked).
# 3. Growth: --jobs 1 and --jobs 8 on 64 MiB, 256 MiB and 1 GiB of the corpus (repeated).
# 4. Scaling: --jobs 1, 2, 4, 6, 8, 12, 16 on the 256 MiB.
# 5. Encodings: on the same 256 MiB, each encoding in --format lines and in the report format
#    (--jobs 1 --classes all --min 5) against GNU strings on the same bytes, -e l for UTF-16LE,
#    -e b for UTF-16BE, -e S (8-bit) for the others, ROUNDS rounds in turns; the bar: at least
#    5x strings.
#
# SECTIONS="encodings" (or any of throughput, memory, growth, scaling, encodings) runs only
# those; all of them by default. BASELINE=PATH (another build of tolvern-scan, main's say) adds
# its --jobs 1 to the rounds of section 1, in turns with the others, and the ratio round by
# round: the paired cost of a change.
#
# Needs binutils (strings), llvm (llvm-strings), time (GNU time) and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
scan=${1:-$here/build/release/mains/tolvern-scan}
rounds=${2:-7}
mib=$((1024 * 1024))

[ -x "$scan" ] || { echo "no tolvern-scan at $scan (build it first)" >&2; exit 1; }
scan=$(readlink -f "$scan")  # the commands run in the corpus' directory
missing=()
command -v strings >/dev/null || missing+=(binutils)
command -v llvm-strings >/dev/null || missing+=(llvm)
[ -x /usr/bin/time ] || missing+=(time)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]}; install with: apt-get install ${missing[*]}" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvern-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== corpus"
find /usr/lib /usr/lib64 /usr/libexec /usr/bin /usr/sbin /lib -xdev -type f \
  \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -size +16k 2>/dev/null | sort -u >"$work/files"
: >"$work/corpus.bin"
while [ "$(stat -c %s "$work/corpus.bin")" -lt $((256 * mib)) ]; do
  xargs -d '\n' cat <"$work/files" 2>/dev/null | head -c $((256 * mib)) >>"$work/corpus.bin" || true
  [ -s "$work/corpus.bin" ] || { echo "found no binaries to read" >&2; exit 1; }
done
truncate -s $((256 * mib)) "$work/corpus.bin"
echo "$(wc -l <"$work/files") files, 256 MiB: $work/corpus.bin; $(nproc) processors"

# Runs the named commands in turns, ROUNDS times after one warm-up round, and prints each one's
# median seconds and the round-by-round ratios the arguments ask for. The commands are shell
# lines run in $work. With fresh_outputs=1 each command's output, NAME.out, is removed, untimed,
# before each of its runs.
timed_rounds() {
  fresh_outputs=${fresh_outputs:-} python3 - "$work" "$rounds" "$@" <<'EOF'
import os, statistics, subprocess, sys, time
work, rounds, named = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
names, commands = named[0::2], named[1::2]
fresh = os.environ["fresh_outputs"] == "1"
times = {n: [] for n in names}
for r in range(rounds + 1):
    for n, c in zip(names, commands):
        if fresh:
            try:
                os.remove(os.path.join(work, n + ".out"))
            except FileNotFoundError:
                pass
            os.sync()  # the removal's own work done before the clock starts
        t = time.perf_counter()
        p = subprocess.run(["sh", "-c", c], cwd=work)
        d = time.perf_counter() - t
        if p.returncode != 0:
            sys.exit(f"{n} failed with {p.returncode}")
        if r > 0:
            times[n].append(d)
for n in names:
    print(f"TIME {n} {statistics.median(times[n]):.4f} {min(times[n]):.4f} {max(times[n]):.4f}")
for a in names:
    for b in names:
        if a != b:
            ratios = [x / y for x, y in zip(times[a], times[b])]
            print(f"RATIO {a} {b} {statistics.median(ratios):.4f}")
EOF
}

cat "$work/corpus.bin" >/dev/null  # into the page cache
scan_args="--classes all --min 5"

# Whether the section is to run.
section() {
  [ -z "${SECTIONS:-}" ] || [[ " $SECTIONS " == *" $1 "* ]]
}

if section throughput; then
for outputs in replacing new; do
if [ "$outputs" = replacing ]; then
  echo "== 256 MiB, $rounds rounds in turns (medians; ratios taken round by round)"
  echo "   each run replacing the output of the run before"
  fresh_outputs=
else
  echo "== the same, each run writing a new file (the old one removed, untimed)"
  fresh_outputs=1
fi
baseline=()
[ -z "${BASELINE:-}" ] ||
  baseline=(base1 "exec '$(readlink -f "$BASELINE")' --format report --jobs 1 $scan_args --report base1.out corpus.bin")
timed_rounds \
  jobs1 "exec '$scan' --format report --jobs 1 $scan_args --report jobs1.out corpus.bin" \
  "${baseline[@]}" \
  jobs8 "exec '$scan' --format report --jobs 8 $scan_args --report jobs8.out corpus.bin" \
  strings "exec strings -a -n 5 corpus.bin >strings.out" \
  llvm-strings "exec llvm-strings -a -n 5 corpus.bin >llvm-strings.out" \
  wc "exec wc -l corpus.bin >wc.out" >"$work/times"
cmp -s "$work/jobs1.out" "$work/jobs8.out" || { echo "--jobs 8 wrote another report" >&2; exit 1; }
python3 - "$work/times" "$((256 * mib))" <<'EOF'
import sys
t, r = {}, {}
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == "TIME":
        t[f[1]] = (float(f[2]), float(f[3]), float(f[4]))
    else:
        r[(f[1], f[2])] = float(f[3])
mb = int(sys.argv[2]) / 1e6
for n, (med, lo, hi) in t.items():
    print(f"{n:13s} {med:.3f} s (min {lo:.3f}, max {hi:.3f}), {mb / med:5.0f} MB/s")
def bar(text, value, ok):
    print(f"{text:38s} {value}  {'meets' if ok else 'MISSES'} the bar")
x = 1 / r[("jobs1", "strings")]
bar("--jobs 1 against strings -a -n 5:", f"{x:5.1f}x faster (bar: at least 15x)", x >= 15)
print(f"{'--jobs 1 against llvm-strings -a -n 5:':38s} {1 / r[('jobs1', 'llvm-strings')]:5.1f}x faster")
print(f"{'--jobs 8 against strings -a -n 5:':38s} {1 / r[('jobs8', 'strings')]:5.1f}x faster")
x = r[("jobs1", "wc")]
bar("--jobs 1 against wc -l:", f"{x:5.2f} of its time (bar: at most 2.0)", x <= 2.0)
x = r[("jobs8", "wc")]
bar("--jobs 8 against wc -l:", f"{x:5.2f} of its time (bar: at most 1.0)", x <= 1.0)
print(f"{'--jobs 8 against --jobs 1:':38s} {r[('jobs8', 'jobs1')]:5.2f} of its time")
if ("jobs1", "base1") in r:
    text = "--jobs 1 against the baseline's:"
    print(f"{text:38s} {r[('jobs1', 'base1')]:5.3f} of its time")
EOF
echo "report $(stat -c %s "$work/jobs1.out") bytes, strings $(stat -c %s "$work/strings.out") bytes"
done
rm -f "$work"/*.out

fi

if section memory; then
echo "== peak resident memory (GNU time; bars: 8 MB for --jobs 1, 64 MB for --jobs 8)"
python3 -c "
import sys
with open(sys.argv[1], 'wb') as f:
    for _ in range(256):
        f.write(b'a\n' * (1 << 19))
" "$work/lines.bin"
head -c $((1024 * mib)) /dev/zero | tr '\0' 'q' >"$work/letters.bin"
peak() {  # jobs, source, what
  /usr/bin/time -f %M -o "$work/maxrss" "$scan" --format report --jobs "$1" --classes all --min 1 \
    --report "$work/peak.out" "$2"
  python3 -c "
import sys
kib, limit = int(open(sys.argv[1]).read().split()[-1]), int(sys.argv[3])
state = 'meets' if kib * 1024 < limit else 'MISSES'
print(f'--jobs {sys.argv[2]:2s} {sys.argv[4]:34s} {kib / 1024:5.1f} MiB ({kib * 1024 / 1e6:5.1f} MB) {state} the bar')
" "$work/maxrss" "$1" "$([ "$1" = 1 ] && echo 8000000 || echo 64000000)" "$3"
}
for j in 1 8; do
  peak "$j" "$work/corpus.bin" "256 MiB of binaries"
  peak "$j" "$work/lines.bin" "256 MiB of a letter and a line end"
  peak "$j" "$work/letters.bin" "1 GiB of letters, one run"
done
python3 - "$work/peak.out" "$work/letters.bin" <<'EOF'
import os, sys
report, source = sys.argv[1], sys.argv[2]
header = len("Поиск по файлу ".encode("cp866")) + len(source.encode()) + 4
size = os.path.getsize(report)
with open(report, "rb") as f:
    f.seek(size - 4)
    tail = f.read()
whole = size == header + (1 << 30) + 2 and tail == b"qq\r\n"
print(f"the 1 GiB run: report {size} bytes, the line {'whole' if whole else 'NOT whole'}")
sys.exit(0 if whole else 1)
EOF
rm -f "$work/lines.bin" "$work/letters.bin" "$work/peak.out"

fi

if section growth; then
echo "== growth: the corpus repeated to 64 MiB, 256 MiB and 1 GiB (medians of 3 in turns)"
head -c $((64 * mib)) "$work/corpus.bin" >"$work/c64.bin"
for i in 1 2 3 4; do cat "$work/corpus.bin"; done >"$work/c1024.bin"
cat "$work/c64.bin" "$work/c1024.bin" >/dev/null
for size in 64 256 1024; do
  f=$([ $size = 256 ] && echo corpus.bin || echo c$size.bin)
  rounds=3 timed_rounds \
    jobs1 "exec '$scan' --format report --jobs 1 $scan_args --report g1.out $f" \
    jobs8 "exec '$scan' --format report --jobs 8 $scan_args --report g8.out $f" |
    python3 -c "
import sys
mb = int(sys.argv[1]) * 1024 * 1024 / 1e6
t = {l.split()[1]: float(l.split()[2]) for l in sys.stdin if l.startswith('TIME')}
print(f'{sys.argv[1]:>5s} MiB: --jobs 1 {t[\"jobs1\"]:.3f} s ({mb / t[\"jobs1\"]:.0f} MB/s), --jobs 8 {t[\"jobs8\"]:.3f} s ({mb / t[\"jobs8\"]:.0f} MB/s)')
" "$size"
done
rm -f "$work"/c64.bin "$work"/c1024.bin "$work"/g*.out

fi

if section scaling; then
echo "== scaling on 256 MiB (medians of 5 in turns)"
runs=()
for j in 1 2 4 6 8 12 16; do
  runs+=("jobs$j" "exec '$scan' --format report --jobs $j $scan_args --report s$j.out corpus.bin")
done
rounds=5 timed_rounds "${runs[@]}" | python3 -c "
import sys
t = {l.split()[1]: float(l.split()[2]) for l in sys.stdin if l.startswith('TIME')}
for n, v in t.items():
    print(f'--jobs {n[4:]:>2s}: {v:.3f} s, {t[\"jobs1\"] / v:4.2f}x --jobs 1')
"

fi

if section encodings; then
echo "== encodings on 256 MiB against strings on the same bytes ($rounds rounds in turns)"
for e in cp866 cp1251 koi8-r iso-8859-5 utf-8 utf-16le utf-16be; do
  case $e in
    utf-16le) strings_e=l ;;
    utf-16be) strings_e=b ;;
    *) strings_e=S ;;
  esac
  timed_rounds \
    lines "exec '$scan' --encoding $e --format lines --jobs 1 $scan_args --report e.lines corpus.bin" \
    report "exec '$scan' --encoding $e --format report --jobs 1 $scan_args --report e.rep corpus.bin" \
    strings "exec strings -a -n 5 -e $strings_e corpus.bin >e.strings" |
    python3 -c "
import sys
t, r = {}, {}
for line in sys.stdin:
    f = line.split()
    if f[0] == 'TIME':
        t[f[1]] = float(f[2])
    else:
        r[(f[1], f[2])] = float(f[3])
lines, report = 1 / r[('lines', 'strings')], 1 / r[('report', 'strings')]
state = 'meets' if min(lines, report) >= 5 else 'MISSES'
print(f'{sys.argv[1]:10s} lines {t[\"lines\"]:.3f} s ({lines:5.1f}x), report {t[\"report\"]:.3f} s ({report:5.1f}x), strings -e {sys.argv[2]} {t[\"strings\"]:.3f} s: {state} the bar (5x)')
" "$e" "$strings_e"
done
rm -f "$work"/e.* "$work"/E.*
fi
