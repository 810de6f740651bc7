#!/usr/bin/env bash
# Takes the pictures of finding rows and of the first desktop start in docs/screenshots: the
# main window with the filter bar in use (a text and the kind, the totals of what is shown in
# the status bar) and the first-run dialog.
# Usage: tests/e2e/take-finding-screenshots.bash BUILD_DIR [OUT_DIR]
source "$(dirname "$0")/lib.bash"
OUT=$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots
[ $# -ge 2 ] && OUT=$2
e2e_start "$@"
mkdir -p "$OUT"
command -v import >/dev/null || fail "import (imagemagick) is missing"
TITLE="Plumeth理财-个人版 v2.0"

shoot() { import -window "$1" "$OUT/$2" || fail "could not take $2"; echo "took $OUT/$2"; }

"$CLI" init --demo db1.mdb >/dev/null || fail "could not make the demo ledger"
run_program
main=$(wait_window "$TITLE") || exit 1
xdotool windowfocus "$main"
sleep 0.5
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 100 "烟"
sleep 0.5
shoot "$main" filter-bar.png
close_window "$main"
expect_exit 0

export XDG_DATA_HOME="$WORK/data"
run_program --desktop
dialog=$(wait_window "$TITLE") || exit 1
sleep 1
shoot "$dialog" first-run-dialog.png
press_key_until_gone "$dialog" Escape
expect_exit 0
