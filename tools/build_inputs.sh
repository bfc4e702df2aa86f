# What a build of the programs starts from, as text that two runs of run.sh can compare: sourced
# by run.sh, which skips the package check, CMake's configure and the build when nothing in it
# changed since the last build that succeeded. Every line is a path, its change time and its
# size. The change time (ctime) moves on every write, rename, chmod or new entry in a
# directory, and no tool sets it back, so a file changed and changed back still counts as
# changed.

# The source tree: every directory but the build trees (build*, as .gitignore has them) and the
# hidden ones (.git, an editor's cache), and at the top only CMakeLists.txt and run.sh: the
# README, test.sh or a report left there are read by no build. A tree that cannot be read
# whole (a directory without permission, a file gone while it was listed) gives a state no
# other run has, so that nothing is skipped on a partial view.
SourceState() {
  (cd "$1" && find . -mindepth 1 \( -path './.*' -o -path './build*' \) -prune -o \
    \( -path './*/*' -o -type d -o -path ./CMakeLists.txt -o -path ./run.sh \) \
    -printf '%p %C@ %s\n' 2>/dev/null) || echo "not read whole at $EPOCHREALTIME"
}

# The Debian packages, through dpkg's database (its status file and the journal of changes
# not yet merged into it): a package installed, upgraded or removed changes it. The compiler,
# the system's headers and the libraries come from packages.
PackageState() {
  find "$1/status" "$1/updates" -printf '%p %C@ %s\n' 2>/dev/null || true
}

# The configured build and the programs it made: a program rebuilt, removed or built by
# another configuration (CMake's cache, its build file) shows here.
BuiltState() {
  local build="$1"
  find "$build/CMakeCache.txt" "$build/build.ninja" "$build/mains/tolvern" \
    "$build/mains/tolvern-window" "$build/mains/tolvern-scan" -maxdepth 0 \
    -printf '%p %C@ %s\n' 2>/dev/null || true
}
