#!/usr/bin/env bash
# plumeth-cli import and imports as users call them: a dry run changes no byte of the ledger,
# bad statements are refused with the line named and the ledger's bytes unchanged, an import
# is listed and taken back, a profile keeps a mapping for the next statement.
set -u
cli="$1/plumeth-cli"
statements="$(cd "$(dirname "$0")/../store/ledger/statements" && pwd)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export XDG_CONFIG_HOME="$dir/config"
fails=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2] got [$3]"; fails=$((fails + 1)); fi
}
code() { "$@" >/dev/null 2>&1; echo $?; }
bytes() { sha256sum db1.mdb db1.mdb-wal 2>/dev/null; }

"$cli" init --demo db1.mdb || exit 1
before=$(bytes)
check "dry run" "line 2: 2008-07-02  支出 45.2  Hualian Supermarket  (Groceries)
line 8: 2008-07-05  收入 3500  Payroll July  (类别：Salary)
line 13: 2008-07-10  支出 120  City Water  (Water bill June)
would add 3, skipped 0 as duplicates, left out 0, refused 0" "$("$cli" import db1.mdb "$statements/bank.qif" --dry-run)"
check "a dry run changes no byte" "$before" "$(bytes)"

# Bad statements: the message names the line, and the ledger keeps every byte.
printf 'date,amount\n2024-01-02,1\n2024-01-03,x1\n' >amount.csv
printf 'date,amount\n2024-01-02,1\n2024-1-32,1\n' >date.csv
: >empty.csv
head -c 3000 /dev/urandom | tr -d '\n' | sed 's/^/\x00/' >binary.csv
truncate -s 200M huge.csv
cp "$statements/bank-gb18030.csv" gbk.csv
while read -r name expected; do
  check "$name: exit code" 1 "$(code "$cli" import db1.mdb "$name")"
  check "$name: message" "$expected" "$("$cli" import db1.mdb "$name" 2>&1 >/dev/null)"
  check "$name: the ledger is unchanged" "$before" "$(bytes)"
done <<'EOF'
amount.csv line 3: the amount 'x1' in amount does not read; nothing was added
date.csv line 3: the date '2024-1-32' does not read; nothing was added
empty.csv The statement 'empty.csv' is empty
binary.csv line 1: the file holds binary data, not the text of a statement
huge.csv line 1: the file holds binary data, not the text of a statement
EOF
check "wrong encoding" "line 1: the text is not UTF-8; choose another encoding" \
  "$("$cli" import db1.mdb gbk.csv --encoding utf-8 2>&1)"
check "missing statement" 1 "$(code "$cli" import db1.mdb none.csv)"
check "a wrong format is a usage error" 2 "$(code "$cli" import db1.mdb gbk.csv --format xls)"
check "a wrong field" "'金钱' is no field of a ledger row (日期, 名称, 小计, 收支, 收入, 支出, 备注, 单位, 单价, 数量, 忽略)" \
  "$("$cli" import db1.mdb gbk.csv --map 交易金额=金钱 2>&1)"
check "unchanged after all that" "$before" "$(bytes)"

check "import" "line 12: left out: holds no transaction
added 5, skipped 0 as duplicates, left out 1, refused 0 (import 1)" "$("$cli" import db1.mdb gbk.csv)"
check "again: all duplicates" "added 0, skipped 5 as duplicates, left out 1, refused 0" \
  "$("$cli" import db1.mdb gbk.csv | tail -1)"
check "listed" "1 5 5 gbk.csv" "$("$cli" imports db1.mdb | awk 'NR == 2 { print $1, $4, $5, $6 }')"
check "undo" "took back import 1: removed 5 rows (kept with the deleted rows: plumeth-cli deleted)" \
  "$("$cli" import db1.mdb --undo 1)"
check "the demo rows are left" 30 "$("$cli" sql --csv db1.mdb "select count(*) as n from table1" | tail -1 | tr -d '\r')"
check "the rows taken back are kept" 5 "$("$cli" deleted db1.mdb | tail -n +2 | wc -l)"
check "undo twice" "Import 1 was taken back already" "$("$cli" import db1.mdb --undo 1 2>&1)"

# A statement without a header: lines skipped and columns mapped, saved as a profile.
printf 'my bank\n05/01/2024;-3;x\n2024-05-01;-12.50;bakery\n' >plain.csv
check "mapped" "line 2: refused: the date '05/01/2024' does not read" \
  "$("$cli" import db1.mdb plain.csv --separator ';' --map 1=日期,2=小计,3=名称 --skip-lines 1 --dry-run 2>/dev/null | head -1)"
check "saved" "would add 1, skipped 0 as duplicates, left out 0, refused 0" \
  "$("$cli" import db1.mdb plain.csv --separator ';' --map 1=日期,2=小计,3=名称 --skip-lines 2 --save-profile 面包店 --dry-run | tail -1)"
check "the profile is in the configuration folder" yes "$(grep -q importProfiles "$XDG_CONFIG_HOME/plumeth/plumeth.conf" && echo yes)"
check "used" "added 1, skipped 0 as duplicates, left out 0, refused 0 (import 2)" \
  "$("$cli" import db1.mdb plain.csv --profile 面包店 | tail -1)"
check "no such profile" "There is no import profile 'none'" "$("$cli" import db1.mdb plain.csv --profile none 2>&1)"

[ "$fails" -eq 0 ] && echo "ok: plumeth-cli import"
exit "$fails"
