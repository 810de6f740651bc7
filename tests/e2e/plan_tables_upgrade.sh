#!/usr/bin/env bash
# A ledger made before categories, budgets and recurring entries: the program adds their tables
# once, nothing else in the file changes, and the engine's own shell, with the documented key
# settings, still reads and writes every table, which plumeth-cli then reads. At start-up the
# program shows what has come due, and posts nothing when that is closed.
source "$(dirname "$0")/lib.bash"
e2e_start "$@"
TITLE="Plumeth理财-个人版 v2.0"
command -v sqlcipher >/dev/null || fail "the sqlcipher shell is missing (scripts/install-deps)"

shell() { printf "PRAGMA key='pakvun';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\n%s\n" "$1" | sqlcipher db1.mdb; }
run_and_close() {
    run_program
    local main
    main=$(wait_window "$TITLE") || exit 1
    close_window "$main"
    expect_exit 0
}
PLAN="'table1_categories', 'table1_category_items', 'table1_budgets', 'table1_recurring', 'table1_recurring_done'"
# Everything in the file but the planning tables, their indexes and triggers.
rest() {
    shell "SELECT type, name, sql FROM sqlite_master WHERE tbl_name NOT IN ($PLAN) ORDER BY rowid;
           SELECT * FROM table1; SELECT * FROM form2; SELECT * FROM table1_keyset; SELECT * FROM table1_deleted;"
}
whole() { shell "SELECT type, name, sql FROM sqlite_master ORDER BY rowid;"; rest; }

"$CLI" init --demo db1.mdb >/dev/null || fail "could not make the demo ledger"
shell "DROP TABLE table1_categories; DROP TABLE table1_category_items; DROP TABLE table1_budgets;
       DROP TABLE table1_recurring; DROP TABLE table1_recurring_done;" || fail "could not make an older file"
older=$(rest)

run_and_close
[ "$(shell "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ($PLAN);")" = 5 ] \
    || fail "the planning tables were not added"
[ "$(rest)" = "$older" ] || fail "something else in the file changed"
echo "ok: the planning tables are added, nothing else changes"

upgraded=$(whole)
run_and_close
[ "$(whole)" = "$upgraded" ] || fail "a second start changed the file again"
echo "ok: only once"

shell "INSERT INTO table1_categories (分类, 收支, 顺序) VALUES ('日用', 0, 1);
       INSERT INTO table1_category_items VALUES ('洗衣粉', 1);
       INSERT INTO table1_budgets VALUES (1, '每月', 10);
       DELETE FROM table1 WHERE 名称 = '猪肉';" || fail "the shell could not write"
[ "$(shell "SELECT count(*) FROM table1_deleted; SELECT * FROM table1_categories;")" = "3
1|日用|0|1" ] || fail "the shell read something else"
"$CLI" budget db1.mdb --month 2008-7 | grep -q "日用    10.00   17.60    -7.60   176.0%" \
    || fail "plumeth-cli does not read what the shell wrote: $("$CLI" budget db1.mdb --month 2008-7)"
echo "ok: the engine's shell reads and writes every table, and plumeth-cli reads what it wrote"

# A rent due since the first of last month: the start shows it, and closing the list posts nothing.
first=$(date -d "$(date +%Y-%m-01) -1 month" +%Y-%-m-%-d)
"$CLI" recur db1.mdb --add --name 房租 --unit 月 --price 2500 --quantity 1 --every month:1 --from "$first" >/dev/null \
    || fail "could not add a recurring entry"
rows=$(shell "SELECT count(*) FROM table1;")
run_program
due=$(wait_window "待记账") || exit 1
main=$(wait_window "$TITLE") || exit 1
press_key_until_gone "$due" Escape
close_window "$main"
expect_exit 0
[ "$(shell "SELECT count(*) FROM table1;")" = "$rows" ] || fail "something was posted without a confirmation"
[ "$("$CLI" due db1.mdb | tail -n +2 | wc -l)" = 2 ] || fail "what was due is not due any more"
echo "ok: the start shows what is due and posts nothing by itself"
