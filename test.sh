#!/usr/bin/env bash
# Builds and runs every test, then does it again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each fuzz target briefly from its seeds. Exits non-zero
# on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
jobs="$(nproc)"

cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERN_TESTS=ON
cmake --build "$here/build/release" -j "$jobs"
ctest --test-dir "$here/build/release" --output-on-failure -j "$jobs"

cmake -S "$here" -B "$here/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVERN_SANITIZE=ON -DTOLVERN_TESTS=ON
cmake --build "$here/build/sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build/sanitize" --output-on-failure -j "$jobs"

# The fuzz targets, built with clang's libFuzzer in their own build directory, 20 s each.
"$here/bench/fuzz.sh" 20
