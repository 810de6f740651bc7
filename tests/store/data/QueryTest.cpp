#include <gtest/gtest.h>
#include <sys/resource.h>

#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/ledger/Ledger.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;

namespace {

struct Session {
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    QueryDataset query{"DAOQuery1", &db};
    // What the query window does for each run.
    void run(const std::string& statement)
    {
        query.setActive(false);
        query.sql.clear();
        query.sql.push_back(statement);
        query.setActive(true);
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (query.first(); !query.eof(); query.next())
            out.push_back(query.fieldAsString("名称"));
        return out;
    }
};

}  // namespace

TEST(Query, PresetsAndTotalsGiveTheDemoLedgersRows)
{
    LedgerFolder folder(true);
    Session s;
    s.run("select * from table1 where   名称='香烟'");
    EXPECT_TRUE(s.query.canModify());
    EXPECT_EQ(s.query.fields().size(), 8u);
    EXPECT_EQ(s.names().size(), 7u);

    s.run("select sum(小计) as 当天支出 from table1 where 收支=False and 名称='香烟' and 日期 between #2008-7-1# and "
          "#2008-7-20#");
    EXPECT_FALSE(s.query.canModify());
    ASSERT_EQ(s.query.fields().size(), 1u);
    EXPECT_EQ(s.query.fields()[0].name, "当天支出");
    EXPECT_EQ(s.query.displayText(0, 0), "130") << "20 July at 0:00 is inside, 21 July is not";

    s.run("select sum(小计) as 当天支出 from table1 where 收支=False and 名称='无' and 日期 between #2008-7-1# and "
          "#2008-7-20#");
    EXPECT_EQ(s.query.knownRowCount(), 1);
    EXPECT_TRUE(isNull(s.query.fieldByName("当天支出")));
    EXPECT_EQ(s.query.displayText(0, 0), "");
    EXPECT_EQ(errorOf([&] { s.query.append(); }), "DAOQuery1: Cannot modify a read-only dataset");
    EXPECT_EQ(errorOf([&] { s.query.edit(); }), "DAOQuery1: Cannot modify a read-only dataset");
}

TEST(Query, RefusedStatementsLeaveTheDatasetInactiveAndTheFileUnchanged)
{
    LedgerFolder folder(true);
    std::string before = testutil::readBytes("db1.mdb");
    const char* statements[] = {
        "delete from table1",   "select 1; drop table table1", "attach database 'x.db' as x",
        "pragma rekey='x'",     "update table1 set 小计=0",    "select * from table1 where 名称='a'b'",
        "select * from nosuch", "select nosuch from table1",   "",
    };
    for (const char* sql : statements) {
        Session s;
        s.run("select * from table1");
        std::string msg = errorOf([&] { s.run(sql); });
        EXPECT_NE(msg, "(no error)") << sql;
        EXPECT_FALSE(msg.empty()) << sql;
        EXPECT_FALSE(s.query.isActive()) << sql;
    }
    EXPECT_EQ(testutil::readBytes("db1.mdb"), before);
    EXPECT_FALSE(std::filesystem::exists("x.db"));
}

TEST(Query, ParametersAndMacrosReachTheEngineAsTheyArePrepared)
{
    LedgerFolder folder(true);
    Session s;
    s.query.parameterTexts = {{"N", "1"}};
    s.run("select * from table1 where 数量 > :n and 名称 <> '%m'");
    EXPECT_EQ(s.query.preparedText(), "PARAMETERS [n] ; select * from table1 where 数量 > [n] and 名称 <> '%m'  ");
    EXPECT_TRUE(s.query.isActive());
    s.query.parameterTexts.clear();
    EXPECT_EQ(errorOf([&] { s.run("select * from table1 where 数量 > :n"); }), "Too few parameters. Expected 1.");
    EXPECT_FALSE(s.query.isActive());
    s.run("select * from table1 where 数量 > %m");
    EXPECT_EQ(s.query.preparedText(), "select * from table1 where 数量 > 0  ");
}

