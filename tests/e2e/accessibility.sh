#!/usr/bin/env bash
# Reads the running program's accessibility tree (AT-SPI, on a private session bus) and finds
# the toolbar and navigator buttons by their names, with the enabled states that the demo
# ledger gives them at start-up, and the ledger grid with its cells.
E2E_SESSION_BUS=1
source "$(dirname "$0")/lib.bash"
e2e_start "$@"

/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "python3-pyatspi is missing (scripts/install-deps)"
"$CLI" init --demo db1.mdb >/dev/null || fail "could not make the demo ledger"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
run_program
main=$(wait_window "Plumeth理财-个人版 v2.0") || exit 1
timeout 60 /usr/bin/python3 "$E2E_DIR/a11y_tree.py" || fail "the accessibility tree is not as expected"
close_window "$main"
expect_exit 0
echo "ok: accessibility tree"
