#!/usr/bin/env bash
# Builds Tolvern in Release and runs it with the arguments given.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERN_TESTS=OFF >/dev/null
cmake --build "$here/build/release" >/dev/null
if [ -x "$here/build/release/tolvern" ]; then
  exec "$here/build/release/tolvern" "$@"
fi
exec "$here/build/release/tools/tolvern-scan" "$@"
