#!/usr/bin/env bash
# Throughput, scaling and memory of tolvern-scan, against the machine's floor.
#
#   bench/scan_bench.sh [TOLVERN_SCAN] [ROUNDS]
#
# Two corpora of 256 MiB in a temporary directory, each in the page cache: "binaries", the
# machine's shared libraries and programs concatenated, and "text", its manual pages and info
# manuals decompressed and /usr/share/doc as it lies, repeated to fill. Every scan runs with
# --classes all --min 5 and names its format and encoding (cp866 but where the part says); its
# output goes to a file beside the corpus.
#
# Every figure is paired: the commands of a part run in turns, ROUNDS rounds (default 7) after
# one warm-up round, each ratio taken round by round (the machine's speed drifts; other work
# shares it) and its median given. Each command replaces its own output of the round before,
# after a sync (untimed), so that no run pays for the writing out of another's. The floor is
# what reading the source and writing the output once take: `dd` of the source to /dev/null
# plus `dd` of the output just written over the old copy (or to a new file), the two times
# added up round by round.
#
# Parts (SECTIONS="throughput scaling" runs only those; all of them by default; CORPORA="text"
# only that corpus):
#   throughput      --jobs 1 and --jobs 8 (--format report) against the floor, strings -a -n 5,
#                   llvm-strings -a -n 5 and wc -l, twice: each run replacing the output the
#                   run before it left, then each writing a new file (the old one removed,
#                   untimed).
#   encoding-list   --encoding cp1251,koi8-r,utf-8 against the three single runs added up
#                   (and the cp866 run), --jobs 1 and --jobs 8.
#   formats         --format json against --format lines (cp866), each against its own floor.
#   memory          peak resident memory (GNU time) of --jobs 1 and --jobs 8 on each corpus,
#                   on the input that gives the most output (a letter after every other byte,
#                   256 MiB) and on 1 GiB of letters (one run, written whole: checked).
#   scaling         --jobs 1, 2, 4, 6, 8, 12, 16 on the corpus repeated to 1 GiB.
#   growth          --jobs 1 and --jobs 8 on 64 MiB, 256 MiB and 1 GiB of the corpus.
#   encodings       each encoding (binaries) in --format lines and report against strings on
#                   the same bytes: -e l for UTF-16LE, -e b for UTF-16BE, -e S for the others.
# Then one table of the bars. BASELINE=PATH (another build of tolvern-scan, main's say) runs
# each scan of the parts with it as well, right after this build's, and gives their ratio round
# by round: the paired cost of a change.
#
# Needs binutils (strings), llvm (llvm-strings), time (GNU time), gzip and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
scan=${1:-$here/build/release/mains/tolvern-scan}
rounds=${2:-7}
corpora=${CORPORA:-binaries text}
mib=$((1024 * 1024))
paired=$here/bench/paired_rounds.py

[ -x "$scan" ] || { echo "no tolvern-scan at $scan (build it first)" >&2; exit 1; }
scan=$(readlink -f "$scan")  # the commands run in the corpus' directory
baseline=${BASELINE:+$(readlink -f "$BASELINE")}
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "no tolvern-scan at $BASELINE" >&2; exit 1; }
missing=()
command -v strings >/dev/null || missing+=(binutils)
command -v llvm-strings >/dev/null || missing+=(llvm)
[ -x /usr/bin/time ] || missing+=(time)
command -v zcat >/dev/null || missing+=(gzip)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]}; install with: apt-get install ${missing[*]}" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvern-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
figures=$work/figures
: >"$figures"
scan_args="--classes all --min 5"

# Whether the part is to run.
section() {
  [ -z "${SECTIONS:-}" ] || [[ " $SECTIONS " == *" $1 "* ]]
}

# The machine's shared libraries and programs, in the order of their paths.
binaries() {
  find /usr/lib /usr/lib64 /usr/libexec /usr/bin /usr/sbin /lib -xdev -type f \
    \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -size +16k -print0 2>/dev/null |
    sort -zu | xargs -0r cat
}

