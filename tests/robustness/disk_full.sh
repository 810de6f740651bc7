#!/usr/bin/env bash
# The disk fills up while rows are appended: each append either is acknowledged and stays
# in the file, or fails with exit code 1 and a message; the file passes the integrity check
# with every acknowledged row whole; once there is room again, appending works.
# The ledger lives on a small tmpfs mounted in a mount namespace of its own (as root, or as
# a user where the kernel allows user namespaces); where no tmpfs can be mounted, the check
# says why and is skipped.
source "$(dirname "$0")/lib.bash"
in_mount_namespace "$0" "$@"
robustness_start "$@"
mount_small_disk 2m

"$CLI" init --demo disk/db1.mdb || exit 1
# Leave about 96 KB: room for the log and the index of a few appends.
cat /dev/zero >disk/filler 2>/dev/null
truncate -s -96K disk/filler

add_row() {  # add_row K: prints the exit code, the message on standard error saved in add.err
    "$CLI" add disk/db1.mdb --name "d$1" --unit u --price "$1" --quantity 3 \
        --remarks "$(head -c 900 /dev/zero | tr '\0' 'y')" >/dev/null 2>add.err
    echo $?
}

acknowledged=()
message=""
for k in $(seq 1 200); do
    rc=$(add_row "$k")
    if [ "$rc" -eq 0 ]; then
        acknowledged+=("$k")
        continue
    fi
    check "a failed append's exit code" 1 "$rc"
    message=$(cat add.err)
    break
done
echo "${#acknowledged[@]} appends acknowledged before the disk was full; then: $message"
[ -n "$message" ] || { echo "FAIL: the disk never filled up"; FAILS=$((FAILS + 1)); }
[ ${#acknowledged[@]} -gt 0 ] || { echo "FAIL: no append fitted"; FAILS=$((FAILS + 1)); }
check "a second append on the full disk fails too" 1 "$(add_row 999)"

sound() {
    check_ledger_sound disk/db1.mdb
    check "acknowledged rows $1" "${acknowledged[*]}" \
        "$(ledger_sql disk/db1.mdb "SELECT substr(名称, 2) FROM table1 WHERE 名称 LIKE 'd%' ORDER BY rowid" | tr '\n' ' ' | sed 's/ $//')"
    check "whole rows $1" "" "$(ledger_sql disk/db1.mdb "SELECT 名称 FROM table1 WHERE 名称 LIKE 'd%' AND NOT (
        单位 = 'u' AND 单价 = CAST(substr(名称, 2) AS INTEGER) AND 数量 = 3 AND 小计 = 3 * 单价
        AND length(备注) = 900)")"
}
sound "on the full disk"
rm disk/filler
rc=$(add_row 1000)
check "an append once there is room" 0 "$rc"
[ "$rc" -eq 0 ] && acknowledged+=(1000)
sound "once there is room"
finish
