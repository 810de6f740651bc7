#!/usr/bin/env bash
# A normal run on the demo ledger: the main window shows; closing it ends the program with
# exit code 0, also while the query window is open.
source "$(dirname "$0")/lib.bash"
e2e_start "$@"
TITLE="Plumeth理财-个人版 v2.0"

"$CLI" init --demo db1.mdb >/dev/null || fail "could not make the demo ledger"

run_program
main=$(wait_window "$TITLE") || exit 1
close_window "$main"
expect_exit 0
echo "ok: start and close"

run_program
main=$(wait_window "$TITLE") || exit 1
click_at "$main" 108 30  # the second toolbar button: the query window
query=$(wait_window "数据查询") || exit 1
close_window "$main"
expect_exit 0
echo "ok: close with the query window open"
