# Shared by the whole-program checks (tests/e2e/*.sh): each script runs the built program in a
# fresh folder on its own Xvfb display and drives it with xdotool.
#
#   source "$(dirname "$0")/lib.bash"
#   e2e_start "$@"            # BUILD_DIR; re-runs the script under xvfb-run (and, with
#                             # E2E_SESSION_BUS=1, on its own session bus), makes $WORK
#   run_program [ARG...]      # starts $PLUMETH in $WORK, sets $PID
#   id=$(wait_window "Title") # a visible window of the program, by exact title
#   expect_exit 0             # waits for the program and checks its exit code
#
# Every wait has a time limit; on any failure the program is killed and the script exits 1.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PID=""

fail() {
    echo "FAIL: $*" >&2
    [ -n "$PID" ] && kill -9 "$PID" 2>/dev/null
    exit 1
}

cleanup() {
    [ -n "$PID" ] && kill -9 "$PID" 2>/dev/null
    [ -n "${WORK:-}" ] && [ -z "${E2E_KEEP:-}" ] && rm -rf "$WORK"
}

e2e_start() {
    [ $# -ge 1 ] || fail "usage: $0 BUILD_DIR"
    BUILD=$(cd "$1" 2>/dev/null && pwd) || fail "no build folder '$1'"
    PLUMETH="$BUILD/plumeth"
    CLI="$BUILD/plumeth-cli"
    [ -x "$PLUMETH" ] || fail "the program was not built: $PLUMETH"
    [ -x "$CLI" ] || fail "the command-line tool was not built: $CLI"
    if [ -z "${PLUMETH_E2E_DISPLAY:-}" ]; then
        for tool in xvfb-run Xvfb xdotool; do
            command -v "$tool" >/dev/null || fail "$tool is missing: this check needs a virtual display (scripts/install-deps)"
        done
        local bus=()
        if [ -n "${E2E_SESSION_BUS:-}" ]; then
            command -v dbus-run-session >/dev/null || fail "dbus-run-session is missing (scripts/install-deps)"
            bus=(dbus-run-session --)
        fi
        PLUMETH_E2E_DISPLAY=1 timeout -k 5 "${E2E_TIMEOUT:-120}" \
            xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24" "${bus[@]}" bash "$0" "$@"
        rc=$?
        [ $rc -eq 124 ] && echo "FAIL: $(basename "$0") timed out" >&2
        exit $rc
    fi
    [ -n "${DISPLAY:-}" ] || fail "xvfb-run gave no display"
    WORK=$(mktemp -d)
    # What the program remembers between runs stays in the check's own folder.
    export XDG_CONFIG_HOME="$WORK/.config"
    trap cleanup EXIT
    cd "$WORK" || fail "cannot enter $WORK"
    export QT_QPA_PLATFORM=xcb
}

run_program() {
    "$PLUMETH" "$@" >"$WORK/program.log" 2>&1 &
    PID=$!
}

# Prints the id of the program's visible window titled exactly $1, waiting up to $2 s (20).
wait_window() {
    local title=$1 limit=${2:-20} id
    for _ in $(seq $((limit * 10))); do
        id=$(xdotool search --all --onlyvisible --pid "$PID" --name "^${title}\$" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$PID" 2>/dev/null || fail "the program ended before '$title' showed (see $WORK/program.log)"
        sleep 0.1
    done
    fail "no window '$title' within ${limit}s"
}

# Types a key into a window (given the input focus first, as there is no window manager) and
# waits until the window is gone; tries again a few times, since a window that has just
# mapped may not take the focus at once.
press_key_until_gone() {
    local id=$1 key=$2
    for _ in 1 2 3 4 5; do
        xdotool windowfocus "$id" 2>/dev/null
        sleep 0.2
        xdotool key "$key" 2>/dev/null
        for _ in $(seq 10); do
            window_shown "$id" || return 0
            sleep 0.1
        done
    done
    fail "window $id did not close on $key"
}

# Whether the window with this id is still mapped.
window_shown() {
    xdotool search --onlyvisible --name "" 2>/dev/null | grep -qx "$1"
}

# Clicks at a position inside a window.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Asks a window to close, as its close box does.
close_window() {
    python3 "$E2E_DIR/xclose.py" "$1" || fail "could not send the close request"
}

# Waits up to $2 s (10) for the program to end and checks that its exit code is $1.
expect_exit() {
    local want=$1 limit=${2:-10} rc
    for _ in $(seq $((limit * 10))); do
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID"
            rc=$?
            PID=""
            [ "$rc" -eq "$want" ] || fail "exit code $rc, expected $want"
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end within ${limit}s"
}
