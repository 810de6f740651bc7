# Shared by the robustness checks (tests/robustness/*.sh): reading a ledger file from
# outside with the sqlcipher shell, the file's soundness, and the checks' bookkeeping.
#
#   source "$(dirname "$0")/lib.bash"
#   robustness_start "$@"       # BUILD_DIR: sets $CLI, makes and enters $WORK
#   ledger_sql FILE "SQL"       # prints the rows as CSV, no header; fails on an error
#   check_ledger_sound FILE     # integrity check, and the kept rowid runs agree with table1
#   check NAME EXPECTED ACTUAL  # counts a failure
#   in_mount_namespace "$0" "$@"  # re-runs the script in a mount namespace of its own
#   mount_small_disk SIZE       # a tmpfs of SIZE on $WORK/disk
#   finish                      # exit code: the number of failures

FAILS=0

robustness_start() {
    [ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR"; exit 2; }
    CLI="$(cd "$1" && pwd)/plumeth-cli"
    [ -x "$CLI" ] || { echo "FAIL: the command-line tool was not built: $CLI"; exit 1; }
    command -v sqlcipher >/dev/null || { echo "FAIL: the sqlcipher shell is missing (scripts/install-deps)"; exit 1; }
    WORK=$(mktemp -d)
    trap 'robustness_cleanup' EXIT
    cd "$WORK" || exit 1
}

# Re-runs the calling script in a mount namespace of its own (as root, or as a user where the
# kernel allows user namespaces), so that it may mount a small disk; where none can be made,
# says why and exits 77 (skipped).
in_mount_namespace() {
    [ -n "${ROBUSTNESS_NAMESPACE:-}" ] && return 0
    export ROBUSTNESS_NAMESPACE=1
    if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
        exec unshare --mount --propagation private bash "$@"
    elif unshare --user --map-root-user --mount true 2>/dev/null; then
        exec unshare --user --map-root-user --mount bash "$@"
    fi
    echo "skipped: no mount namespace can be made here (not root, and user namespaces are off)"
    exit 77
}

# Mounts a tmpfs of size $1 on $WORK/disk (inside in_mount_namespace), unmounted at the end;
# where none can be mounted, says why and exits 77 (skipped).
mount_small_disk() {
    mkdir disk
    if ! mount -t tmpfs -o size="$1" tmpfs disk 2>mount.err; then
        echo "skipped: a tmpfs cannot be mounted here: $(cat mount.err)"
        exit 77
    fi
    trap 'umount "$WORK/disk" 2>/dev/null; robustness_cleanup' EXIT
}

robustness_cleanup() {
    cd / && [ -z "${ROBUSTNESS_KEEP:-}" ] && rm -rf "$WORK"
}

check() {
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected [$2] got [$3]"
        FAILS=$((FAILS + 1))
    fi
}

finish() {
    [ "$FAILS" -eq 0 ] && echo "ok: $(basename "$0" .sh)"
    exit "$FAILS"
}

# The ledger's pinned cipher settings, then the statement.
ledger_sql() {
    printf "PRAGMA key='%s';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\n%s;\n" \
        "${PASSWORD:-pakvun}" "$2" | sqlcipher -batch -bail -noheader -csv "$1" | tr -d '\r'
}

# The file passes the engine's integrity check, and table1_keyset's runs of rowids hold
# exactly the rowids of table1: none outside a run, no two runs overlapping, no empty run,
# and as many rowids in the runs as rows in the table.
check_ledger_sound() {
    local file=$1
    check "integrity of $file" "ok" "$(ledger_sql "$file" "PRAGMA integrity_check")"
    check "rowid runs of $file agree with table1" "0|0|0|1" "$(ledger_sql "$file" "
        SELECT (SELECT count(*) FROM table1 t WHERE NOT EXISTS (
                  SELECT 1 FROM table1_keyset k WHERE t.rowid >= k.first AND t.rowid < k.first + k.count))
          || '|' || (SELECT count(*) FROM table1_keyset a, table1_keyset b
                     WHERE a.first < b.first AND a.first + a.count > b.first)
          || '|' || (SELECT count(*) FROM table1_keyset WHERE count <= 0)
          || '|' || ((SELECT count(*) FROM table1) = (SELECT ifnull(sum(count), 0) FROM table1_keyset))")"
}