# Its manual pages and info manuals as a reader sees them, then its packages' documents.
documents() {
  find /usr/share/man /usr/share/info -xdev -type f -print0 | sort -z | xargs -0r zcat -f
  find /usr/share/doc -xdev -type f -print0 | sort -z | xargs -0r cat
}

# Fills FILE with BYTES of what the command prints, over again until it is full. The file is
# then written anew in large writes: the page cache keeps a file written in small appends in
# small pages, which read at half the speed (a dd of 256 MiB: 42 ms against 20 ms).
fill() {  # file, bytes, command...
  : >"$1.parts"
  while [ "$(stat -c %s "$1.parts")" -lt "$2" ]; do
    "${@:3}" 2>/dev/null | head -c "$2" >>"$1.parts" || true
    [ -s "$1.parts" ] || { echo "found nothing to read for $1" >&2; exit 1; }
  done
  dd if="$1.parts" of="$1" bs=1M count=$(($2 / mib)) status=none
  rm "$1.parts"
}

echo "== corpora: $(nproc) processors"
for corpus in $corpora; do
  case $corpus in
    binaries) fill "$work/binaries.bin" $((256 * mib)) binaries ;;
    text) fill "$work/text.bin" $((256 * mib)) documents ;;
    *) echo "no corpus $corpus (binaries, text)" >&2; exit 1 ;;
  esac
  cat "$work/$corpus.bin" >/dev/null  # into the page cache
  echo "$corpus: 256 MiB, $work/$corpus.bin"
done

# The corpus cut or repeated to MIB MiB, made once and cached; prints its name in $work.
sized() {  # corpus, MiB
  local name=$1.bin
  if [ "$2" != 256 ]; then
    name=$1-$2.bin
    if [ ! -e "$work/$name" ]; then
      if [ "$2" -lt 256 ]; then
        dd if="$work/$1.bin" of="$work/$name" bs=1M count="$2" status=none
      else
        for _ in $(seq $(($2 / 256))); do cat "$work/$1.bin"; done >"$work/$name"
      fi
      cat "$work/$name" >/dev/null
    fi
  fi
  echo "$name"
}

# The commands of one part, as NAME and shell line, run in $work in the order added.
runs=()
add() {  # name, shell line
  runs+=("$1" "$2")
}
# A scan writing NAME.out, its format and encodings named (their defaults differ between
# formats and change); with a baseline, the baseline's same run right after it, and their
# ratio.
base_comparisons=()
add_scan() {  # name, jobs, format, encodings, source
  local options="--jobs $2 --format $3 --encoding $4 $scan_args"
  add "$1" "exec '$scan' $options --report $1.out $5"
  if [ -n "$baseline" ]; then
    add "base-$1" "exec '$baseline' $options --report base-$1.out $5"
    base_comparisons+=("$1/base-$1")
  fi
}
# The floor's two halves: the source read to a null device, an output copied to NAME.out.
add_read() {  # source
  add read "exec dd if=$1 of=/dev/null bs=256K status=none"
}
add_write() {  # name, the output to copy (written earlier in the round)
  add "$1" "exec dd if=$2 of=$1.out bs=256K status=none"
}
# Runs the part's commands in turns and prints its figures, kept under LABEL for the table;
# fresh=1 has each command write a new file.
measure() {  # label, source bytes, comparisons for paired_rounds.py show...
  python3 "$paired" run "$work/times" "$work" "$rounds" "${fresh:-0}" "${runs[@]}"
  python3 "$paired" show "$work/times" "$figures" "$1" "$2" "${@:3}" "${base_comparisons[@]}"
  runs=()
  base_comparisons=()
}
same() {  # output, output, what differs
  cmp -s "$work/$1" "$work/$2" || { echo "$3" >&2; exit 1; }
}
size_of() {  # file, source bytes: its size and share of the source
  local bytes
  bytes=$(stat -c %s "$work/$1")
  echo "$bytes bytes, $(python3 -c "print(f'{$bytes / $2:.2f}')") of the source"
}

