#!/usr/bin/env bash
# The speed of the code page chooser of --encoding auto on the high-bit runs of real binaries.
#
#   bench/code_page_bench.sh [BUILD_DIR] [ROUNDS]
#
# Takes the machine's shared libraries and programs, as bench/scan_bench.sh does, up to 256 MiB,
# and their high-bit runs as the engine hands them over (bench/code_page_bench.cpp: each code
# page's stretches of at least 5 run characters with a byte above 0x7F, each byte range once,
# the extended letters on). Times, ROUNDS rounds (default 7) after a warm-up, in turns: the
# candidate code pages alone (the caller's part), and the candidates and the choice; gives the
# medians and the choice's own speed, round by round the candidates' time taken off, in bytes of
# runs a second. The bar: well over 500 MB/s.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
rounds=${2:-7}
bench=$build/bench/code_page_bench
[ -x "$bench" ] || { echo "no code_page_bench in $build/bench (build it first)" >&2; exit 1; }

list=$(mktemp "${TMPDIR:-/tmp}/tolvern-code-page-bench.XXXXXX")
trap 'rm -f "$list"' EXIT
find /usr/lib /usr/lib64 /usr/libexec /usr/bin /usr/sbin /lib -xdev -type f \
  \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -size +16k 2>/dev/null | sort -u >"$list"
"$bench" "$list" 256 "$rounds"
