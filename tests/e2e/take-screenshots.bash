#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: the main window on the demo ledger (with a row
# stored by an earlier build, whose subtotal 62.4000015258789 shows rounded in the narrowed
# 小计 column), the about box,
# the query window with the first preset's total, the delete confirmation, the default error box (a deletion refused because another program
# holds the file's write lock), the correction of a row, the list of deleted rows, the report
# window over the demo ledger and five more months, by month and by item, its save dialog,
# the import dialog over a bank's statement,
# the password prompt (after a wrong password) and the start-up failure box.
# Usage: tests/e2e/take-screenshots.bash BUILD_DIR [OUT_DIR]
source "$(dirname "$0")/lib.bash"
OUT=$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots
[ $# -ge 2 ] && OUT=$2
e2e_start "$@"
mkdir -p "$OUT"
command -v import >/dev/null || fail "import (imagemagick) is missing"
command -v sqlcipher >/dev/null || fail "the sqlcipher shell is missing"
TITLE="Plumeth理财-个人版 v2.0"

shoot() { import -window "$1" "$OUT/$2" || fail "could not take $2"; echo "took $OUT/$2"; }

# The window titled $1 other than $2.
other_window() {
    for _ in $(seq 100); do
        for id in $(xdotool search --all --onlyvisible --pid "$PID" --name "^$1\$" 2>/dev/null); do
            [ "$id" != "$2" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    fail "no second window '$1'"
}

"$CLI" init --demo db1.mdb >/dev/null || fail "could not make the demo ledger"
"$CLI" add db1.mdb --name 电费 --unit 度 --price 0.52 --quantity 120 --subtotal 62.4000015258789 \
    --remarks 旧版本记的 --date 2008-8-1 >/dev/null || fail "could not add the old row"
run_program
main=$(wait_window "$TITLE") || exit 1
sleep 1
# The 小计 column narrowed by dragging its title's right border.
xdotool mousemove --window "$main" 456 78 mousedown 1 mousemove --window "$main" 430 78 \
    mousemove --window "$main" 412 78 mouseup 1
sleep 0.5
shoot "$main" main-window.png

click_at "$main" 108 30  # second toolbar button
query=$(wait_window "数据查询") || exit 1
sleep 0.5
click_at "$query" 100 87  # the statement box
xdotool key Down alt+e    # the first preset, run
sleep 1
shoot "$query" query-first-preset.png
close_window "$query"
sleep 0.5

click_at "$main" 180 30  # third toolbar button
about=$(wait_window "关于") || exit 1
sleep 0.5
shoot "$about" about-box.png
press_key_until_gone "$about" Return

click_at "$main" 217 603  # the navigator's delete button
confirm=$(wait_window "Confirm") || exit 1
sleep 0.5
shoot "$confirm" confirm-delete.png
press_key_until_gone "$confirm" Escape

# Another program holds the write lock: the deletion is refused with the engine's message.
( printf "PRAGMA key='pakvun';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\nBEGIN IMMEDIATE;\nDELETE FROM form2 WHERE 0;\n"; sleep 20 ) \
    | sqlcipher db1.mdb >/dev/null 2>&1 &
locker=$!
sleep 1
click_at "$main" 217 603
confirm=$(wait_window "Confirm") || exit 1
press_key_until_gone "$confirm" Return
error=$(other_window "$TITLE" "$main") || exit 1
sleep 0.5
shoot "$error" error-box.png
press_key_until_gone "$error" Return
kill "$locker" 2>/dev/null

# A double-click on the last row (the one an earlier build stored) opens its correction: the
# subtotal box shows 62.4000015258789 rounded to its width while the focus is elsewhere.
xdotool mousemove --window "$main" 50 552 click --repeat 2 --delay 100 1
correction=$(wait_window "修改记录") || exit 1
sleep 0.5
shoot "$correction" correction-dialog.png
press_key_until_gone "$correction" Escape

# Two rows deleted, then the grid's context menu: its second entry lists them.
for row in 121 167; do
    click_at "$main" 50 "$row"
    click_at "$main" 217 603
    confirm=$(wait_window "Confirm") || exit 1
    press_key_until_gone "$confirm" Return
done
xdotool mousemove --window "$main" 50 300 click 3
sleep 0.5
xdotool key Down Down Return
deleted=$(wait_window "恢复删除的记录") || exit 1
sleep 0.5
shoot "$deleted" deleted-rows.png
press_key_until_gone "$deleted" Escape
close_window "$main"
expect_exit 0

# The report window, by month over everything: the demo's July and five more months.
entry() {  # entry NAME UNIT PRICE QUANTITY DATE [income]
    "$CLI" add db1.mdb --name "$1" --unit "$2" --price "$3" --quantity "$4" --date "$5" ${6:+--income} >/dev/null \
        || fail "could not add $1"
}
for m in 8 9 10 11 12; do
    entry 工资 月 3500 1 "2008-$m-5" income
    entry 大米 公斤 3.4 $((m + 2)) "2008-$m-6"
    entry 香烟 包 15 $((m * 2)) "2008-$m-12"
    entry 电费 度 0.52 $((100 + m * 15)) "2008-$m-13"
    entry 猪肉 斤 12.5 $((m - 4)) "2008-$m-20"
done
entry 食用油 桶 45 2 2008-9-9
entry 公交卡 张 50 2 2008-10-8
entry 苹果 斤 5 6 2008-11-19
entry 奖金 月 1500 1 2008-12-28 income
entry 食用油 桶 46 12 2008-12-30
run_program
main=$(wait_window "$TITLE") || exit 1
sleep 1
xdotool windowfocus "$main"; sleep 0.3
xdotool key ctrl+r
report=$(wait_window "收支报表") || exit 1
sleep 0.5
xdotool windowfocus "$report"; sleep 0.3
xdotool key Down Down  # the period: this year, last year, everything
sleep 1.5
shoot "$report" report-window.png
xdotool key Tab Down  # the grouping (the pickers are greyed): by item
sleep 1.5
shoot "$report" report-by-item.png
xdotool key alt+s  # 导出 CSV…
save=$(wait_window "导出 CSV") || exit 1
sleep 1
shoot "$save" save-dialog.png
press_key_until_gone "$save" Escape
close_window "$main"
expect_exit 0
# The import dialog over a bank's statement in GB18030, chosen in the file dialog.
cp "$E2E_DIR/../store/ledger/statements/bank-gb18030.csv" bank-statement.csv || fail "no statement"
run_program
main=$(wait_window "$TITLE") || exit 1
sleep 1
xdotool windowfocus "$main"; sleep 0.3
xdotool key ctrl+i
importer=$(wait_window "导入账单") || exit 1
xdotool windowfocus "$importer"; sleep 0.3
xdotool key alt+b
picker=$(wait_window "选择账单") || exit 1
sleep 0.5
xdotool type --delay 20 "$PWD/bank-statement.csv"
xdotool key Return
sleep 1.5
shoot "$importer" import-dialog.png
press_key_until_gone "$importer" Escape
close_window "$main"
expect_exit 0
# A ledger with a password of its own: the prompt, after a wrong password.
mkdir own && cd own || fail "no folder"
printf 'own pass 7\n' >pw
"$CLI" init --demo --password-file pw db1.mdb >/dev/null || fail "could not make a ledger"
run_program
prompt=$(wait_window "$TITLE") || exit 1
xdotool windowfocus "$prompt"
sleep 0.3
xdotool type --delay 20 "not it"
xdotool key Return
sleep 1
prompt=$(wait_window "$TITLE") || exit 1
xdotool type --delay 20 "own"
sleep 0.5
shoot "$prompt" password-prompt.png
press_key_until_gone "$prompt" Escape
box=$(wait_window "Application Error") || exit 1
press_key_until_gone "$box" Return
expect_exit 1
cd .. || fail "no folder"

mkdir empty && cd empty || fail "no folder"
run_program
box=$(wait_window "Application Error") || exit 1
sleep 0.5
shoot "$box" startup-failure.png
press_key_until_gone "$box" Return
expect_exit 1
