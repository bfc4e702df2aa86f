#!/usr/bin/env bash
# The layer check (tools/check_layers.sh) on scratch trees: a tree of one file with one include,
# allowed or not, for each rule of the table; and a copy of the real tree's sources, which
# passes until includes in it are turned upward, each of which the check must name. Exits 1
# when the check judges any case wrongly.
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
  "launcher/scan_run.cpp engine/engine.h pass"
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
  "app/program_display.cpp platform/video/display_cell.h pass"
  "screen/vga_driver.cpp platform/video/display_cell.h pass"
  "app/program_display.cpp platform/video/display_snapshot.h fail"
  "mains/tolvern_scan.cpp engine/engine.h pass"
  "mains/tolvern_scan.cpp launcher/command_line.h pass"
  "mains/tolvern_scan.cpp screen/font8x16.h fail"
  "mains/tolvern_scan.cpp support/strings.h fail"
  "mains/tolvern.cpp app/program.h pass"
  "mains/tolvern.cpp platform/window/window_front_end.h pass"
  "launcher/tolvern_run.cpp mains/tolvern.cpp fail"
  "support/sound.cpp tools/check_layers.sh fail"
  "tests/support/x_test.cpp support/strings.h pass"
  "tests/support/x_test.cpp platform/machine.h pass"
  "tests/support/x_test.cpp tests/common/support_fixture.h pass"
  "tests/support/x_test.cpp tests/common/screen_fixture.h fail"
  "tests/support/x_test.cpp screen/lines.h fail"
  "tests/support/x_test.cpp ui/keyboard.h fail"
  "tests/screen/x_test.cpp tests/common/vga_fixture.h pass"
  "tests/screen/x_test.cpp tests/common/ui_test.h fail"
  "tests/screen/x_test.cpp ui/menus.h fail"
  "tests/ui/x_test.cpp tests/common/menus_fixture.h pass"
  "tests/ui/x_test.cpp tests/common/system_test.h fail"
  "tests/ui/x_test.cpp app/application.h fail"
  "tests/app/x_test.cpp tests/common/dialog_fixture.h pass"
  "tests/app/x_test.cpp launcher/host_paths.h fail"
  "tests/program/x_test.cpp platform/headless/headless_front_end.h pass"
  "tests/engine/x_test.cpp screen/lines.h fail"
  "tests/launcher/x_test.cpp app/program.h fail"
  "tests/platform/x_test.cpp support/strings.h fail"
  "tests/terminal/x_test.cpp tests/common/pty_program.h pass"
  "tests/window/x_test.cpp screen/font8x16.h pass"
  "tests/window/x_test.cpp ui/keyboard.h fail"
  "tests/tools/x_test.cpp tests/common/host_files.h pass"
  "tests/tools/x_test.cpp platform/machine.h fail"
  "tests/common/units_test.h support/units.h pass"
  "tests/common/units_test.h screen/screen_api.h fail"
  "tests/common/vga_fixture.h ui/keyboard.h fail"
  "tests/common/menus_fixture.h app/start_up.h fail"
  "tests/common/host_files.h platform/machine.h fail"
  "tests/common/golden_files.h platform/video/screenshot.h pass"
  "tests/unknown/x_test.cpp tests/common/host_files.h fail"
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

# The real tree's sources pass; with includes turned upward, one in each of several files, the
# check fails and names every one of them.
real="$scratch/real"
mkdir -p "$real"
(cd "$source_dir" &&
  find base platform support screen ui engine app launcher mains tests -type f \
    \( -name '*.h' -o -name '*.cpp' -o -name '*.cxx' \) -print0 |
  tar -cf - --null -T -) | tar -C "$real" -xf -
judge pass "$real" "the real tree"

# FILE HEADER: FILE includes HEADER after its first include.
upward=(
  "support/error_registry.cpp ui/error_box.h"
  "screen/windows.h ui/keyboard.h"
  "engine/engine.cpp screen/screen_api.h"
  "launcher/tolvern_options.cpp app/program.h"
  "launcher/scan_report.cpp ui/keyboard.h"
  "tests/support/strings_test.cpp tests/common/ui_test.h"
  "tests/common/screen_test.h ui/ui_units.h"
)
for c in "${upward[@]}"; do
  read -r file header <<<"$c"
  sed -i "0,/^#include/s||#include \"$header\"\n#include|" "$real/$file"
done
out="$(bash "$check" "$real" 2>&1)" && rc=0 || rc=$?
for c in "${upward[@]}"; do
  read -r file header <<<"$c"
  if [ "$rc" -eq 1 ] && grep -q "^$file:[0-9]*: includes $header " <<<"$out"; then
    echo "ok   the real tree with $file including $header"
  else
    echo "FAIL the real tree with $file including $header: not named (exit $rc)"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
done
if [ "$(grep -c . <<<"$out")" -ne ${#upward[@]} ]; then
  echo "FAIL the real tree with its upward includes: other lines named"
  echo "$out" | sed 's/^/    /'
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) judged wrongly"
  exit 1
fi
