// The Access-style dialect: what statements become, what the engine answers to
// them on a small ledger, and what is refused before the engine sees it.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/data/SchemaReader.h"
#include "store/engine/functions/DialectFunctions.h"
#include "store/sql/Dialect.h"
#include "store/sql/DialectTables.h"
#include "store/sql/SqlTokenizer.h"
#include "store/sql/StatementPreparation.h"
#include "store/values/Errors.h"

using namespace store;

namespace {

// Declared ahead because typed needs the schema, while building the schema needs MemoryLedger,
// defined below.
const Schema& ledgerSchema();

// A statement as a query dataset hands it on: prepared from one line, then translated
// for the tables of the ledger below.
Translation typed(const std::string& line) { return translateStatement(prepareStatement({line}).text, ledgerSchema()); }

// An in-memory ledger with the columns of table1 and form2 and a few rows, and the
// dialect's functions as a connection has them.
class MemoryLedger {
public:
    // The dialect's functions are registered before any statement, since the translated SQL may
    // call them. Of the six table1 rows only 工资 has 收支 = -1. The two 20 July rows at 0:00 and
    // 15:00 and the 30 June row sit at the edges of the date ranges the tests use. Dates are
    // stored as 'yyyy-MM-dd HH:mm:ss' texts, the form date literals are translated into.
    MemoryLedger()
    {
        sqlite3_open(":memory:", &db_);
        registerDialectFunctions(db_);
        exec("CREATE TABLE table1 (名称 TEXT(50), 单位 TEXT(10), 单价 DOUBLE, 数量 DOUBLE, 小计 DOUBLE,"
             " 收支 YESNO DEFAULT 0, 备注 MEMO, 日期 DATETIME)");
        exec("CREATE TABLE form2 (名称 TEXT(50), 单位 TEXT(10))");
        exec("INSERT INTO table1 VALUES"
             " ('香烟', '包', 10, 2, 20, 0, '两包', '2008-07-01 00:00:00'),"
             " ('香烟', '包', 10, 1, 10, 0, NULL, '2008-07-20 00:00:00'),"
             " ('香烟', '包', 10, 1, 10, 0, '晚上', '2008-07-20 15:00:00'),"
             " ('工资', '月', 3000, 1, 3000, -1, NULL, '2008-07-10 00:00:00'),"
             " ('午饭', '份', 12.5, 2, 25, 0, NULL, '2008-06-30 00:00:00'),"
             " ('100%果汁', '瓶', 5, 1, 5, 0, NULL, '2008-07-05 00:00:00')");
        exec("INSERT INTO form2 VALUES ('香烟', '包'), ('午饭', '份')");
    }
    ~MemoryLedger() { sqlite3_close(db_); }

