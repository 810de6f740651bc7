#!/usr/bin/env bash
# plumeth-cli passwd, killed with SIGKILL at random moments (seeded, so a failure can be
# replayed with PASSWD_SEED): afterwards the ledger opens with exactly one of the two
# passwords, holds the same rows, passes the integrity check and keeps its write-ahead log;
# a later passwd clears whatever the killed one left and succeeds.
source "$(dirname "$0")/lib.bash"
robustness_start "$@"
ROUNDS=${PASSWD_ROUNDS:-40}
RANDOM=${PASSWD_SEED:-20080702}
echo "seed ${PASSWD_SEED:-20080702}, $ROUNDS rounds"

"$CLI" init --demo db1.mdb || exit 1
ledger_sql db1.mdb "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)
    INSERT INTO table1 (名称, 单位, 单价, 数量, 小计, 备注, 日期)
    SELECT 'p' || i, 'u', i, 1, i, hex(randomblob(40)), '2008-07-01 00:00:00' FROM n" >/dev/null
rows=$(ledger_sql db1.mdb "SELECT count(*) FROM table1")
cp db1.mdb pristine.mdb
printf 'n3w\nn3w\n' >answers

# How long one change takes here.
start=$(date +%s%N)
"$CLI" passwd db1.mdb <answers >/dev/null 2>&1 || { echo "FAIL: passwd"; exit 1; }
span_ms=$(( ( $(date +%s%N) - start ) / 1000000 + 1 ))
echo "one passwd takes ${span_ms} ms"

opens_with() {
    PASSWORD=$1 ledger_sql db1.mdb "SELECT count(*) FROM table1" 2>/dev/null
}

old_only=0 new_only=0
for round in $(seq "$ROUNDS"); do
    rm -f db1.mdb db1.mdb-* db1.mdb.*
    cp pristine.mdb db1.mdb
    "$CLI" passwd db1.mdb <answers >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms=$((RANDOM % (span_ms * 11 / 10 + 1))) 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    old=$(opens_with pakvun) new=$(opens_with n3w)
    if [ -n "$old" ] && [ -z "$new" ]; then
        old_only=$((old_only + 1)) password=pakvun count=$old
    elif [ -z "$old" ] && [ -n "$new" ]; then
        new_only=$((new_only + 1)) password=n3w count=$new
    else
        echo "FAIL round $round: opens with the old password [$old], with the new one [$new]"
        FAILS=$((FAILS + 1))
        continue
    fi
    check "round $round: rows" "$rows" "$count"
    check "round $round: integrity" ok "$(PASSWORD=$password ledger_sql db1.mdb "PRAGMA integrity_check")"
    check "round $round: journal" wal "$(PASSWORD=$password ledger_sql db1.mdb "PRAGMA journal_mode")"
done
echo "after the kills: $old_only under the old password, $new_only under the new one"

# A later change clears what a killed one left beside the ledger.
printf 'again\nagain\n' >answers
check "a later passwd" 0 "$("$CLI" passwd --password "$password" db1.mdb <answers >/dev/null 2>&1; echo $?)"
check "nothing left beside the ledger" "db1.mdb" "$(ls db1.mdb* | tr '\n' ' ' | sed 's/ $//')"
finish
