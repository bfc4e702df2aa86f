#!/usr/bin/env bash
# The state run.sh compares before it skips the build (tools/build_inputs.sh), on a scratch
# tree laid out as the real one, with a dpkg database of its own: each change a build would
# read must change the state, and a change no build reads must leave it as it was. Exits 1
# when a case is judged wrongly.
#
#   tests/tools/build_inputs_test.sh BUILD_INPUTS
set -euo pipefail
. "$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

tree="$scratch/tree"
dpkg="$scratch/dpkg"
build="$tree/build/release"
state() {
  SourceState "$tree"
  PackageState "$dpkg"
  BuiltState "$build"
}

# A fresh tree for each case, so that the cases do not see each other's changes.
fresh() {
  rm -rf "$tree" "$dpkg"
  mkdir -p "$tree"/{base,engine,tools,docs/man,tests/tools,.git,.cache} "$build/mains" \
    "$tree/build-asan" "$dpkg/updates"
  for f in CMakeLists.txt run.sh README.md test.sh base/text.h engine/scan.cpp \
    engine/CMakeLists.txt tools/install-deps.sh tools/build_inputs.sh docs/man/tolvern.1 \
    tests/tools/scan_test.cpp .git/index .cache/index build-asan/x.o "$build/CMakeCache.txt" \
    "$build/build.ninja" "$build/mains/tolvern" "$build/mains/tolvern-window" \
    "$build/mains/tolvern-scan" "$build/.ninja_log" "$dpkg/status"; do
    case "$f" in /*) ;; *) f="$tree/$f" ;; esac
    echo "first" >"$f"
  done
  sleep 0.01 # so that the change times below differ from these
}

# WANT CHANGE: WANT is "changes" or "same"; CHANGE is run in the tree.
cases=(
  "changes|echo second > engine/scan.cpp"
  "changes|echo first > engine/scan.cpp"
  "changes|echo fresh > engine/new.cpp"
  "changes|rm engine/scan.cpp"
  "changes|mv engine/scan.cpp engine/scan2.cpp"
  "changes|mkdir engine/detail"
  "changes|touch -d 2001-01-01 base/text.h"
  "changes|t=\"\$(stat -c %y base/text.h)\"; echo secnd > base/text.h; touch -d \"\$t\" base/text.h"
  "changes|chmod 600 base/text.h"
  "changes|echo '# x' >> CMakeLists.txt"
  "changes|echo '# x' >> engine/CMakeLists.txt"
  "changes|echo '# x' >> run.sh"
  "changes|echo '# x' >> tools/install-deps.sh"
  "changes|echo '# x' >> tools/build_inputs.sh"
  "changes|echo x >> tests/tools/scan_test.cpp"
  "changes|echo x >> docs/man/tolvern.1"
  "changes|mkdir fuzz"
  "changes|echo x >> $dpkg/status"
  "changes|echo x > $dpkg/updates/0001"
  "changes|rm $build/mains/tolvern"
  "changes|rm $build/mains/tolvern-window"
  "changes|echo new > $build/mains/tolvern-scan.new && mv $build/mains/tolvern-scan.new $build/mains/tolvern-scan"
  "changes|echo x >> $build/CMakeCache.txt"
  "changes|echo x >> $build/build.ninja"
  "same|true"
  "same|echo x >> README.md"
  "same|echo x >> test.sh"
  "same|echo report > TOLVERN.REP"
  "same|echo x >> .git/index"
  "same|echo x >> .cache/index"
  "same|echo x >> build-asan/x.o"
  "same|echo x >> $build/.ninja_log"
  "same|mkdir -p $build/tests && echo x > $build/tests/test_x"
)
for c in "${cases[@]}"; do
  want="${c%%|*}"
  change="${c#*|}"
  fresh
  before="$(state)"
  (cd "$tree" && eval "$change")
  after="$(state)"
  got=same
  [ "$before" != "$after" ] && got=changes
  if [ "$got" != "$want" ]; then
    echo "FAIL $change: the state should be $want"
    failures=$((failures + 1))
  else
    echo "ok   $change: $want"
  fi
done

# No build yet, or no dpkg database, is a state too, the same each time, never an error.
fresh
rm -rf "$build" "$dpkg"
if ! first="$(state 2>"$scratch/err")" || [ -s "$scratch/err" ] || [ "$first" != "$(state)" ]; then
  echo "FAIL no build and no database: an error, or a state that moves"
  cat "$scratch/err"
  failures=$((failures + 1))
else
  echo "ok   no build and no database"
fi

# A directory that cannot be read gives a state no other reading has. (Root reads every
# directory, so this needs another user.)
fresh
if [ "$(id -u)" -ne 0 ]; then
  chmod 000 "$tree/engine"
  a="$(state)"
  b="$(state)"
  chmod 755 "$tree/engine"
  if [ "$a" = "$b" ]; then
    echo "FAIL an unreadable directory: the same state twice"
    failures=$((failures + 1))
  else
    echo "ok   an unreadable directory"
  fi
elif command -v setpriv >/dev/null && [ -n "$(getent passwd nobody)" ]; then
  chmod 755 "$scratch"
  # nobody reads the script from the scratch directory: the checkout may lie in a directory
  # only its owner can enter (a clone in a home directory, or under mktemp -d).
  cp "$1" "$scratch/build_inputs.sh"
  chmod 644 "$scratch/build_inputs.sh"
  chmod 000 "$tree/engine"
  nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c ". '$1'; SourceState '$tree'"; }
  a="$(nobody "$scratch/build_inputs.sh")"
  b="$(nobody "$scratch/build_inputs.sh")"
  chmod 755 "$tree/engine"
  if [ "$a" = "$b" ] || [ -z "$a" ]; then
    echo "FAIL an unreadable directory: the same state twice"
    failures=$((failures + 1))
  else
    echo "ok   an unreadable directory"
  fi
else
  echo "skip an unreadable directory: running as root, and no setpriv or no user nobody"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) judged wrongly"
  exit 1
fi