    // On failure, ASSERT_EQ here returns only from exec; the calling test goes on with whatever
    // was set up.
    void exec(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The rows of `sql` as "a|b; c|d", NULL for Null; every parameter bound to the
    // text "0" as the datasets bind it, `extra` after them. The statement must only read.
    std::string rows(const std::string& sql, std::size_t parameters = 0, const std::vector<long long>& extra = {})
    {
        // A failed prepare yields "error: " and the engine's message instead of rows, which the
        // misspelt-column test compares.
        sqlite3_stmt* stmt = prepare(sql);
        if (!stmt)
            return "error: " + std::string(sqlite3_errmsg(db_));
        // The helper reads only, so a statement that could write fails this check.
        EXPECT_TRUE(sqlite3_stmt_readonly(stmt)) << sql;
        // Engine parameters count from 1. The first `parameters` placeholders get the text "0",
        // then `extra` follows, so parameters 1 and extra {5} bind ?1 = '0' and ?2 = 5.
        int index = 1;
        for (std::size_t i = 0; i < parameters; ++i)
            sqlite3_bind_text(stmt, index++, "0", -1, SQLITE_STATIC);
        for (long long value : extra)
            sqlite3_bind_int64(stmt, index++, value);
        std::string out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!out.empty())
                out += "; ";
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // A Null column comes back as a null text pointer and is written NULL; doubles
                // come out as the engine renders them, e.g. 10.0.
                out += (c ? "|" : "") + std::string(text ? text : "NULL");
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

    std::string columnNames(const std::string& sql)
    {
        // The statement is only prepared, never stepped, since the names are known before any row.
        // After a failed prepare stmt is null, the loop does not run, and sqlite3_finalize on null
        // does nothing, so the result is empty.
        sqlite3_stmt* stmt = prepare(sql);
        std::string out;
        for (int c = 0; stmt && c < sqlite3_column_count(stmt); ++c)
            out += (c ? "|" : "") + std::string(sqlite3_column_name(stmt, c));
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* handle() const { return db_; }

private:
    // Returns null when the engine refuses the statement.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return nullptr;
        return stmt;
    }
    sqlite3* db_ = nullptr;
};

const Schema& ledgerSchema()
{
    // Built once, on first use, from a throwaway ledger; the schema is kept by value and outlives
    // the handle it was read from.
    static const Schema schema = [] {
        MemoryLedger ledger;
        return readSchema(ledger.handle());
    }();
    return schema;
}

// Expected row texts in table order: 收支 as 0, REAL amounts with .0, a missing note as NULL, and
// dates with their time.
const std::string kRow1 = "香烟|包|10.0|2.0|20.0|0|两包|2008-07-01 00:00:00";
const std::string kRow2 = "香烟|包|10.0|1.0|10.0|0|NULL|2008-07-20 00:00:00";
const std::string kRow3 = "香烟|包|10.0|1.0|10.0|0|晚上|2008-07-20 15:00:00";
const std::string kRow6 = "100%果汁|瓶|5.0|1.0|5.0|0|NULL|2008-07-05 00:00:00";

// ---- the statements of the query window, word for word ----------------------------

TEST(Dialect, QueryWindowStatementsTranslate)
{
    // Names are backquoted, keywords upper-cased, runs of blanks collapsed and False written as 0.
    // Each #...# date becomes a full 'yyyy-MM-dd HH:mm:ss' text so it compares with the stored
    // texts, so a one-day range ends at 00:00:00.
    struct Case {
        const char* name;
        std::string typed;
        std::string sql;
    } cases[] = {
        {"all-items total, fresh window",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 日期 between #2008-7-20# and #2008-7-20#",
         "SELECT sum(`小计`) AS `当天支出` FROM `table1` WHERE `收支` = 0 AND `日期` BETWEEN '2008-07-20 00:00:00' "
         "AND '2008-07-20 00:00:00'"},
        {"name total",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='香烟' and 日期 between #2008-7-1# and "
         "#2008-7-20#",
         "SELECT sum(`小计`) AS `当天支出` FROM `table1` WHERE `收支` = 0 AND `名称` = '香烟' AND `日期` BETWEEN "
         "'2008-07-01 00:00:00' AND '2008-07-20 00:00:00'"},
        {"name total, empty name",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='' and 日期 between #2008-7-1# and "
         "#2008-7-1#",
         "SELECT sum(`小计`) AS `当天支出` FROM `table1` WHERE `收支` = 0 AND `名称` = '' AND `日期` BETWEEN "
         "'2008-07-01 00:00:00' AND '2008-07-01 00:00:00'"},
        {"first preset",
         "select sum(小计) as 支出 from table1 where 收支=False and 日期 between #2008-7-1# and #2008-7-20#",
         "SELECT sum(`小计`) AS `支出` FROM `table1` WHERE `收支` = 0 AND `日期` BETWEEN '2008-07-01 00:00:00' AND "
         "'2008-07-20 00:00:00'"},
        {"second preset", "select * from table1 where 日期 between #2008-7-1# and #2008-7-20#",
         "SELECT * FROM `table1` WHERE `日期` BETWEEN '2008-07-01 00:00:00' AND '2008-07-20 00:00:00'"},
        {"third preset, three blanks", "select * from table1 where   名称='香烟'",
         "SELECT * FROM `table1` WHERE `名称` = '香烟'"},
        {"default text", "select * from table1", "SELECT * FROM `table1`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typed(c.typed).sql, c.sql);
    }
}

TEST(Dialect, QueryWindowStatementsGiveTheRightRows)
{
    MemoryLedger ledger;
    // Traced: 1 to 20 July with 收支 = 0 keeps 20 (1 July), 10 (20 July 0:00) and 5 (5 July), giving
    // 35.0. The 15:00 row lies past the bound 2008-07-20 00:00:00, 工资 is not 0, and 午饭 falls on 30
    // June. The one-day range keeps only the 0:00 row, giving 10.0, and an empty sum gives Null.
    struct Case {
        const char* name;
        std::string typed;
        std::string rows;
    } cases[] = {
        {"20 July counts 0:00 but not 15:00",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 日期 between #2008-7-20# and #2008-7-20#",
         "10.0"},
        {"1 to 20 July, expenses only",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 日期 between #2008-7-1# and #2008-7-20#",
         "35.0"},
        {"one item",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='香烟' and 日期 between #2008-7-1# and "
         "#2008-7-20#",
         "30.0"},
        {"no row gives Null",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='没有' and 日期 between #2008-7-1# and "
         "#2008-7-20#",
         "NULL"},
        {"start after end: the bounds are swapped, as the dialect does",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 日期 between #2008-7-20# and #2008-7-1#",
         "35.0"},
        {"second preset", "select * from table1 where 日期 between #2008-7-1# and #2008-7-20#",
         kRow1 + "; " + kRow2 + "; 工资|月|3000.0|1.0|3000.0|-1|NULL|2008-07-10 00:00:00; " + kRow6},
        {"third preset", "select * from table1 where   名称='香烟'", kRow1 + "; " + kRow2 + "; " + kRow3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ledger.rows(typed(c.typed).sql), c.rows);
    }
    // The alias becomes the result column's name.
    EXPECT_EQ(ledger.columnNames(typed(cases[0].typed).sql), "当天支出");
}

// ---- the dialect beyond the window's own statements ----------------------------------

TEST(Dialect, TypedStatementsGiveTheRightRows)
{
    MemoryLedger ledger;
    // Sample traces: for 收支=No, avg(数量) is (2+1+1+2+1)/5 = 1.4 and sum(小计) is 70.0. Len counts
    // characters, so '100%果汁' gives 6 and Mid(名称, 4, 1) is '%'. 'a' & 1 + 2 adds first, giving a3,
    // and 7\2 is 3 while 7/2 is 3.5.
    struct Case {
        const char* name;
        const char* typed;
        const char* rows;
    } cases[] = {
        {"income flag False", "select 名称 from table1 where 收支=False and 日期 < #2008-7-2#", "香烟; 午饭"},
        {"income flag True, Yes, On", "select count(*) from table1 where 收支=True and 收支=Yes and 收支=On", "1"},
        {"keywords in any case, runs of blanks", "SeLeCt   名称  FROM   table1   WhErE  收支 = TRUE", "工资"},
        {"bracketed names", "select [名称] from [table1] where [单位]='月'", "工资"},
        {"double-quoted text", "select 名称 from table1 where 单位=\"月\"", "工资"},
        {"doubled quote inside text", "select 'it''s ' & \"a \"\"b\"\"\"", "it's a \"b\""},
        {"date with a time", "select 备注 from table1 where 日期 = #2008-7-20 15:00:00#", "晚上"},
        {"US date order", "select count(*) from table1 where 日期 between #7/1/2008# and #7/20/2008#", "4"},
        {"time of day with PM", "select count(*) from table1 where 日期 = #2008-7-20 3:00 PM#", "1"},
        {"like with * and ?", "select 名称 from table1 where 名称 like '?饭' or 名称 like '工*'", "工资; 午饭"},
        {"like keeps % as a character", "select count(*) from table1 where 名称 like '100%*'", "1"},
        {"like: % alone is no wildcard", "select count(*) from table1 where 名称 like '1%'", "0"},
        {"like with a digit and a set", "select 名称 from table1 where 名称 like '#[0-9]*'", "100%果汁"},
        {"like with an excluded set", "select count(*) from table1 where 单位 like '[!包]'", "3"},
        {"not like", "select count(*) from table1 where 名称 not like '香*'", "3"},
        {"in and not in", "select count(*) from table1 where 名称 in ('午饭', '工资') and 单位 not in ('份')", "1"},
        {"in a subquery", "select count(*) from table1 where 名称 in (select 名称 from form2)", "4"},
        {"is null, is not null", "select count(*), count(备注) from table1 where 备注 is null or 备注 is not null",
         "6|2"},
        {"not", "select count(*) from table1 where not 收支", "5"},
        {"aggregates", "select count(*), sum(小计), avg(数量), min(单价), max(日期) from table1 where 收支=No",
         "5|70.0|1.4|5.0|2008-07-20 15:00:00"},
        {"group by, having, order by desc",
         "select 名称, sum(小计) as total from table1 group by 名称 having count(*) > 1 order by sum(小计) desc",
         "香烟|40.0"},
        {"distinct, Chinese in pinyin order", "select distinct 单位 from table1 where 收支=0 order by 单位",
         "包; 份; 瓶"},
        {"top", "select top 2 名称 from table1 order by 小计 desc", "工资; 午饭"},
        {"alias and &", "select 名称 & '/' & 单位 as what from table1 where 收支", "工资/月"},
        {"& reads Null as empty", "select 名称 & 备注 from table1 where 日期 = #2008-7-10#", "工资"},
        {"IIf", "select IIf(收支, '收入', '支出') from table1 where 日期 = #2008-7-10#", "收入"},
        {"Nz", "select Nz(备注), Nz(备注, '-') from table1 where 日期 = #2008-7-10#", "|-"},
        {"date parts", "select Year(日期), Month(日期), Day(日期) from table1 where 日期 = #2008-7-20 15:00#",
         "2008|7|20"},
        {"text functions",
         "select Len(名称), Left(名称, 3), Right(名称, 2), Mid(名称, 4, 1), UCase('ab') from table1 where 数量=1 and "
         "单价=5",
         "6|100|果汁|%|AB"},
        {"Right longer than the text", "select Right('ab', 5), Right('ab', 0)", "ab|"},
        {"Int and Fix", "select Int(-1.5), Fix(-1.5), Int(2.5)", "-2.0|-1.0|2.0"},
        {"a minus sign after a minus", "select 5--3, -(-2), - -2", "8|2|2"},
        {"division is not integer division", "select 7/2, 7\\2, 7 Mod 2", "3.5|3|1"},
        {"precedence of & and +", "select 'a' & 1 + 2", "a3"},
        {"Not binds looser than =", "select count(*) from table1 where not 名称 = '香烟'", "3"},
        {"parameter reads 0", "select count(*) from table1 where 数量 > :n and 单价 > :n", "6"},
        {"macro reads 0", "select count(*) from table1 where 收支 = %flag", "5"},
        {"join", "select count(*) from table1 t inner join form2 f on t.名称 = f.名称 and t.单位 = f.单位", "4"},
        {"union", "select 名称 from form2 union select 名称 from table1 where 收支 order by 名称", "工资; 午饭; 香烟"},
        {"trailing semicolon", "select count(*) from table1;", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Translation t = typed(c.typed);
        // Each placeholder reads "0". :n appears twice yet is one parameter, so the count comes
        // from the translation, not from the text.
        EXPECT_EQ(ledger.rows(t.sql, t.parameters.size()), c.rows) << t.sql;
    }
}

// Comparing the name with a text, in any letter case, still lets the engine use the index
// on the name; the date range of the totals uses its index too.
TEST(Dialect, TextComparisonsKeepTheIndexes)
{
    MemoryLedger ledger;
    // Two indexes covering the totals' columns, one led by the flag and date, one by the name.
    ledger.exec("CREATE INDEX table1_expense_by_date ON table1 (收支, 日期, 小计)");
    ledger.exec("CREATE INDEX table1_expense_by_name ON table1 (名称, 收支, 日期, 小计)");
    const char* statements[] = {
        "select sum(小计) from table1 where 收支=False and 名称='香烟' and 日期 between #2008-7-1# and #2008-7-20#",
        "select sum(小计) from table1 where 收支=False and 名称='item7' and 日期 between #2008-7-1# and #2008-7-20#",
        "select sum(小计) from table1 where 收支=False and 日期 between #2008-7-1# and #2008-7-20#",
        "select * from table1 where 名称 in ('Apple', '香烟')",
        "select * from table1 where 'kg' = 名称",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        // A plan that says USING and never SCAN reads through an index rather than the whole
        // table. As the parameters test shows, a text compare with a column may become an IN list
        // of letter-case forms, which an index can still serve.
        const std::string plan = ledger.rows("EXPLAIN QUERY PLAN " + typed(statement).sql);
        EXPECT_NE(plan.find("USING"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    }
    // Only the 100%果汁 row matches; the mixed-case 'ITEM' and 'kG' match nothing, so the case forms
    // add no rows.
    EXPECT_EQ(
        ledger.rows(typed("select count(*) from table1 where 名称 = '100%果汁' or 名称 = 'ITEM' or 单位 = 'kG'").sql),
        "1");
}

// Totals are marked while a statement is read; a text of the statement that holds the mark's
// character must neither be taken for one nor stop the statement.
TEST(Dialect, TotalsOfGroupsSurviveATextHoldingAnyCharacter)
{
    MemoryLedger ledger;
    const std::string totals = "select 名称, sum(小计), count(*) from table1 where 名称 <> ";
    // 'x' is no name in the ledger, so this baseline keeps every group. Each text below excludes
    // nothing either, so its result must equal the baseline.
    const std::string expected = ledger.rows(typed(totals + "'x' group by 名称 order by 1").sql);
    ASSERT_NE(expected, "");
    // The literals are split because a \x01 followed by a digit would be read as one longer hex
    // escape.
    for (const char* text : {"'\x01'",
                             "'\x01"
                             "0\x01'",
                             "'a\x01"
                             "12\x01' & '\x01'"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ledger.rows(typed(totals + text + " group by 名称 order by 1").sql), expected);
    }
}

TEST(Dialect, AMisspeltColumnIsAnErrorNotAText)
{
    MemoryLedger ledger;
    // The name reaches the engine as a column, which the engine refuses when preparing, and rows
    // returns that message.
    EXPECT_EQ(ledger.rows(typed("select 名字 from table1").sql), "error: no such column: 名字");
}

TEST(Dialect, ExpressionColumnsAreNamedAsAccessNamesThem)
{
    MemoryLedger ledger;
    // Unaliased expressions are named Expr plus 1000 plus their column position: count(*) at
    // position 1 gives Expr1001, and 1+1 at position 3 gives Expr1003. The alias s and the plain
    // column keep their names.
    EXPECT_EQ(ledger.columnNames(typed("select 名称, count(*), sum(小计) as s, 1+1 from table1 group by 名称").sql),
              "名称|Expr1001|s|Expr1003");
}

// ---- parameters -------------------------------------------------------------------

TEST(Dialect, DeclaredParametersBecomePlaceholders)
{
    // Declared names are matched without regard to letter case: [N] repeats [n] and is dropped,
    // and [who] uses Who. Placeholders are numbered in declaration order, and an untyped parameter
    // records an empty type.
    const Translation t = translateStatement("PARAMETERS [n] , [Who] Text (50), [N] ; select * from table1 where 数量 "
                                             "> [n] and 名称 = [who] and [单位] = 'x'");
    EXPECT_EQ(t.parameters, (std::vector<std::string>{"n", "Who"}));
    EXPECT_EQ(t.parameterTypes, (std::vector<std::string>{"", "TEXT"}));
    // A Text parameter compares in the dialect's text order, as a text column does.
    EXPECT_EQ(t.sql,
              "SELECT * FROM `table1` WHERE `数量` > ?1 AND `名称` COLLATE acc_text = ?2 AND `单位` IN ('x', 'X')");
}

TEST(Dialect, PreparedParameterRepeatedIsOneParameter)
{
    // Both uses of :n share ?1, so one value serves both.
    const Translation t = typed("select * from table1 where 数量 > :n or 单价 > :n");
    EXPECT_EQ(t.parameters, std::vector<std::string>{"n"});
    EXPECT_EQ(t.sql, "SELECT * FROM `table1` WHERE `数量` > ?1 OR `单价` > ?1");
}

// ---- updatable results and their keyset statements ------------------------------------

TEST(Dialect, UpdatableIsAPlainSelectionOfOneTable)
{
    struct Case {
        const char* name;
        const char* typed;
        bool updatable;
    } cases[] = {
        {"all columns", "select * from table1", true},
        {"presets two and three", "select * from table1 where   名称='香烟'", true},
        {"columns with alias", "select 名称, 备注 as 说明 from table1 t where t.数量 > 1", true},
        {"table.*", "select table1.* from table1 order by 日期 desc", true},
        {"top keeps rows of one table", "select top 3 * from table1", true},
        {"subquery in where", "select * from table1 where 名称 in (select 名称 from form2)", true},
        {"sum total", "select sum(小计) as 支出 from table1", false},
        {"count", "select count(*) from table1", false},
        {"expression column", "select 名称, 单价*数量 from table1", false},
        {"distinct", "select distinct 名称 from table1", false},
        {"group by", "select 名称 from table1 group by 名称", false},
        {"join", "select table1.名称 from table1 inner join form2 on table1.名称 = form2.名称", false},
        {"two tables", "select table1.名称 from table1, form2", false},
        {"subquery in from", "select * from (select * from table1)", false},
        {"union", "select 名称 from table1 union select 名称 from form2", false},
        {"no table", "select 1", false},
        {"the engine's own table", "select * from sqlite_master", false},
    };
    // The table name and both keyset statements are filled only for an updatable result and left
    // empty otherwise.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Translation t = typed(c.typed);
        EXPECT_EQ(t.updatable, c.updatable);
        EXPECT_EQ(t.table, c.updatable ? "table1" : "");
        EXPECT_EQ(t.keysetSql.empty(), !c.updatable);
        EXPECT_EQ(t.columnsSql.empty(), !c.updatable);
    }
}

// Reading the keyset and then each row by rowid must give exactly the rows, in the
// order and under the names, of the statement itself.
TEST(Dialect, KeysetAndRowStatementsRebuildTheResult)
{
    MemoryLedger ledger;
    const char* statements[] = {
        "select * from table1",
        "select * from table1 where 日期 between #2008-7-1# and #2008-7-20# order by 小计 desc, 日期",
        "select top 2 名称, 备注 as 说明 from table1 t where t.收支 = False order by 说明, 1 desc",
        "select 日期, 名称 from table1 where 数量 > :n order by 1 desc",
        "select [table1].* from [table1] where 名称 in (select 名称 from form2) order by 日期",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        const Translation t = typed(statement);
        ASSERT_TRUE(t.updatable);
        std::string rebuilt;
        // The keyset statement yields one rowid per row, in the statement's order, and takes the
        // same parameters.
        const std::string rowids = ledger.rows(t.keysetSql, t.parameters.size());
        // Splits the "; "-joined rowids. At the last one find gives npos, min turns it into the
        // size, and start moves past the end.
        for (std::size_t start = 0; start < rowids.size();) {
            const std::size_t end = std::min(rowids.find("; ", start), rowids.size());
            if (!rebuilt.empty())
                rebuilt += "; ";
            // Each rowid is the only bound value, at position 1, since the row statement takes no
            // declared parameters.
            rebuilt += ledger.rows(t.columnsSql, 0, {std::stoll(rowids.substr(start, end - start))});
            start = end + 2;
        }
        EXPECT_EQ(rebuilt, ledger.rows(t.sql, t.parameters.size()));
        // Without this, two empty results would compare equal and prove nothing.
        EXPECT_FALSE(rebuilt.empty());
        // Names must match too, so an alias such as 说明 survives in the row statement.
        EXPECT_EQ(ledger.columnNames(t.columnsSql), ledger.columnNames(t.sql));
    }
}

// ---- refusals ---------------------------------------------------------------------

// Statements the translator must refuse, each with its message.
struct Refusal {
    const char* name;
    std::string typed;
    // Compared with the exception's text exactly.
    const char* message;
};

// Takes any array of cases by reference. A statement that translates is a failure, and an
// exception other than StatementError leaves the test.
template <std::size_t N>
void expectRefusals(const Refusal (&cases)[N])
{
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped; only whether this throws counts.
            typed(c.typed);
            ADD_FAILURE() << "not refused";
        } catch (const StatementError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Dialect, RefusesEverythingButOneSelect)
{
    // In the injection case the quote after x closes the text, so the ';' is seen and the rest is
    // refused, not run. Functions are unknown unless the dialect lists them, so the two engine
    // functions below are refused.
    const Refusal cases[] = {
        {"empty", "", "The statement is empty: only a single SELECT statement can be run here"},
        {"blanks", "   ", "The statement is empty: only a single SELECT statement can be run here"},
        {"delete", "delete from table1", "Only a single SELECT statement can be run here, not DELETE"},
        {"delete * (Access form)", "DELETE * FROM table1 WHERE 名称='香烟'",
         "Only a single SELECT statement can be run here, not DELETE"},
        {"insert", "insert into table1 (名称) values ('x')",
         "Only a single SELECT statement can be run here, not INSERT"},
        {"update", "update table1 set 备注='x'", "Only a single SELECT statement can be run here, not UPDATE"},
        {"drop", "drop table table1", "Only a single SELECT statement can be run here, not DROP"},
        {"create", "create table t (a text)", "Only a single SELECT statement can be run here, not CREATE"},
        {"alter", "alter table table1 add column x text", "Only a single SELECT statement can be run here, not ALTER"},
        {"pragma", "pragma rekey='x'", "Only a single SELECT statement can be run here, not PRAGMA"},
        {"attach", "attach 'other.db' as other", "Only a single SELECT statement can be run here, not ATTACH"},
        {"detach", "detach other", "Only a single SELECT statement can be run here, not DETACH"},
        {"vacuum", "vacuum", "Only a single SELECT statement can be run here, not VACUUM"},
        {"begin", "begin transaction", "Only a single SELECT statement can be run here, not BEGIN"},
        {"commit", "commit", "Only a single SELECT statement can be run here, not COMMIT"},
        {"with", "with t as (select 1) select * from t", "Only a single SELECT statement can be run here, not WITH"},
        {"parenthesised select", "(select 1)", "Only a single SELECT statement can be run here"},
        {"second statement", "select 1; drop table table1",
         "Only a single SELECT statement can be run here: more text follows the ';'"},
        {"second select", "select 1; select 2",
         "Only a single SELECT statement can be run here: more text follows the ';'"},
        {"select into", "select * into table2 from table1",
         "Only a single SELECT statement can be run here: SELECT ... INTO would make a table"},
        {"parameters without select", "PARAMETERS [n] ; delete from table1",
         "Only a single SELECT statement can be run here, not DELETE"},
        {"name total with an injected statement",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='x'; delete from table1; select '' and "
         "日期 between #2008-7-1# and #2008-7-20#",
         "Only a single SELECT statement can be run here: more text follows the ';'"},
        {"the cipher's export function", "select sqlcipher_export('main')", "Unknown function 'sqlcipher_export'"},
        {"loading an extension", "select load_extension('x')", "Unknown function 'load_extension'"},
    };
    expectRefusals(cases);
}

TEST(Dialect, RefusesStatementsItCannotRead)
{
    // 'a'b' closes the text after a and opens another at the last quote that never closes; -- is
    // no comment here, and @ is not a placeholder marker in this dialect.
    const Refusal cases[] = {
        {"name with a quote in the name total",
         "select sum(小计) as 当天支出 from table1 where 收支=False and 名称='a'b' and 日期 between #2008-7-1# and "
         "#2008-7-20#",
         "Syntax error: a text is not closed by a quote"},
        {"unclosed double quote", "select \"abc from table1", "Syntax error: a text is not closed by a double quote"},
        {"unclosed bracket", "select [名称 from table1", "Syntax error: a name is not closed by ']'"},
        {"empty brackets", "select [] from table1", "Syntax error: a name in brackets is empty"},
        {"unclosed date", "select * from table1 where 日期 > #2008-7-1", "Syntax error: a date is not closed by '#'"},
        {"no such day", "select * from table1 where 日期 > #2008-2-30#",
         "Syntax error: #2008-2-30# is not a valid date"},
        {"no such month", "select #13/13/2008#", "Syntax error: #13/13/2008# is not a valid date"},
        {"no such hour", "select #2008-7-1 24:00#", "Syntax error: #2008-7-1 24:00# is not a valid date"},
        {"not a date", "select #abc#", "Syntax error: #abc# is not a valid date"},
        {"two colons", "select a::b from table1", "Syntax error near ':'"},
        {"comment is not a comment", "select * from table1 -- where 1", "Syntax error near '-'"},
        {"missing operand", "select * from table1 where 名称 =", "Syntax error: the statement ends too early"},
        {"text after the statement", "select * from table1 drop table table1", "Syntax error near 'drop'"},
        {"engine parameter marker", "select * from table1 where 名称 = @x", "Syntax error near '@'"},
        {"unknown function", "select foo(名称) from table1", "Unknown function 'foo'"},
        {"wrong number of arguments", "select IIf(收支, 1) from table1",
         "The function IIf is given the wrong number of arguments"},
        {"star outside count", "select sum(*) from table1", "Syntax error: only Count can take * as its argument"},
        {"top percent beyond 100", "select top 101 percent * from table1",
         "TOP ... PERCENT takes a number from 0 to 100"},
        {"unclosed set in a pattern", "select * from table1 where 名称 like 'a[b'",
         "The pattern 'a[b' is not valid: a '[' has no ']'"},
    };
    expectRefusals(cases);
}

TEST(Dialect, DeepNestingIsRefusedNotACrash)
{
    // One hundred thousand brackets, minus signs or nots must each raise StatementError, while
    // fifty nested subqueries are still accepted.
    const std::string deep(100000, '(');
    for (const std::string& statement :
         {"select " + deep + "1", "select " + std::string(100000, '-') + "1", "select 1 where " + [] {
              std::string nots;
              for (int i = 0; i < 100000; ++i)
                  nots += "not ";
              return nots;
          }() + "1"}) {
        EXPECT_THROW(translateStatement(statement), StatementError);
    }
    std::string nested = "select 1";
    for (int i = 0; i < 50; ++i)
        nested = "select * from (" + nested + ")";
    EXPECT_NO_THROW(translateStatement(nested));
}

TEST(Dialect, LongChainsTranslate)
{
    std::string list = "select 名称 from table1 where 名称 = '香烟'";
    for (int i = 0; i < 20000; ++i)
        list += " or 名称 = '香烟'";
    const std::string sql = translateStatement(list).sql;
    const std::string term = "`名称` = '香烟'";
    std::size_t terms = 0;
    // Counts the term's occurrences; searching again from at + 1 finds each one once.
    for (std::size_t at = sql.find(term); at != std::string::npos; at = sql.find(term, at + 1))
        ++terms;
    EXPECT_EQ(terms, 20001u);
    // No bracket at all: the 20001 terms come out as one flat chain, not nested groups.
    EXPECT_EQ(sql.find('('), std::string::npos);
}

// ---- pieces ----------------------------------------------------------------------------

TEST(Dialect, DateLiteralsReadAsAccessReadsThem)
{
    // A time alone takes the base day 1899-12-30, and 20/7/2008 reads day first because 20 is no
    // month. The two-digit year 08 becomes 2008 while 98 becomes 1998, and 12 AM is hour 0.
    struct Case {
        const char* name;
        const char* body;
        const char* text;
    } cases[] = {
        {"date text", "2008-7-1", "2008-07-01 00:00:00"},
        {"with blanks inside the signs", " 2008-7-20 ", "2008-07-20 00:00:00"},
        {"slashes, year first", "2008/7/20", "2008-07-20 00:00:00"},
        {"US order", "7/1/2008", "2008-07-01 00:00:00"},
        {"day first when only that is valid", "20/7/2008", "2008-07-20 00:00:00"},
        {"two-digit year", "7/1/08", "2008-07-01 00:00:00"},
        {"two-digit year of the last century", "7/1/98", "1998-07-01 00:00:00"},
        {"time", "2008-7-20 15:00:00", "2008-07-20 15:00:00"},
        {"time without seconds", "2008-7-20 9:05", "2008-07-20 09:05:00"},
        {"12 AM is midnight", "2008-7-20 12:30 am", "2008-07-20 00:30:00"},
        {"12 PM is noon", "2008-7-20 12:30 PM", "2008-07-20 12:30:00"},
        {"time alone", "15:30", "1899-12-30 15:30:00"},
        {"leap day", "2000-2-29", "2000-02-29 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialect::dateLiteralText(c.body), c.text);
    }
    // Refused: an empty body, a date with no day, 29 February 1900 (not a leap year), 13 with PM,
    // minute 60, trailing text and a five-digit year.
    for (const char* bad : {"", "2008-7", "1900-2-29", "2008-7-1 13:00 PM", "2008-7-1 10:60", "2008-7-1x", "99999-1-1"})
        EXPECT_THROW(dialect::dateLiteralText(bad), StatementError) << bad;
}

TEST(Dialect, NamesAndTextsAreQuotedForTheEngine)
{
    // A backquote in a name is doubled inside backquotes. Texts in either quote come out
    // single-quoted with their quotes doubled, and unaliased expressions take Expr names by
    // position.
    EXPECT_EQ(translateStatement("select [a`b], 'x''y', \"q'r\" from [my table]").sql,
              "SELECT `a``b`, 'x''y' AS `Expr1001`, 'q''r' AS `Expr1002` FROM `my table`");
    // The blank keeps "--", which the engine would read as the start of a comment, out of the SQL.
    EXPECT_EQ(translateStatement("select 5--3").sql, "SELECT 5 - -3 AS `Expr1000`");
}

TEST(SqlTokenizer, SplitsNamesTextsDatesAndSymbols)
{
    // No blank lies between and and [, yet they split, and and itself is a plain Name. The
    // bracketed name keeps its blank, the text holds a'b undoubled, and the date's body comes
    // without its # signs.
    const std::vector<SqlToken> tokens = tokenizeSql("小计>=1.5e3 and[单 价]<>'a''b'&#7/1/2008#;");
    std::vector<std::pair<SqlTokenKind, std::string>> got;
    for (const SqlToken& token : tokens)
        got.emplace_back(token.kind, token.text);
    const std::vector<std::pair<SqlTokenKind, std::string>> expected = {
        {SqlTokenKind::Name, "小计"},
        {SqlTokenKind::Symbol, ">="},
        {SqlTokenKind::Number, "1.5e3"},
        {SqlTokenKind::Name, "and"},
        {SqlTokenKind::QuotedName, "单 价"},
        {SqlTokenKind::Symbol, "<>"},
        {SqlTokenKind::Text, "a'b"},
        {SqlTokenKind::Symbol, "&"},
        {SqlTokenKind::Date, "7/1/2008"},
        {SqlTokenKind::Symbol, ";"},
        {SqlTokenKind::End, ""},
    };
    // The list closes with an End token of empty text.
    EXPECT_EQ(got, expected);
}

}  // namespace