if section throughput; then
for corpus in $corpora; do
  for outputs in replacing new; do
    if [ $outputs = replacing ]; then
      echo "== $corpus, 256 MiB, $rounds rounds: each run replacing the output of the run before"
      label="$corpus 256 MiB"
      new=0
    else
      echo "== $corpus, the same, each run writing a new file (the old one removed, untimed)"
      label="$corpus 256 MiB new"
      new=1
    fi
    add_scan jobs1 1 report cp866 "$corpus.bin"
    add_read "$corpus.bin"
    add_write write jobs1.out
    add_scan jobs8 8 report cp866 "$corpus.bin"
    add strings "exec strings -a -n 5 $corpus.bin >strings.out"
    add llvm-strings "exec llvm-strings -a -n 5 $corpus.bin >llvm-strings.out"
    add wc "exec wc -l $corpus.bin >wc.out"
    fresh=$new measure "$label" $((256 * mib)) floor=read+write \
      jobs1/floor jobs8/floor jobs1/strings jobs8/strings jobs1/llvm-strings \
      jobs8/llvm-strings jobs1/wc jobs8/wc floor/wc jobs8/jobs1
    same jobs1.out jobs8.out "--jobs 8 wrote another report"
    echo "  report $(size_of jobs1.out $((256 * mib))); strings $(size_of strings.out $((256 * mib)))"
  done
