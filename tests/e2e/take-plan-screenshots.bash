#!/usr/bin/env bash
# Takes the pictures of the month's planning in docs/screenshots: the due list at start-up, the
# category dialog, the report window's budget page and the entry dialog's status line after a
# save past a budget, over the demo ledger with categories, budgets, a few entries of this month
# and recurring entries from two months ago.
# Usage: tests/e2e/take-plan-screenshots.bash BUILD_DIR [OUT_DIR]
source "$(dirname "$0")/lib.bash"
OUT=$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots
[ $# -ge 2 ] && OUT=$2
e2e_start "$@"
mkdir -p "$OUT"
command -v import >/dev/null || fail "import (imagemagick) is missing"
TITLE="Plumeth理财-个人版 v2.0"

shoot() { import -window "$1" "$OUT/$2" || fail "could not take $2"; echo "took $OUT/$2"; }
cli() { "$CLI" "$@" >/dev/null || fail "plumeth-cli $* failed"; }

cli init --demo db1.mdb
for pair in 大米:餐饮 猪肉:餐饮 鸡蛋:餐饮 牛奶:餐饮 面包:餐饮 白菜:餐饮 苹果:餐饮 食用油:餐饮 香烟:烟酒 公交卡:交通 \
            电费:居住 洗衣粉:日用; do
    cli category db1.mdb "${pair%%:*}" "${pair##*:}"
done
cli category db1.mdb 工资 工资 --income
for budget in 餐饮:1500 烟酒:300 交通:200 居住:300 日用:100; do
    cli budget db1.mdb --set "${budget%%:*}" "${budget##*:}"
done
day=$(date +%Y-%-m-)
for entry in "大米 公斤 3.5 20 2" "猪肉 斤 13 10 3" "香烟 包 15 14 5" "公交卡 张 50 4 6" "电费 度 0.52 300 8" \
             "食用油 桶 46 6 9" "洗衣粉 袋 8.8 12 10"; do
    set -- $entry
    cli add db1.mdb --name "$1" --unit "$2" --price "$3" --quantity "$4" --date "$day$5"
done
first=$(date -d "$(date +%Y-%m-01) -2 months" +%Y-%-m-%-d)
cli recur db1.mdb --add --name 房租 --unit 月 --price 2500 --quantity 1 --every month:1 --from "$first"
cli recur db1.mdb --add --name 工资 --unit 月 --price 8000 --quantity 1 --income --every month:10 --from "$first"
cli recur db1.mdb --add --name 话费 --unit 月 --price 58 --quantity 1 --every month:31 --from "$first" --remarks 两张卡

run_program
due=$(wait_window "待记账") || exit 1
sleep 1
shoot "$due" due-list.png
press_key_until_gone "$due" Escape
main=$(wait_window "$TITLE") || exit 1

# The main grid's menu: its fourth entry is "分类…".
xdotool mousemove --window "$main" 50 300 click 3
sleep 0.5
xdotool key Down Down Down Down Return
categories=$(wait_window "分类") || exit 1
sleep 0.5
shoot "$categories" category-dialog.png
press_key_until_gone "$categories" Escape

xdotool windowfocus "$main"; sleep 0.3
xdotool key ctrl+r
report=$(wait_window "收支报表") || exit 1
sleep 0.5
xdotool windowfocus "$report"; sleep 0.3
xdotool key alt+2  # the budget page
sleep 1
shoot "$report" budget-view.png
close_window "$report"

# 香烟 past 烟酒's 300.00: 210 spent this month, then 15 x 7 more.
xdotool windowfocus "$main"; sleep 0.3
click_at "$main" 35 30  # the first toolbar button
entry=$(wait_window "数据追加") || exit 1
sleep 0.5
type_into() { click_at "$entry" "$1" "$2"; sleep 0.2; xdotool type --delay 50 "$3"; }
type_into 55 64 香烟
type_into 165 64 包
type_into 275 64 15
type_into 385 64 7
click_at "$entry" 495 64  # the subtotal box fills itself
sleep 0.3
xdotool key Return
sleep 1
xdotool key Return  # the success message, which has the focus
sleep 0.5
shoot "$entry" entry-budget-warning.png
press_key_until_gone "$entry" alt+c
close_window "$main"
expect_exit 0