TEST(Query, AnEditOfAnUpdatableResultIsWrittenByTheNextMove)
{
    LedgerFolder folder(true);
    Session s;
    s.run("select * from table1 where   名称='香烟'");
    s.query.edit();
    s.query.setField("备注", std::string("edited"));
    EXPECT_EQ(s.query.state(), DataSetState::Edit);
    s.query.next();
    EXPECT_EQ(s.query.state(), DataSetState::Browse);
    s.query.edit();
    s.query.setField("备注", std::string("lost"));
    s.run("select * from table1 where 备注='edited' or 备注='lost'");  // running again discards the edit
    EXPECT_EQ(s.names(), (std::vector<std::string>{"香烟"}));
}

TEST(Query, DeleteOnAnUpdatableResultRemovesTheRowFromItsTable)
{
    LedgerFolder folder(true);
    Session s;
    s.run("select * from table1 where   名称='香烟'");
    s.query.remove();
    EXPECT_EQ(s.names().size(), 6u);
    s.run("select * from table1 where 名称='香烟'");
    EXPECT_EQ(s.names().size(), 6u);
    s.run("select 名称 from table1 group by 名称");
    EXPECT_EQ(errorOf([&] { s.query.remove(); }), "DAOQuery1: Cannot modify a read-only dataset");
}

TEST(Query, RowsComeInTheTablesOwnOrderUnlessTheStatementSorts)
{
    LedgerFolder folder(true);
    Session s;
    s.run("select * from table1");  // the engine would rather read a smaller index
    std::vector<std::string> names = s.names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"香烟", "大米", "猪肉"}));
    s.run("select * from table1 where 收支=True order by 小计");
    EXPECT_EQ(s.names(), (std::vector<std::string>{"工资", "工资"}));
    EXPECT_EQ(s.query.fieldAsString("备注"), "七月工资") << "the larger amount sorts last";
}

// A computed column's kind comes from the statement: a first row that is Null, an integer or
// a text must not decide how the later rows read.
TEST(Query, ResultKindsComeFromTheStatementNotFromTheFirstRow)
{
    LedgerFolder folder(true);
    Session s;
    struct Case {
        const char* statement;
        std::vector<FieldKind> kinds;
        std::string shown;  // display texts, "a|b; c|d"
    } cases[] = {
        {"select left(备注,2) as r from table1 where 日期 < #2008-7-4#", {FieldKind::String}, "; 东北; ; ; 早餐"},
        {"select top 5 sum(iif(收支,0,小计)) as s from table1 group by 名称 order by sum(小计) desc",
         {FieldKind::Float},
         "0; 175; 91; 68.5; 62.4"},
        {"select iif(收支, '收入', 小计) as v from table1 where 日期 >= #2008-7-5# and 日期 < #2008-7-6#",
         {FieldKind::String},
         "收入; 15"},
        {"select max(日期) as d, count(*) as n, avg(数量) as a, min(名称) as t, sum(收支) as y from table1 where 1 = 0",
         {FieldKind::DateTime, FieldKind::Integer, FieldKind::Float, FieldKind::String, FieldKind::Integer},
         "|0|||"},
        {"select 小计 > 1000 as big, 日期 + 1 as next from table1 where 名称 = '工资'",
         {FieldKind::Boolean, FieldKind::DateTime},
         "True|2008-7-6; False|2008-7-21 16:00:00"},
        {"select distinct 备注 from table1 where 名称 = '工资'", {FieldKind::Memo}, "(MEMO); (MEMO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        s.run(c.statement);
        std::vector<FieldKind> kinds;
        for (const FieldDef& f : s.query.fields())
            kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds);
        std::string shown;
        s.query.fetchRows(1000);
        for (long long r = 0; r < s.query.knownRowCount(); ++r) {
            shown += r ? "; " : "";
            for (std::size_t f = 0; f < kinds.size(); ++f)
                shown += (f ? "|" : "") + s.query.displayText(r, static_cast<int>(f));
        }
        EXPECT_EQ(shown, c.shown);
    }
}

namespace {

// AddressSanitizer keeps freed blocks in quarantine (256 MB): a peak says nothing there.
constexpr bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

long maxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `pattern` with every % replaced by `inner`.
std::string nest(const std::string& pattern, const std::string& inner)
{
    std::string out;
    for (char c : pattern)
        c == '%' ? out += inner : out += c;
    return out;
}

}  // namespace

