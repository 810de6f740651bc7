#!/usr/bin/env bash
# plumeth-cli as users call it: exit codes, the demo ledger, CSV, add, total, report and chart,
# passwords, backups and deleted rows.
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

check "usage" 2 "$(code "$cli")"
check "unknown option" 2 "$(code "$cli" sql --nope db1.mdb x)"
check "init demo" 0 "$(code "$cli" init --demo db1.mdb)"
check "init refuses an existing file" 1 "$(code "$cli" init db1.mdb)"
before=$(sha256sum db1.mdb)

check "missing file" 1 "$(code "$cli" sql none.mdb "select * from table1")"
check "wrong password" 1 "$(code "$cli" sql --password x db1.mdb "select * from table1")"
check "hostile" 1 "$(code "$cli" sql db1.mdb "select 1; drop table table1")"
check "action" 1 "$(code "$cli" sql db1.mdb "delete from table1")"
check "message" "Could not find the ledger file 'none.mdb'" \
  "$("$cli" sql none.mdb "select 1" 2>&1 | sed 's/ in the folder.*//')"
check "empty password" "The password is empty" "$("$cli" sql --password "" db1.mdb "select 1" 2>&1)"
check "init with an empty password" "The password is empty" "$("$cli" init --password "" new.mdb 2>&1)"
check "no file is made without a password" "" "$(ls new.mdb 2>/dev/null)"
check "file untouched" "$before" "$(sha256sum db1.mdb)"

csv=$("$cli" sql --csv db1.mdb "select * from table1 where   名称='香烟'" | tr -d '\r')
check "csv header" "名称,单位,单价,数量,小计,收支,备注,日期" "$(echo "$csv" | head -1)"
check "csv first row" "香烟,包,15,2,30,False,,2008-07-01" "$(echo "$csv" | sed -n 2p)"
check "csv rows" 8 "$(echo "$csv" | wc -l)"
check "preset 1" "支出
492.7" "$("$cli" sql --csv db1.mdb "select sum(小计) as 支出 from table1 where 收支=False and 日期 between #2008-7-1# and #2008-7-20#" | tr -d '\r')"
check "csv quoting" '"a,""b"""' "$("$cli" sql --csv db1.mdb "select 'a,\"b\"' as x from form2 where 名称='香烟'" | tr -d '\r' | tail -1)"

check "csv of a calculated column" "香烟,60" \
  "$("$cli" sql --csv db1.mdb "select 名称, 小计 * 2 as 双倍 from table1 where 名称='香烟'" | tr -d '\r' | sed -n 2p)"
# Rows are written as they are read: a long result comes out whole, and in aligned form the
# first thousand rows set the widths while a longer text later widens only its own line.
long="select a.名称, b.小计 from table1 a, table1 b, form2 c union all select '很长很长很长的名称', 1 from form2 where 名称='香烟'"
aligned=$("$cli" sql db1.mdb "$long")
check "long result, every row" 11702 "$(echo "$aligned" | wc -l)"
check "long result, widths of the first rows" "公交卡  3500" "$(echo "$aligned" | sed -n 2p)"
check "long result, a wider text later" "很长很长很长的名称  1" "$(echo "$aligned" | tail -1)"
check "long result as csv" "11702 很长很长很长的名称,1" \
  "$("$cli" sql --csv db1.mdb "$long" | tr -d '\r' | awk 'END { print NR, $0 }')"

check "add prints the subtotal it stores" "6.6" \
  "$("$cli" add db1.mdb --name 糖 --unit 袋 --price 3.3 --quantity 2 --date 2008-7-2)"
# The subtotal is the double-precision product, written with 15 significant digits.
"$cli" init sub.mdb >/dev/null
for c in "1.1 3 3.3" "19.99 3 59.97" "0.1 0.1 0.01" "1.000030517578125 1 1.00003051757813" "1E200 -1E200 -"; do
  set -- $c
  shown=$("$cli" add sub.mdb --name 糖 --unit 袋 --price "$1" --quantity "$2" 2>&1)
  [ "$3" = - ] && { check "add $1 x $2" "Floating point overflow" "$shown"; continue; }
  check "add $1 x $2" "$3" "$shown"
  check "add $1 x $2 stores it" "$3" "$("$cli" sql --csv sub.mdb "select 小计 from table1" | tail -1 | tr -d '\r')"
