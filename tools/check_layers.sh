#!/usr/bin/env bash
# Holds every include of the layered folders, the mains and the tests to the table of layers
# (docs/design.md): a file includes the headers of its own layer and of the layers it may use,
# nothing else. A test folder may use what its test program links (tests/CMakeLists.txt) and
# the fixtures of tests/common/ at its layer or below. Prints each include that breaks the table
# as FILE:LINE: and exits 1 when there is one, 0 when there is none, 2 when ROOT holds none of
# the layered folders.
#
#   tools/check_layers.sh [ROOT]     ROOT defaults to the tree this script is in
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# The layer of a path, file or included header, in $layer ("" for a path of no layer).
layer_of() {
  case "$1" in
    base/*) layer=base ;;
    # The system's doors to the machine: its services, the names of its ports and registers,
    # and the value of a cell it shows.
    platform/services.h | platform/hardware.h | platform/video/display_cell.h) layer=doors ;;
    platform/terminal/*) layer=terminal ;;
    platform/window/*) layer=window ;;
    platform/headless/*) layer=headless ;;
    platform/*) layer=platform ;;
    support/*) layer=support ;;
    screen/*) layer=screen ;;
    ui/*) layer=ui ;;
    engine/*) layer=engine ;;
    app/*) layer=app ;;
    launcher/*) layer=launcher ;;
    mains/tolvern_scan.cpp) layer=scan_main ;;
    mains/tolvern.cpp) layer=tolvern_main ;;
    # The fixtures shared by the tests, by the layer they start.
    tests/common/units_test.h | tests/common/support_fixture.h) layer=fixtures_support ;;
    tests/common/screen_test.h | tests/common/screen_fixture.h | tests/common/vga_fixture.h | \
      tests/common/windows_fixture.h | tests/common/golden_screen.h | \
      tests/common/screen_state_bracket.h) layer=fixtures_screen ;;
    tests/common/ui_test.h | tests/common/menus_fixture.h | \
      tests/common/key_by_key_fixture.h) layer=fixtures_ui ;;
    tests/common/system_test.h | tests/common/dialog_fixture.h) layer=fixtures_app ;;
    tests/common/virtual_terminal.h | tests/common/pty_program.h | \
      tests/common/tolvern_terminal.h | tests/common/terminal_given_back.h) layer=fixtures_terminal ;;
    tests/common/golden_files.h | tests/common/*.cpp) layer=fixtures_platform ;;
    # The rest of tests/common/ is host helpers that see no layer.
    tests/common/*) layer=fixtures_host ;;
    # Compile tests and the link guard's probe reach where they must.
    tests/compile/* | tests/link_guard/*) layer=outside ;;
    tests/*/*)
      layer="${1#tests/}"
      layer="tests_${layer%%/*}"
      ;;
    # What no layer may include.
    tests/* | bench/* | fuzz/* | tools/* | mains/*) layer=outside ;;
    *) layer="" ;;
  esac
}

# The layers a layer may include besides its own, in $uses.
uses_of() {
  local fixtures="fixtures_host fixtures_platform"
  case "$1" in
    base) uses="" ;;
    platform | doors) uses="base doors platform" ;;
    terminal | window | headless) uses="base doors platform" ;;
    support) uses="base doors" ;;
    screen) uses="base doors support" ;;
    ui) uses="base doors support screen" ;;
    engine) uses="base doors" ;;
    app) uses="base doors support screen ui engine" ;;
    launcher) uses="base doors platform engine" ;;
    scan_main) uses="base doors platform engine launcher" ;;
    tolvern_main)
      uses="base doors platform terminal window headless support screen ui engine app launcher" ;;
    fixtures_host) uses="" ;;
    fixtures_platform) uses="base doors platform fixtures_host" ;;
    fixtures_terminal) uses="base doors platform terminal fixtures_host" ;;
    fixtures_support) uses="base doors platform support $fixtures" ;;
    fixtures_screen) uses="base doors platform support screen fixtures_support $fixtures" ;;
    fixtures_ui) uses="base doors platform support screen ui fixtures_support fixtures_screen $fixtures" ;;
    fixtures_app)
      uses="base doors platform support screen ui engine app fixtures_support fixtures_screen"
      uses+=" fixtures_ui $fixtures" ;;
    tests_common) uses="base doors platform $fixtures" ;;
    tests_support) uses="base doors platform support fixtures_support $fixtures" ;;
    tests_screen) uses="base doors platform support screen fixtures_support fixtures_screen $fixtures" ;;
    tests_ui)
      uses="base doors platform support screen ui fixtures_support fixtures_screen fixtures_ui"
      uses+=" $fixtures" ;;
    tests_app)
      uses="base doors platform support screen ui engine app fixtures_support fixtures_screen"
      uses+=" fixtures_ui fixtures_app $fixtures" ;;
    # The program's tests also run it headless in-process.
    tests_program)
      uses="base doors platform headless support screen ui engine app fixtures_support"
      uses+=" fixtures_screen fixtures_ui fixtures_app $fixtures" ;;
    tests_engine) uses="base doors platform engine $fixtures" ;;
    tests_launcher) uses="base doors platform engine launcher $fixtures" ;;
    tests_platform) uses="base doors platform headless $fixtures" ;;
    tests_terminal) uses="base doors platform terminal fixtures_terminal $fixtures" ;;
    tests_window) uses="base doors platform window support screen $fixtures" ;;
    tests_tools) uses="base fixtures_host" ;;
    *) uses="" ;;
  esac
}

files=()
for dir in base platform support screen ui engine app launcher mains tests; do
  [ -d "$root/$dir" ] || continue
  while IFS= read -r -d '' f; do
    f="${f#"$root"/}"
    layer_of "$f"
    [ "$layer" = outside ] || files+=("$f")
  done < <(find "$root/$dir" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cxx' \) -print0)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "check_layers: no layered folders under $root" >&2
  exit 2
fi

# One pass of grep finds every include line; only those are judged, the file's layer once.
broken=0
file=""
while IFS= read -r match; do
  this="${match%%:*}"
  rest="${match#*:}"
  line_number="${rest%%:*}"
  line="${rest#*:}"
  [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
  header="${BASH_REMATCH[1]}"
  if [ "$this" != "$file" ]; then
    file="$this"
    layer_of "$file"
    own="$layer"
    uses_of "$own"
  fi
  layer_of "$header"
  [ -z "$layer" ] && continue
  [ "$layer" = "$own" ] && continue
  [[ " $uses " == *" $layer "* ]] && continue
  echo "$file:$line_number: includes $header ($layer), which $own may not use"
  broken=1
done < <(cd "$root" && grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- "${files[@]}")
exit "$broken"
