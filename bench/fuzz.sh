#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer (and ASan, UBSan) in build/fuzz and
# runs each for SECONDS (default 60), one after another, starting from its seeds in
# fuzz/corpus/TARGET. New inputs go to build/fuzz/corpus/TARGET, findings to
# build/fuzz/findings/. Exits non-zero when a target finds a crash, a hang or a leak.
#
#   bench/fuzz.sh [SECONDS] [TARGET...]
#
# FUZZ_JOBS sets the build's parallelism (default: the processor count).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$here/build/fuzz"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVERN_FUZZ=ON -DTOLVERN_TESTS=OFF \
  >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  seeds="$here/fuzz/corpus/$t"
  work="$build/corpus/$t"
  findings="$build/findings"
  mkdir -p "$seeds" "$work" "$findings"
  echo "== $t: ${seconds}s"
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$t-" "$work" "$seeds" \
    >"$build/$t.log" 2>&1; then
    echo "$t: FOUND something; see $build/$t.log and $findings/" >&2
    tail -40 "$build/$t.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/$t.log" || true
  fi
done
exit $status