done
rm -f "$work"/*.out
fi

if section encoding-list; then
for corpus in $corpora; do
  echo "== $corpus, 256 MiB, $rounds rounds: --encoding cp1251,koi8-r,utf-8 against each alone"
  comparisons=(floor=read+write)
  for j in 1 8; do
    add_scan list-j$j $j report cp1251,koi8-r,utf-8 "$corpus.bin"
    if [ $j = 1 ]; then
      add_read "$corpus.bin"
      add_write write list-j1.out
    fi
    for e in cp1251 koi8-r utf-8; do
      add_scan $e-j$j $j report $e "$corpus.bin"
    done
    comparisons+=("singles-j$j=cp1251-j$j+koi8-r-j$j+utf-8-j$j" "list-j$j/singles-j$j" "list-j$j/floor")
  done
  add_scan cp866-j1 1 report cp866 "$corpus.bin"
  measure "$corpus encoding list" $((256 * mib)) "${comparisons[@]}" list-j1/cp866-j1
  same list-j1.out list-j8.out "--jobs 8 wrote another report of the three encodings"
  echo "  report of the three $(size_of list-j1.out $((256 * mib)))"
  rm -f "$work"/*.out
done
fi

if section formats; then
for corpus in $corpora; do
  echo "== $corpus, 256 MiB, $rounds rounds: --format json against --format lines"
  add_scan lines-j1 1 lines cp866 "$corpus.bin"
  add_read "$corpus.bin"
  add_write write-lines lines-j1.out
  add_scan json-j1 1 json cp866 "$corpus.bin"
  add_write write-json json-j1.out
  add_scan lines-j8 8 lines cp866 "$corpus.bin"
  add_scan json-j8 8 json cp866 "$corpus.bin"
  measure "$corpus formats" $((256 * mib)) floor-lines=read+write-lines floor-json=read+write-json \
    json-j1/lines-j1 json-j8/lines-j8 lines-j1/floor-lines json-j1/floor-json \
    lines-j8/floor-lines json-j8/floor-json
  same json-j1.out json-j8.out "--jobs 8 wrote other JSON"
  echo "  lines $(size_of lines-j1.out $((256 * mib))); JSON $(size_of json-j1.out $((256 * mib)))"
  rm -f "$work"/*.out
done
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
peak() {  # label, what, source, scan options...
  for j in 1 8; do
    /usr/bin/time -f %M -o "$work/maxrss" "$scan" --jobs $j --format report --encoding cp866 "${@:4}" \
      --report "$work/peak.out" "$work/$3"
    python3 - "$work/maxrss" "$j" "$1" "$2" "$figures" <<'EOF'
import sys
maxrss, jobs, label, what, figures = sys.argv[1:]
mb = int(open(maxrss).read().split()[-1]) * 1024 / 1e6
state = "meets" if mb < (8 if jobs == "1" else 64) else "MISSES"
print(f"  --jobs {jobs} {what:36s} {mb * 1e6 / 2**20:5.1f} MiB ({mb:5.1f} MB) {state} the bar")
with open(figures, "a") as f:
    f.write(f"{label}|peak{jobs} {mb:.2f}\n")
EOF
  done
}
for corpus in $corpora; do
  # shellcheck disable=SC2086 # the options are words
  peak "$corpus memory" "256 MiB of $corpus" "$corpus.bin" $scan_args
done
peak "most-output memory" "256 MiB of a letter and a line end" lines.bin --classes all --min 1
peak "1-GiB-run memory" "1 GiB of letters, one run" letters.bin --classes all --min 1
python3 - "$work/peak.out" "$work/letters.bin" <<'EOF'
import os, sys
report, source = sys.argv[1], sys.argv[2]
header = len("Поиск по файлу ".encode("cp866")) + len(source.encode()) + 4
size = os.path.getsize(report)
with open(report, "rb") as f:
    f.seek(size - 4)
    tail = f.read()
whole = size == header + (1 << 30) + 2 and tail == b"qq\r\n"
print(f"  the 1 GiB run: report {size} bytes, the line {'whole' if whole else 'NOT whole'}")
sys.exit(0 if whole else 1)
EOF
rm -f "$work/lines.bin" "$work/letters.bin" "$work/peak.out"
fi

if section scaling; then
for corpus in $corpora; do
  source=$(sized "$corpus" 1024)
  echo "== $corpus, 1 GiB, $rounds rounds: --jobs 1 to 16"
  comparisons=(floor=read+write)
  for j in 1 2 4 6 8 12 16; do
    add_scan jobs$j $j report cp866 "$source"
    comparisons+=("jobs$j/floor")
    if [ $j = 1 ]; then
      add_read "$source"
      add_write write jobs1.out
    else
      comparisons+=("jobs$j/jobs1")
    fi
  done
  measure "$corpus 1 GiB" $((1024 * mib)) "${comparisons[@]}"
  same jobs1.out jobs16.out "--jobs 16 wrote another report than --jobs 1"
  rm -f "$work"/*.out
done
fi

if section growth; then
for corpus in $corpora; do
  for size in 64 256 1024; do
    source=$(sized "$corpus" $size)
    echo "== $corpus, growth: $size MiB, $rounds rounds"
    add_scan jobs1 1 report cp866 "$source"
    add_read "$source"
    add_write write jobs1.out
    add_scan jobs8 8 report cp866 "$source"
    measure "$corpus growth $size MiB" $((size * mib)) floor=read+write \
      jobs1/floor jobs8/floor jobs8/jobs1
    same jobs1.out jobs8.out "--jobs 8 wrote another report than --jobs 1"
  done
  rm -f "$work"/*.out "$work/$corpus-64.bin"
done
fi

if section encodings && [[ " $corpora " == *" binaries "* ]]; then
echo "== binaries, 256 MiB, $rounds rounds: each encoding against strings on the same bytes"
for e in cp866 cp1251 koi8-r iso-8859-5 utf-8 utf-16le utf-16be; do
  case $e in
    utf-16le) strings_e=l ;;
    utf-16be) strings_e=b ;;
    *) strings_e=S ;;
  esac
  echo "-- $e against strings -e $strings_e (bar: at least 5x, both formats)"
  add_scan lines 1 lines $e binaries.bin
  add_scan report 1 report $e binaries.bin
  add strings "exec strings -a -n 5 -e $strings_e binaries.bin >strings.out"
  measure "binaries encoding $e" $((256 * mib)) lines/strings report/strings
done
rm -f "$work"/*.out
fi

echo "== the bars (paired medians; each run replacing the output of the run before)"
python3 "$paired" table "$figures"
