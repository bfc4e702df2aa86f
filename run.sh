#!/usr/bin/env bash
# Builds Tolvern in Release and runs the program with the arguments given: in this terminal
# unless they say otherwise (--window, --headless).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the program is built here; ./test.sh builds the tests in the same tree.
cmake --build "$build" --target tolvern >/dev/null
exec "$build/tools/tolvern" "$@"
