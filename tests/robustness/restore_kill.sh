#!/usr/bin/env bash
# plumeth-cli restore, killed just before each of its steps (strace stops it with SIGKILL at
# the n-th link, rename, unlink or fsync it makes): after every kill the ledger's name holds a
# whole ledger, the old one or the restored one, and the old one is never lost; a restore run
# again afterwards clears what the killed one left.
source "$(dirname "$0")/lib.bash"
robustness_start "$@"
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "skipped: strace cannot trace a program here"
    exit 77
fi

"$CLI" init --demo db1.mdb || exit 1
"$CLI" backup db1.mdb copy.mdb >/dev/null || exit 1
"$CLI" add db1.mdb --name 糖 --unit 袋 --price 1 --quantity 1 >/dev/null || exit 1
rm -rf backups
cp db1.mdb pristine.mdb

rows() { ledger_sql "$1" "SELECT count(*) FROM table1" 2>/dev/null; }
# Runs the restore, killed at the n-th call ($2) of the system calls $1; its exit code.
restore_killed_at() {
    strace -f -qq -o /dev/null -e trace="$1" -e inject="$1:signal=KILL:when=$2" \
        "$CLI" restore copy.mdb db1.mdb >/dev/null 2>&1
}

kills=0
for call in link rename unlink fsync; do
    for n in $(seq 1 8); do
        rm -rf db1.mdb db1.mdb-* db1.mdb.*
        cp pristine.mdb db1.mdb
        restore_killed_at "$call,${call}at,renameat2" "$n" 2>/dev/null  # no word of the kill from bash
        rc=$?
        [ "$rc" -eq 0 ] && break  # fewer than n such calls: it ran to the end
        kills=$((kills + 1))
        name="killed at $call #$n"
        now=$(rows db1.mdb)
        case "$now" in
        30) check "$name: the old ledger is kept" 31 "$(rows db1.mdb.before-restore)" ;;
        31) ;;
        *) check "$name: the ledger's name holds a whole ledger" "30 or 31" "$now" ;;
        esac
        check "$name: integrity" ok "$(ledger_sql db1.mdb "PRAGMA integrity_check")"
        if [ "$now" = 31 ]; then
            check "$name: restore again" 0 "$("$CLI" restore copy.mdb db1.mdb >/dev/null 2>&1; echo $?)"
            check "$name: restored" 30 "$(rows db1.mdb)"
            check "$name: kept" 31 "$(rows db1.mdb.before-restore)"
        else
            check "$name: restore again is refused while the kept file is there" 1 \
                "$("$CLI" restore copy.mdb db1.mdb >/dev/null 2>&1; echo $?)"
        fi
        check "$name: nothing left beside it" "db1.mdb db1.mdb.before-restore" \
            "$(ls db1.mdb* | grep -v -e '-shm$' | tr '\n' ' ' | sed 's/ $//')"
    done
done
echo "$kills kills"
[ "$kills" -ge 4 ] || { echo "FAIL: strace placed only $kills kills"; FAILS=$((FAILS + 1)); }
finish
