#!/usr/bin/env bash
# Builds Tolvern in Release and runs the program with the arguments given: in this terminal
# unless they say otherwise (--window, --headless). The build says what it does on standard
# error, so that standard output is the program's alone (./run.sh --help | less).
#
# When nothing the build reads changed since the last build that succeeded (the sources, the
# CMake files, these scripts, the Debian packages, the programs built: tools/build_inputs.sh),
# the program starts at once, without the package check, the configure or the build.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build/release"
program="$build/mains/tolvern"
. "$here/tools/build_inputs.sh"

# What the last successful build started from, and the programs it left.
inputs="$build/run.sh-inputs"
if [ -f "$inputs" ]; then
  recorded=""
  IFS= read -r -d '' recorded <"$inputs" || true
  now="$(SourceState "$here")
$(PackageState /var/lib/dpkg)
$(BuiltState "$build")"
  [ "$recorded" = "$now" ] && exec "$program" "$@"
fi
rm -f "$inputs"

# Taken before anything is checked or built, so that a change made meanwhile is seen next time.
sources="$(SourceState "$here")"
packages="$(PackageState /var/lib/dpkg)"
"$here/tools/install-deps.sh"
if [ "$(PackageState /var/lib/dpkg)" != "$packages" ]; then
  # It installed some: the packages are checked again as it left them.
  packages="$(PackageState /var/lib/dpkg)"
  "$here/tools/install-deps.sh"
fi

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
[ -x "$program" ] || first=" (first time: a minute or so)"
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

printf '%s\n%s\n%s' "$sources" "$packages" "$(BuiltState "$build")" >"$inputs.new"
mv -f "$inputs.new" "$inputs"
rm -f "$log"
trap - EXIT
exec "$program" "$@"
