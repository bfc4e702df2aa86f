#!/usr/bin/env bash
# run.sh on a scratch project laid out as the real one (mains/ builds tolvern, tolvern-window
# and tolvern-scan, small C programs), its package check a stand-in that notes each call and
# CMake behind a wrapper that notes each call: the first run checks, configures and builds; a
# run after it starts the program with nothing else; any change a build reads brings the
# check and the build back; a failed check or build leaves nothing that would skip them next
# time. Exits 1 when a case goes wrong.
#
#   tests/tools/run_script_test.sh RUN_SH BUILD_INPUTS
set -euo pipefail
run_sh="$1"
build_inputs="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
real_cmake="$(command -v cmake)"

tree="$scratch/tree"
log="$scratch/calls"
mkdir -p "$tree/tools" "$tree/mains" "$scratch/bin" "$scratch/tmp" "$scratch/elsewhere"
cp "$run_sh" "$tree/run.sh"
cp "$build_inputs" "$tree/tools/build_inputs.sh"
cat >"$tree/tools/install-deps.sh" <<EOF
#!/usr/bin/env bash
echo check >>"$log"
[ ! -e "$scratch/deps-missing" ]
EOF
# The wrapper runs \$scratch/after-build once the build has read the sources, as an edit made
# while the build runs.
cat >"$scratch/bin/cmake" <<EOF
#!/usr/bin/env bash
case "\$*" in *--build*) echo build >>"$log" ;; *) echo configure >>"$log"; exec "$real_cmake" "\$@" ;; esac
rc=0
"$real_cmake" "\$@" || rc=\$?
if [ -e "$scratch/after-build" ]; then bash "$scratch/after-build"; rm "$scratch/after-build"; fi
exit \$rc
EOF
chmod +x "$tree/run.sh" "$tree/tools/install-deps.sh" "$scratch/bin/cmake"
cat >"$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(Stub C)
add_subdirectory(mains)
EOF
cat >"$tree/mains/CMakeLists.txt" <<'EOF'
foreach(program IN ITEMS tolvern tolvern-window tolvern-scan)
  add_executable(${program} program.c)
endforeach()
add_dependencies(tolvern tolvern-window)
EOF
version() {
  cat >"$tree/mains/program.c" <<EOF
#include <stdio.h>
#include <unistd.h>
int main(int argc, char** argv) {
  char here[4096];
  printf("version $1 in %s:", getcwd(here, sizeof here));
  for (int i = 1; i < argc; ++i) printf(" [%s]", argv[i]);
  printf("\n");
  return 0;
}
EOF
}
version 1
echo "# Stub" >"$tree/README.md"

# run WHAT WANT_CALLS WANT_OUT [ARGS...]: runs run.sh from $scratch/elsewhere; the calls it made
# (check, configure, build, one word each) and its standard output must be the ones given.
run() {
  local what="$1" want_calls="$2" want_out="$3" out rc=0 calls
  shift 3
  : >"$log"
  out="$(cd "$scratch/elsewhere" && PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp" \
    "$tree/run.sh" "$@" 2>"$scratch/err")" || rc=$?
  calls="$(tr '\n' ' ' <"$log")"
  calls="${calls% }"
  if [ "$calls" != "$want_calls" ] || [ "$out" != "$want_out" ]; then
    echo "FAIL $what: calls '$calls' (wanted '$want_calls'), exit $rc, output:"
    echo "$out" | sed 's/^/    /'
    sed 's/^/    err: /' "$scratch/err"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}
all="check configure build"
shown() { echo "version $1 in $scratch/elsewhere: [a b] [--c]"; }

run "the first run checks, configures, builds and runs" "$all" "$(shown 1)" 'a b' --c
run "the next run starts the program alone" "" "$(shown 1)" 'a b' --c
run "and so does the one after" "" "$(shown 1)" 'a b' --c
echo "more" >>"$tree/README.md"
echo "report" >"$tree/TOLVERN.REP"
run "a README edit and a report at the top build nothing" "" "$(shown 1)" 'a b' --c
version 2
run "a changed source is built" "$all" "$(shown 2)" 'a b' --c
run "then the program starts alone again" "" "$(shown 2)" 'a b' --c
echo "# more" >>"$tree/mains/CMakeLists.txt"
run "a CMake file changed" "$all" "$(shown 2)" 'a b' --c
echo "# more" >>"$tree/tools/install-deps.sh"
run "the package check changed" "$all" "$(shown 2)" 'a b' --c
rm -f "$tree/build/release/mains/tolvern-window"
run "a program removed from the build" "$all" "$(shown 2)" 'a b' --c
[ -x "$tree/build/release/mains/tolvern-window" ] || {
  echo "FAIL tolvern-window was not built again"
  failures=$((failures + 1))
}

echo "int main(void) { return }" >"$tree/mains/program.c"
run "a build that fails runs nothing" "$all" "" 'a b' --c
run "and is tried again on the next run" "$all" "" 'a b' --c
version 3
touch "$scratch/deps-missing"
run "a package check that fails builds nothing" "check" "" 'a b' --c
rm "$scratch/deps-missing"
run "the check passes: built and run" "$all" "$(shown 3)" 'a b' --c
run "and the next run starts it alone" "" "$(shown 3)" 'a b' --c
echo "sed -i 's/version 4/version 5/' '$tree/mains/program.c'" >"$scratch/after-build"
version 4
run "a source edited while the build runs" "$all" "$(shown 4)" 'a b' --c
run "is built on the next run" "$all" "$(shown 5)" 'a b' --c
run "and then it starts alone" "" "$(shown 5)" 'a b' --c

# The configure's log is removed on every path.
if [ -n "$(ls -A "$scratch/tmp")" ]; then
  echo "FAIL files left in TMPDIR: $(ls -A "$scratch/tmp")"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) went wrong"
  exit 1
fi