done
check "add with a bad price" 1 "$(code "$cli" add db1.mdb --name 糖 --unit 袋 --price abc --quantity 2)"
check "add message" "'abc' is not a valid floating point value" \
  "$("$cli" add db1.mdb --name 糖 --unit 袋 --price abc --quantity 2 2>&1)"
check "nothing half-made was stored" 1 "$("$cli" sql --csv db1.mdb "select * from table1 where 名称='糖'" | tail -n +2 | wc -l)"
check "numbers in csv are written in the general form" "0.3,1E15,2.50000000000002E-310,-0.5,2008-07-03" \
  "$("$cli" add db1.mdb --name 数 --unit 个 --price 0.30000000000000004 --quantity 1e15 --subtotal 2.5e-310 \
       --date 2008-7-3 >/dev/null && "$cli" sql --csv db1.mdb "select 单价, 数量, 小计, 单价 - 0.8 as d, 日期 from table1 where 名称='数'" |
     tr -d '\r' | tail -1)"
check "total item" "6.6" "$("$cli" total db1.mdb --item 糖 --from 2008-7-1 --to 2008-7-2)"
check "total none" "" "$("$cli" total db1.mdb --item 无 --from 2008-7-1 --to 2008-7-20)"
check "total all" "499.3" "$("$cli" total db1.mdb --from 2008-7-1 --to 2008-7-20)"
check "total with a quote" 1 "$(code "$cli" total db1.mdb --item "a'b" --from 2008-7-1 --to 2008-7-2)"
check "total bad date" 2 "$(code "$cli" total db1.mdb --from 2008-13-1 --to 2008-7-2)"

# The report: the demo's July with the two rows added above (6.6 on 2 July, and on 3 July a
# subtotal of 2.5E-310, which counts as an entry of 0.00).
check "report by month" "月份        收入    支出     结余  笔数
2008-07  4000.00  643.50  3356.50    32
合计     4000.00  643.50  3356.50    32" "$("$cli" report db1.mdb)"
check "report csv by item" "名称,收入,支出,结余,笔数
大米,0.00,33.00,-33.00,1
香烟,0.00,30.00,-30.00,1
猪肉,0.00,25.00,-25.00,1
糖,0.00,6.60,-6.60,1
合计,0.00,94.60,-94.60,4" \
  "$("$cli" report db1.mdb --by item --from 2008-7-1 --to 2008-7-2 --csv | tr -d '\r')"
check "report of an empty period" "合计,0.00,0.00,0.00,0" "$("$cli" report --csv db1.mdb --from 2009-1-1 | tr -d '\r' | tail -1)"
check "report bad grouping" 2 "$(code "$cli" report db1.mdb --by week)"
check "report bad date" 2 "$(code "$cli" report db1.mdb --from 2008-2-30)"
check "report missing file" 1 "$(code "$cli" report none.mdb)"

# The chart, drawn without a display even where one is configured.
check "chart by month" "m.png: 640x400, 3 series, 1 categories" \
  "$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$cli" chart db1.mdb --by month --out m.png --size 640x400)"
check "chart size" "640x400" "$(identify -format %wx%h m.png)"
check "chart is drawn" 1 "$([ "$(identify -format %k m.png)" -gt 50 ] && echo 1)"
check "chart by item" "i.svg: 800x500, 1 series, 11 categories" "$("$cli" chart db1.mdb --by item --out i.svg)"
check "chart svg" 1 "$(grep -c '<svg' i.svg)"
check "chart of an empty period" "e.png: 800x500, 0 series, 0 categories" \
  "$("$cli" chart db1.mdb --by month --from 2009-1-1 --out e.png)"
