#!/usr/bin/env bash
# Holds every include of the layered folders to the table of layers (docs/design.md): a file
# includes the headers of its own layer and of the layers it may use, nothing else. Prints each
# include that breaks the table as FILE:LINE: and exits 1 when there is one, 0 when there is
# none, 2 when ROOT holds none of the layered folders.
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
    # The two programs' mains.
    mains/tolvern_scan.cpp) layer=scan_main ;;
    mains/tolvern.cpp) layer=tolvern_main ;;
    # What no layer may include.
    tests/* | bench/* | fuzz/* | tools/* | mains/*) layer=outside ;;
    *) layer="" ;;
  esac
}

# The layers a layer may include besides its own, in $uses.
uses_of() {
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
    *) uses="" ;;
  esac
}

files=()
for dir in base platform support screen ui engine app launcher; do
  [ -d "$root/$dir" ] || continue
  while IFS= read -r -d '' f; do files+=("${f#"$root"/}"); done \
    < <(find "$root/$dir" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cxx' \) -print0)
done
for f in mains/tolvern.cpp mains/tolvern_scan.cpp; do
  [ -f "$root/$f" ] && files+=("$f")
done
if [ ${#files[@]} -eq 0 ]; then
  echo "check_layers: no layered folders under $root" >&2
  exit 2
fi

broken=0
for file in "${files[@]}"; do
  layer_of "$file"
  own="$layer"
  uses_of "$own"
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    header="${BASH_REMATCH[1]}"
    layer_of "$header"
    [ -z "$layer" ] && continue
    [ "$layer" = "$own" ] && continue
    [[ " $uses " == *" $layer "* ]] && continue
    echo "$file:$line_number: includes $header ($layer), which $own may not use"
    broken=1
  done < "$root/$file"
done
exit "$broken"
