#!/usr/bin/env bash
# Changing the password and making a backup where the disk has no room for a second copy of
# the ledger: both fail with "database or disk is full", and the ledger keeps every byte, its
# password and its write-ahead log; nothing is left beside it.
# The ledger lives on a small tmpfs in a mount namespace of its own, as in disk_full.sh.
source "$(dirname "$0")/lib.bash"
in_mount_namespace "$0" "$@"
robustness_start "$@"
mount_small_disk 3800k

# About 2.5 MB, made beside the disk and copied onto it.
"$CLI" init --demo db1.mdb >/dev/null || exit 1
ledger_sql db1.mdb "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000)
    INSERT INTO table1 (名称, 备注) SELECT 'p' || i, hex(randomblob(100)) FROM n" >/dev/null
cp db1.mdb disk/db1.mdb
size=$(stat -c %s disk/db1.mdb)
echo "a ledger of $size bytes on a disk of $(df -k --output=size disk | tail -1) KB"
before=$(sha256sum disk/db1.mdb)
listing() { ls disk | tr '\n' ' '; }
files=$(listing)

message=$(printf 'n3w\nn3w\n' | "$CLI" passwd disk/db1.mdb 2>&1 >/dev/null)
check "passwd's exit code" 1 "$?"
case "$message" in
*"database or disk is full; the password was left as it was") ;;
*) check "passwd's message" "... database or disk is full; the password was left as it was" "$message" ;;
esac
check "the ledger's bytes" "$before" "$(sha256sum disk/db1.mdb)"
check "nothing left beside it" "$files" "$(listing)"
check "the old password opens it" 9030 "$(ledger_sql disk/db1.mdb "SELECT count(*) FROM table1")"
check "its journal" wal "$(ledger_sql disk/db1.mdb "PRAGMA journal_mode")"

message=$("$CLI" backup disk/db1.mdb disk/copy.mdb 2>&1 >/dev/null)
check "backup's exit code" 1 "$?"
check "backup's message" "Could not make the backup 'disk/copy.mdb': database or disk is full" "$message"
check "no copy left" "$files" "$(listing)"
check_ledger_sound disk/db1.mdb
finish
