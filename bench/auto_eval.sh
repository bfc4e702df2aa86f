#!/usr/bin/env bash
# How well the code page chooser of --encoding auto does, on text and on binaries it was not
# made from, beside uchardet and enca.
#
#   bench/auto_eval.sh [BUILD_DIR]          the evaluation
#   bench/auto_eval.sh --tune [BUILD_DIR]   only the margins, set on /usr/bin, for
#                                           engine/code_page_guess.cpp
#
# 1. Text: the system's message catalogues of ru and uk (/usr/share/locale/LANG/LC_MESSAGES) and
#    the Russian manual pages (Debian's manpages-ru), cut by bench/auto_eval_runs.py into runs of
#    5, 8, 12, 20, 40, 80 and 160 run characters (at most 20000 of each language, setting and
#    length); each encoded in every code page that has all its characters and given to the
#    engine's chooser (bench/auto_eval.cpp) with the candidates the run rule gives: the share
#    given back as the right text (a tie of equal texts is right, a run called no text is wrong),
#    with the extended letters off and on; and of the runs given a confidence of 0.99 or more,
#    the share right.
# 2. Binary windows: each code page's high-bit runs in the files, cut end to end into windows
#    of those lengths, those that read as valid UTF-8 left out (the engine takes them as UTF-8
#    first): the share called Cyrillic, on the files the margins were set on (/usr/bin) and on
#    others (/usr/lib/x86_64-linux-gnu/*.so*, /usr/sbin).
# 3. The same for uchardet and enca (bench/auto_eval_anchors.py), on samples: 300 runs of each
#    language and length (extended letters off) in each code page, 2000 windows of each length.
#
# Needs python3, and uchardet, enca and manpages-ru (installed with apt-get when missing, as
# root).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
tune_only=0
if [ "${1:-}" = "--tune" ]; then
  tune_only=1
  shift
fi
build=${1:-$here/build/release}
eval=$build/bench/auto_eval
[ -x "$eval" ] || { echo "no auto_eval in $build/bench (build it first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvern-auto-eval.XXXXXX")
trap 'rm -rf "$work"' EXIT

find /usr/bin -xdev -type f -size +1k | sort >"$work/tune.list"
if [ "$tune_only" = 1 ]; then
  for extended in 0 1; do
    "$eval" binary "$extended" "$work/tune.list" --tune | tail -1
  done
  exit 0
fi

missing=()
command -v uchardet >/dev/null || missing+=(uchardet)
command -v enca >/dev/null || missing+=(enca)
[ -d /usr/share/man/ru/man1 ] || missing+=(manpages-ru)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing: ${missing[*]}; install with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

echo "== text"
python3 "$here/bench/auto_eval_runs.py" "$work/runs.txt"
"$eval" text "$work/runs.txt"

echo "== binary windows, the files the margins were set on: /usr/bin"
for extended in 0 1; do
  "$eval" binary "$extended" "$work/tune.list"
done
echo "== binary windows, other files: /usr/lib/x86_64-linux-gnu/*.so*, /usr/sbin"
{
  find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name '*.so*' -type f
  find /usr/sbin -xdev -type f
} | sort -u >"$work/check.list"
"$eval" binary 0 "$work/check.list" --sample 2000 "$work/windows.txt"
"$eval" binary 1 "$work/check.list"

echo "== uchardet and enca"
mkdir "$work/anchors"
python3 "$here/bench/auto_eval_anchors.py" "$work/runs.txt" "$work/windows.txt" "$work/anchors"
