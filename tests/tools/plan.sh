#!/usr/bin/env bash
# plumeth-cli's planning commands as users call them: categories, the report and chart by
# category, budgets, recurring entries and what is due; wrong calls change nothing.
set -u
cli="$1/plumeth-cli"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fails=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2] got [$3]"; fails=$((fails + 1)); fi
}
code() { "$@" >/dev/null 2>&1; echo $?; }
shell() { printf "PRAGMA key='pakvun';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\n%s\n" "$1" | sqlcipher db1.mdb; }

"$cli" init --demo db1.mdb || exit 1
check "a new category" "'香烟' is in '烟酒' now (a new expense category)." "$("$cli" category db1.mdb 香烟 烟酒)"
"$cli" category db1.mdb 大米 餐饮 >/dev/null
check "an existing category" "'猪肉' is in '餐饮' now." "$("$cli" category db1.mdb 猪肉 餐饮)"
check "an income category" "'工资' is in '工资收入' now (a new income category)." \
  "$("$cli" category db1.mdb 工资 工资收入 --income)"
check "categories" "分类      收支  名称
烟酒      支出  香烟
餐饮      支出  大米、猪肉
工资收入  收入  工资
未分类          公交卡、洗衣粉、牛奶、电费、白菜、苹果、面包、食用油、鸡蛋" "$("$cli" categories db1.mdb)"
check "report by category" "分类,收入,支出,结余,笔数
未分类,0.00,343.40,-343.40,16
烟酒,0.00,175.00,-175.00,7
餐饮,0.00,118.50,-118.50,5
工资收入,4000.00,0.00,4000.00,2
合计,4000.00,636.90,3363.10,30" "$("$cli" report db1.mdb --by category --csv | tr -d '\r')"
check "report by category within month" "2008-07,餐饮,0.00,58.00,-58.00,2" \
  "$("$cli" report db1.mdb --by month-category --to 2008-7-10 --csv | tr -d '\r' | grep 餐饮)"
check "chart by category" "pie.png: 800x500, 1 series, 3 categories" \
  "$("$cli" chart db1.mdb --by category --out pie.png)"

check "budget every month" "The budget of '餐饮' is 100.00 every month." "$("$cli" budget db1.mdb --set 餐饮 100)"
check "budget of one month" "The budget of '烟酒' is 200.00 in 2008-7." \
  "$("$cli" budget db1.mdb --set 烟酒 200 --month 2008-7)"
check "budget status" "2008-7
分类      预算    已用     剩余    比例
烟酒    200.00  175.00    25.00   87.5%
餐饮    100.00  118.50   -18.50  118.5%
未分类          343.40
合计    300.00  636.90  -336.90  212.3%" "$("$cli" budget db1.mdb --month 2008-7)"
check "budget csv of another month" "分类,预算,已用,剩余,比例
烟酒,,0.00,,
餐饮,100.00,0.00,100.00,0.0%
合计,100.00,0.00,100.00,0.0%" "$("$cli" budget db1.mdb --month 2008-8 --csv | tr -d '\r' | grep -v 工资收入)"
check "budget cleared" "'烟酒' has no budget of its own in 2008-7 now." \
  "$("$cli" budget db1.mdb --clear 烟酒 --month 2008-7)"

before=$(shell "SELECT * FROM table1_categories; SELECT * FROM table1_category_items; SELECT * FROM table1_budgets;")
check "no such category" 1 "$(code "$cli" budget db1.mdb --set 饮料 10)"
check "no such category, said" "There is no category '饮料' (plumeth-cli categories lists them)" \
  "$("$cli" budget db1.mdb --set 饮料 10 2>&1)"
check "a budget for income" "Budgets are for expense categories only" "$("$cli" budget db1.mdb --set 工资收入 10 2>&1)"
check "a negative budget" 1 "$(code "$cli" budget db1.mdb --set 餐饮 -5)"
check "a bad month" 2 "$(code "$cli" budget db1.mdb --month 2008-13)"
check "set without an amount" 2 "$(code "$cli" budget db1.mdb --set 餐饮)"
check "a reserved name" 1 "$(code "$cli" category db1.mdb 鸡蛋 " ")"
check "nothing changed" "$before" \
  "$(shell "SELECT * FROM table1_categories; SELECT * FROM table1_category_items; SELECT * FROM table1_budgets;")"
check "out of its category" "'香烟' is in no category now." "$("$cli" category db1.mdb 香烟 未分类)"

# Recurring entries from the first of the month two months ago: three are due today.
first=$(date -d "$(date +%Y-%m-01) -2 months" +%Y-%-m-%-d)
check "recur add" "Recurring entry 1: 房租, 每月1日 from $first" \
  "$("$cli" recur db1.mdb --add --name 房租 --unit 月 --price 2500 --quantity 1 --every month:1 --from "$first")"
check "recur add, ended" 0 "$(code "$cli" recur db1.mdb --add --name 年费 --unit 年 --price 99 --quantity 1 \
  --every year:1-1 --from 2008-1-1 --until 2008-12-31 --remarks 会员)"
check "recur with a bad rule" 2 "$(code "$cli" recur db1.mdb --add --name x --unit x --price 1 --quantity 1 \
  --every month:32 --from 2008-1-1)"
check "recur that never comes" "No day from 2008-1-2 to 2008-1-6 is 每周一" \
  "$("$cli" recur db1.mdb --add --name x --unit x --price 1 --quantity 1 --every week:mon --from 2008-1-2 \
     --until 2008-1-6 2>&1)"
check "recur list" "2     年费  年    99    1     99    支出  每年1月1日  2008-1-1   2008-12-31  2008-1-1" \
  "$("$cli" recur db1.mdb | tail -1)"
rows=$(shell "SELECT count(*) FROM table1;")
check "due lists" "4" "$("$cli" due db1.mdb | tail -n +2 | wc -l)"
check "due posts nothing by itself" "$rows" "$(shell "SELECT count(*) FROM table1;")"
check "due --post says what it posted" "Posted 2008-1-1 年费 99 (支出, recurring entry 2).
Posted $first 房租 2500 (支出, recurring entry 1)." "$("$cli" due db1.mdb --post | head -2)"
check "posted rows" "$((rows + 4))|4|99.0|会员" \
  "$(shell "SELECT count(*), (SELECT count(*) FROM table1 WHERE 名称 IN ('房租', '年费')),
                   (SELECT 小计 FROM table1 WHERE 名称 = '年费'), (SELECT 备注 FROM table1 WHERE 名称 = '年费') FROM table1;")"
check "nothing more is due" "Nothing is due." "$("$cli" due db1.mdb --post)"
check "recur remove" "Recurring entry 2 was removed; the rows it posted stay." "$("$cli" recur db1.mdb --remove 2)"
check "recur remove again" 1 "$(code "$cli" recur db1.mdb --remove 2)"
check "recur remove, bad id" 2 "$(code "$cli" recur db1.mdb --remove x)"

[ "$fails" -eq 0 ] && echo "all plan checks passed"
exit "$fails"
