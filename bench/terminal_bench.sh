#!/usr/bin/env bash
# The terminal front end's speed, seen from a pseudo-terminal.
#
#   bench/terminal_bench.sh [KEYS]
#
# Builds tolvern and bench/terminal_bench.cpp in build/release, then runs tolvern on an 80x30
# pseudo-terminal in each colour mode with the "Что" pull-down open and writes KEYS (default
# 400) arrow keys as an xterm sends them, one at a time. For each mode: the bytes of a full
# repaint, the bytes each arrow key brings (target: at most 1/20 of a repaint), and the time
# from writing a key to the arrival of the cells it changed (target: within one frame at
# 60 Hz, 16.7 ms). Exits non-zero when a target is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build/release
keys=${1:-400}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERN_TESTS=ON >/dev/null
cmake --build "$build" --target tolvern terminal_bench >/dev/null
exec "$build/bench/terminal_bench" "$build/mains/tolvern" "$keys"