check "chart needs --by" 2 "$(code "$cli" chart db1.mdb --out x.png)"
check "chart by month-item" 2 "$(code "$cli" chart db1.mdb --by month-item --out x.png)"
check "chart needs png or svg" 2 "$(code "$cli" chart db1.mdb --by month --out x.jpg)"
check "chart bad size" 2 "$(code "$cli" chart db1.mdb --by month --out x.png --size 10x10)"
check "chart missing file" 1 "$(code "$cli" chart none.mdb --by month --out x.png)"
check "chart unwritable" 1 "$(code "$cli" chart db1.mdb --by month --out no/such/x.png)"
check "no chart left behind" "" "$(ls x.png no 2>/dev/null)"
# Passwords: given on standard input, in a file, never in a message.
"$cli" init --demo own.mdb >/dev/null
check "passwd refuses two different new passwords" 1 "$(printf 'a1\nb2\n' | code "$cli" passwd own.mdb)"
check "passwd" 0 "$(printf 'n3w pass\nn3w pass\n' | code "$cli" passwd own.mdb)"
check "the built-in password no longer opens it" 1 "$(code "$cli" sql own.mdb "select 1")"
printf 'n3w pass\n' >pw
check "password file" "n
30" "$("$cli" sql --csv --password-file pw own.mdb "select count(*) as n from table1" | tr -d '\r')"
check "no password in a message" "" "$(printf 'x\ny\nz\n' | "$cli" passwd own.mdb 2>&1 | grep -e 'n3w' -e 'x' -e 'y')"
check "passwd reads the old password first when the built-in one fails" 0 \
  "$(printf 'n3w pass\nother\nother\n' | code "$cli" passwd own.mdb)"
check "a missing password file" 1 "$(code "$cli" sql --password-file none own.mdb "select 1")"

# Backups and restoring one.
made=$("$cli" backup --password other own.mdb)
check "backup beside the ledger, named to the second" yes \
  "$([[ $made =~ ^backups/own-$(date +%F)-[0-9]{6}\.mdb$ ]] && [ -f "$made" ] && echo yes)"
check "backup to a name" 0 "$(code "$cli" backup --password other own.mdb copy.mdb)"
check "backup refuses an existing file" 1 "$(code "$cli" backup --password other own.mdb copy.mdb)"
check "backup --force replaces it" 0 "$(code "$cli" backup --password other own.mdb copy.mdb --force)"
cp copy.mdb damaged.mdb
printf 'xxxxxxxxxxxxxxxx' | dd of=damaged.mdb bs=1 seek=9000 conv=notrunc status=none
"$cli" add --password other own.mdb --name 糖 --unit 袋 --price 1 --quantity 1 >/dev/null
current=$(sha256sum own.mdb)
check "restore refuses a damaged backup" 1 "$(code "$cli" restore --password other damaged.mdb own.mdb)"
check "restore refuses the wrong password" 1 "$(code "$cli" restore damaged.mdb own.mdb)"
check "the current file is kept as it was" "$current" "$(sha256sum own.mdb)"
check "restore" 0 "$(code "$cli" restore --password other copy.mdb own.mdb)"
check "restored rows" 30 "$("$cli" sql --csv --password other own.mdb "select count(*) from table1" | tail -1 | tr -d '\r')"
check "the replaced file is kept" 31 \
  "$("$cli" sql --csv --password other own.mdb.before-restore "select count(*) from table1" | tail -1 | tr -d '\r')"

# Deleted rows: any program's delete is kept, and can be undone.
"$cli" init --demo kept.mdb >/dev/null
shell() { printf "PRAGMA key='pakvun';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\n%s\n" "$1" | sqlcipher kept.mdb; }
shell "DELETE FROM table1 WHERE 名称='猪肉';" >/dev/null
check "deleted" 4 "$("$cli" deleted kept.mdb | wc -l)"
check "undelete" 0 "$(code "$cli" undelete kept.mdb 2)"
check "undeleted as the last row" "猪肉,斤,13,1.5,19.5,False,,2008-07-14 18:00:00" \
  "$("$cli" sql --csv kept.mdb "select * from table1" | tail -1 | tr -d '\r')"
check "undelete of an unknown row" "There is no deleted row 7" "$("$cli" undelete kept.mdb 7 2>&1)"
check "undelete of no number" 2 "$(code "$cli" undelete kept.mdb x)"
check "the engine's shell reads and writes every table" "28|13|4|2" \
  "$(shell "INSERT INTO table1 (名称) VALUES ('x'); DELETE FROM table1 WHERE 名称='x';
            SELECT (SELECT count(*) FROM table1), (SELECT count(*) FROM form2),
                   (SELECT count(*) FROM table1_keyset), (SELECT count(*) FROM table1_deleted WHERE 名称<>'x');")"

[ "$fails" -eq 0 ] && echo "all plumeth-cli checks passed"
exit "$fails"
