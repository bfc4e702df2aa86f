#!/usr/bin/env bash
# The layer check (tools/check_layers.sh) on scratch trees: a tree of one file with one include,
# allowed or not, for each rule of the table; and a copy of the real tree, which passes until
# one include in it is turned upward. Exits 1 when the check judges any case wrongly.
#
#   tests/tools/check_layers_test.sh CHECK SOURCE_DIR
set -euo pipefail
check="$1"
source_dir="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# judge WANT TREE WHAT [FILE]: runs the check on TREE; WANT is pass or fail. A failing check must
# name FILE with its line.
judge() {
  local want="$1" tree="$2" what="$3" file="${4:-}" out rc=0
  out="$(bash "$check" "$tree" 2>&1)" || rc=$?
  local got=pass
  [ "$rc" -eq 1 ] && got=fail
  [ "$rc" -gt 1 ] && got="error $rc"
  if [ "$got" != "$want" ]; then
    echo "FAIL $what: wanted $want, the check gave $got"
    [ -n "$out" ] && echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ "$want" = fail ] && [ -n "$file" ] && ! grep -q "^$file:[0-9]*: " <<<"$out"; then
    echo "FAIL $what: the check did not name $file"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}

# FILE HEADER WANT: a tree holding FILE, whose only line includes HEADER.
cases=(
  "support/strings.cpp support/memory_blocks.h pass"
  "support/error_box.cpp screen/lines.h fail"
  "support/error_box.cpp ui/keyboard.h fail"
  "screen/windows.h ui/keyboard.h fail"
  "screen/windows.h support/key_codes.h pass"
  "screen/detection.cpp platform/hardware.h pass"
  "ui/menus.cpp screen/windows.h pass"
  "ui/keyboard.cpp app/application.h fail"
  "app/start_up.cpp ui/menus.h pass"
  "app/start_up.cpp engine/engine.h pass"
  "app/start_up.cpp platform/services.h pass"
  "app/start_up.cpp platform/machine.h fail"
  "app/dialogs.cpp launcher/host_paths.h fail"
  "app/dialogs.cpp tests/common/system_test.h fail"
  "support/sound.cpp platform/speaker.h fail"
  "engine/engine.cpp platform/services.h pass"
  "engine/engine.cpp screen/screen_api.h fail"
  "engine/engine.cpp app/application.h fail"
  "launcher/host_files.cpp platform/memory.h pass"
  "launcher/tolvern_options.cpp ui/menus.h fail"
  "launcher/tolvern_options.cpp app/program.h fail"
  "launcher/scan_start.cpp engine/engine.h pass"
  "launcher/final_text_screen.cpp platform/video/display_snapshot.h pass"
  "launcher/scan_options.cpp screen/font8x16.h fail"
  "launcher/tolvern_machine.cpp platform/terminal/tty_session.h fail"
  "launcher/tolvern_machine.cpp platform/headless/headless_front_end.h fail"
  "base/text.h support/strings.h fail"
  "platform/video/video.cpp support/strings.h fail"
  "platform/machine.cpp platform/terminal/terminal_front_end.h fail"
  "platform/machine.cpp platform/headless/headless_front_end.h fail"
  "platform/video/video.cpp platform/headless/headless_front_end.h fail"
  "platform/terminal/screen_writer.cpp platform/video/screen_charset.h pass"
  "platform/terminal/screen_writer.cpp screen/vga_driver.h fail"
  "platform/window/window_front_end.cpp engine/engine.h fail"
  "platform/window/window_front_end.cpp app/program.h fail"
  "platform/headless/headless_front_end.cpp ui/keyboard.h fail"
  "mains/tolvern_scan.cpp engine/engine.h pass"
  "mains/tolvern_scan.cpp launcher/command_line.h pass"
  "mains/tolvern_scan.cpp screen/font8x16.h fail"
  "mains/tolvern_scan.cpp support/strings.h fail"
  "mains/tolvern.cpp app/program.h pass"
  "mains/tolvern.cpp platform/window/window_front_end.h pass"
  "app/program_display.cpp platform/video/display_cell.h pass"
  "app/program_display.cpp platform/video/display_snapshot.h fail"
  "launcher/tolvern_run.cpp mains/tolvern.cpp fail"
)
n=0
for c in "${cases[@]}"; do
  read -r file header want <<<"$c"
  n=$((n + 1))
  tree="$scratch/case$n"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include "%s"\n' "$header" >"$tree/$file"
  judge "$want" "$tree" "$file including $header" "$file"
done

mkdir -p "$scratch/empty"
judge "error 2" "$scratch/empty" "a tree without layered folders"

# The real tree passes; with one include turned upward it fails and names the file.
real="$scratch/real"
mkdir -p "$real/mains"
for dir in base platform support screen ui engine app launcher; do
  cp -R "$source_dir/$dir" "$real/$dir"
done
cp "$source_dir/mains/tolvern.cpp" "$source_dir/mains/tolvern_scan.cpp" "$real/mains/"
judge pass "$real" "the real tree"

# upward FILE HEADER: the real tree with FILE including HEADER after its first include.
upward() {
  local tree="$scratch/upward$n"
  n=$((n + 1))
  cp -R "$real" "$tree"
  sed -i "0,/^#include/s||#include \"$2\"\n#include|" "$tree/$1"
  judge fail "$tree" "the real tree with $1 including $2" "$1"
}
upward support/error_registry.cpp ui/error_box.h
upward screen/windows.h ui/keyboard.h
upward engine/engine.cpp screen/screen_api.h
upward launcher/tolvern_options.cpp app/program.h
upward launcher/scan_report.cpp ui/keyboard.h

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) judged wrongly"
  exit 1
fi
