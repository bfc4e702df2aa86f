#!/usr/bin/env bash
# Builds Tolvern in Release and runs the program with the arguments given: in this terminal
# unless they say otherwise (--window, --headless). The build says what it does on standard
# error, so that standard output is the program's alone (./run.sh --help | less).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
build="$here/build/release"

# CMake's own chatter is kept for when it fails.
log="$(mktemp "${TMPDIR:-/tmp}/tolvern-configure.XXXXXX")"
trap 'rm -f "$log"' EXIT
if ! cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: configuring the build failed (above)" >&2
  exit 1
fi

# The programs only (tolvern starts tolvern-window for --window); ./test.sh builds the tests in
# the same tree. Nothing is said when there is nothing to build; otherwise the build's own
# lines follow, one per step.
targets=(tolvern tolvern-scan)
first=""
[ -x "$build/mains/tolvern" ] || first=" (first time: a minute or so)"
set +e
cmake --build "$build" --target "${targets[@]}" 2>&1 |
  awk -v announce="run.sh: building tolvern and tolvern-scan in build/release$first..." '
    /^\[[0-9]+\/[0-9]+\] Re-checking globbed directories/ || /^ninja: no work to do/ { next }
    !said { print announce; said = 1 }
    { print; fflush() }' >&2
built=${PIPESTATUS[0]}
set -e
if [ "$built" -ne 0 ]; then
  echo "run.sh: the build failed (above)" >&2
  exit 1
fi
exec "$build/mains/tolvern" "$@"