// Nested calls, 10 and 50 deep, become engine text that grows with the statement, not with a
// power of its depth (Int once wrote its argument four times, Right twice: 4^depth), and then
// run or are refused as too complex, without the memory growing.
TEST(Query, NestedCallsAreTranslatedLinearlyAndRunOrAreRefused)
{
    LedgerFolder folder(true);
    Session s;
    const long before = maxResidentKb();
    const char* patterns[] = {"Int(%)", "Right(%, 1)", "IIf(1 = 1, %, 0)", "Nz(%, 0)",
                              "Int(Right(IIf(Nz(%, 1) > 0, %, 2), 3))"};
    for (int depth : {10, 50}) {
        for (const char* pattern : patterns) {
            std::string e = "1";
            for (int i = 0; i < depth && e.size() < 100000; ++i)
                e = nest(pattern, e);
            const std::string statement = "select " + e + " as v from table1 where 1 = 0";
            SCOPED_TRACE(std::to_string(depth) + " deep: " + pattern);
            const std::string error = errorOf([&] { s.run(statement); });
            if (error == "(no error)")
                EXPECT_LE(s.query.engineText().size(), 30 * statement.size());
            else
                EXPECT_EQ(error, "The statement is too complex");
        }
    }
    if (!underAddressSanitizer()) {
        EXPECT_LT(maxResidentKb() - before, 64 * 1024) << "KB more at the peak";
    }
}

// A row the engine cannot compute (a division by zero where 小计 is 15) ends the result:
// reading on after the error must not start the statement again and repeat its rows.
TEST(Query, AnErrorInALaterRowEndsTheResultWithoutRepeatingRows)
{
    LedgerFolder folder(true);
    Session s;
    s.run("select 名称, 1 / (小计 - 15) as x from table1");
    EXPECT_EQ(errorOf([&] { s.query.fetchRows(100); }), "Division by zero");
    const long long read = s.query.knownRowCount();
    EXPECT_GE(read, 1);
    EXPECT_LT(read, 30);
    EXPECT_EQ(errorOf([&] { s.query.fetchRows(100); }), "(no error)");
    EXPECT_EQ(s.query.knownRowCount(), read);
    EXPECT_TRUE(s.query.allRowsKnown());
}

// The dataset translates against the tables as they are at each open: a table that another
// program adds while the dataset stays open is typed by its declared types at the next run.
TEST(Query, ATableAnotherProgramAddsIsTypedAtTheNextRun)
{
    LedgerFolder folder;
    Session s;
    s.run("select * from table1");
    testutil::rawExec("db1.mdb", "CREATE TABLE t2 (d DATETIME); INSERT INTO t2 VALUES ('2008-07-01 00:00:00');");
    s.run("select d + 1 as next from t2");
    EXPECT_EQ(s.query.engineText().find("acc_add"), std::string::npos) << s.query.engineText();
    EXPECT_EQ(s.query.fieldAsString("next"), "2008-07-02 00:00:00");
}

// A crosstab is read-only, its cells are typed like its aggregate and named by the values,
// and asking for its parameters reads the statement without running it.
TEST(Query, ACrosstabIsReadOnlyWithCellsTypedLikeItsAggregate)
{
    LedgerFolder folder(true);
    Session s;
    s.run("TRANSFORM Sum(小计) SELECT 名称 FROM table1 GROUP BY 名称 PIVOT 收支 IN (0, -1)");
    ASSERT_EQ(s.query.fields().size(), 3u);
    const std::pair<const char*, FieldKind> expected[] = {
        {"名称", FieldKind::String}, {"0", FieldKind::Float}, {"-1", FieldKind::Float}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.query.fields()[i].name, expected[i].first);
        EXPECT_EQ(s.query.fields()[i].kind, expected[i].second);
    }
    EXPECT_FALSE(s.query.canModify());
    EXPECT_EQ(errorOf([&] { s.query.edit(); }), "DAOQuery1: Cannot modify a read-only dataset");

    s.query.setActive(false);
    s.query.sql = {"PARAMETERS [年] Long; TRANSFORM Count(*) SELECT 名称 FROM table1 WHERE Year(日期) = [年] GROUP BY "
                   "名称 PIVOT [月]"};
    const std::vector<StatementParameter> parameters = s.query.parameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].name, "年");
    EXPECT_EQ(parameters[0].declaredType, "LONG");
    EXPECT_EQ(parameters[1].name, "月");
    EXPECT_FALSE(s.query.isActive());
}
