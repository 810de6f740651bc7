#!/usr/bin/env bash
# The program and plumeth-cli on one ledger at once. The program's first change of the day
# makes the day's copy; then plumeth-cli reads the file and ends; then the program confirms
# more changes and is killed. Every change it confirmed is in the file: copying the file for
# the backup must not have cost the program its locks, or plumeth-cli, taking itself for the
# last program on the file, would have deleted the log the program was still writing.
E2E_SESSION_BUS=1
source "$(dirname "$0")/lib.bash"
e2e_start "$@"

/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "python3-pyatspi is missing (scripts/install-deps)"
"$CLI" init --demo db1.mdb >/dev/null || fail "could not make the demo ledger"
rows() { "$CLI" sql --csv db1.mdb "select count(*) as n from table1" | tail -1 | tr -d '\r'; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
run_program
wait_window "Plumeth理财-个人版 v2.0" >/dev/null || exit 1
button=$(timeout 60 /usr/bin/python3 "$E2E_DIR/button_at.py" "Delete record") || fail "no delete button"

# Exit code of a command, its output dropped.
code() { "$@" >/dev/null 2>&1; echo $?; }
# The bytes of the ledger and of whatever the engine keeps beside it.
bytes() { cat db1.mdb db1.mdb-wal 2>/dev/null | sha256sum; }

# Deletes the current row with the navigator's button, confirming, and waits until the
# deleted row is kept in the file.
delete_row() {
    local kept=$1
    # shellcheck disable=SC2086
    xdotool mousemove $button click 1
    confirm=$(wait_window "Confirm") || exit 1
    press_key_until_gone "$confirm" Return
    for _ in $(seq 50); do
        [ "$("$CLI" sql --csv db1.mdb "select count(*) from table1_deleted" | tail -1 | tr -d '\r')" = "$kept" ] && return 0
        sleep 0.1
    done
    fail "deletion $kept was not kept"
}

delete_row 1
[ -n "$(ls backups)" ] || fail "the day's first change made no copy"
for k in 2 3 4; do
    delete_row "$k"
done
kill -9 "$PID"
wait "$PID" 2>/dev/null
PID=""
[ "$(rows)" = 26 ] || fail "after the kill the file holds $(rows) rows, not 26: confirmed deletions were lost"
echo "ok: every confirmed change is in the file after the program was killed"

# Restoring a backup or changing the password while the program has the ledger open would
# leave it writing to a file that has lost its name: both are refused and touch nothing; once
# the program is closed they work.
"$CLI" backup db1.mdb copy.mdb >/dev/null || fail "no copy"
run_program
main=$(wait_window "Plumeth理财-个人版 v2.0") || exit 1
before=$(bytes)
[ "$(code "$CLI" restore copy.mdb db1.mdb)" = 1 ] || fail "restore was not refused while the program runs"
[ "$(printf 'n3w\nn3w\n' | code "$CLI" passwd db1.mdb)" = 1 ] || fail "passwd was not refused while the program runs"
[ "$(bytes)" = "$before" ] || fail "a refused restore or passwd changed the ledger"
[ ! -e db1.mdb.before-restore ] || fail "a refused restore kept the ledger aside"
close_window "$main"
expect_exit 0
[ "$(code "$CLI" restore copy.mdb db1.mdb)" = 0 ] || fail "restore failed once the program was closed"
[ "$(printf 'n3w\nn3w\n' | code "$CLI" passwd db1.mdb)" = 0 ] || fail "passwd failed once the program was closed"
[ "$("$CLI" sql --csv --password n3w db1.mdb "select count(*) as n from table1" | tail -1 | tr -d '\r')" = 26 ] ||
    fail "the restored ledger under its new password does not hold the rows of the copy"
echo "ok: restore and passwd are refused while the program runs, and work once it is closed"
