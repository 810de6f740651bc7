#!/usr/bin/env bash
# Which ledger the program opens: `plumeth FILE` opens that file from any folder; the desktop
# entry's `plumeth --desktop` offers, on first use, to make an empty ledger in
# $XDG_DATA_HOME/plumeth/ (which plumeth-cli then reads) and opens it straight away later; a
# wrong call prints the usage with exit code 2.
source "$(dirname "$0")/lib.bash"
e2e_start "$@"
TITLE="Plumeth理财-个人版 v2.0"

mkdir elsewhere && "$CLI" init --demo elsewhere/家里.mdb >/dev/null || fail "could not make a ledger file"
run_program "$WORK/elsewhere/家里.mdb"
main=$(wait_window "$TITLE") || exit 1
close_window "$main"
expect_exit 0
echo "ok: plumeth FILE opens that file in a folder without db1.mdb"

export XDG_DATA_HOME="$WORK/data"
run_program --desktop
dialog=$(wait_window "$TITLE") || exit 1
press_key_until_gone "$dialog" Return  # "新建空账本", the default button, no password of its own
main=$(wait_window "$TITLE") || exit 1
rows=$("$CLI" sql --csv "$XDG_DATA_HOME/plumeth/db1.mdb" "SELECT count(*) AS n FROM table1" | tail -1 | tr -d "\r")
[ "$rows" = "0" ] || fail "the new ledger does not read as empty: '$rows'"
close_window "$main"
expect_exit 0
echo "ok: first desktop start makes an empty ledger that plumeth-cli reads"

run_program --desktop
main=$(wait_window "$TITLE") || exit 1
width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
[ "${width:-0}" -ge 800 ] || fail "a later desktop start showed a window $width wide, not the main window"
close_window "$main"
expect_exit 0
echo "ok: a later desktop start opens that ledger"

"$PLUMETH" one two >"$WORK/usage.log" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "two arguments: exit code $rc, expected 2"
grep -q "usage: plumeth" "$WORK/usage.log" || fail "two arguments: no usage text"
echo "ok: a wrong call prints the usage"
