// The filtered and sorted ledger on a real file: which rows a text, a period and a kind let
// through (against lists written out by hand), the order of every column against the engine's
// own ORDER BY with equal values in the table's order, the totals against sums made here, and
// the rows added while the dataset is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <set>

#include "store/engine/Statement.h"
#include "store/ledger/FilteredTable.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerFile.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

// One ledger row as the test inserts it; each empty optional is stored as SQL NULL.
struct Row {
    std::optional<std::string> name;
    std::string unit;
    double subtotal;
    bool income;
    std::optional<std::string> remarks;
    // Dates are inserted as the text shown, and 大米 has none, so no period can take it in.
    std::optional<std::string> date;  // as stored
};

// Names are unique, so a row is known by its name ("-" for the one without).
const std::vector<Row> kRows = {
    {"Coffee", "杯", 12.5, false, std::nullopt, "2008-01-05 08:00:00"},
    {"香烟", "包", 15, false, "买给COFFEE店老板", "2008-01-31 23:59:59"},
    {"工资", "月", 3500, true, std::nullopt, "2008-02-01 00:00:00"},
    {"Äpfel", "kg", 8.60000038146973, false, "bio", "2008-02-29 12:00:00"},
    {"äpfelsaft", "瓶", 6.59999990463257, false, std::nullopt, "2007-12-31 23:59:00"},
    {"大米", "袋", 12.5, false, "coffee 之后", std::nullopt},
    {std::nullopt, "个", 3, true, "退款", "2009-01-01 00:00:00"},
    {"100%纯", "瓶", 2, false, "a_b", "2008-02-10 00:00:00"},
};

// Adds the single quotes without doubling any quote inside; none of the rows' texts holds one.
std::string quoted(const std::optional<std::string>& s) { return s ? "'" + *s + "'" : "NULL"; }
// "-" is also what namesOf gives for a NULL name, so the rows made here and the rows read back
// compare by name.
std::string nameOf(const Row& r) { return r.name.value_or("-"); }

// Every row gets 单价 1 and 数量 1; only 小计, 收支 and the texts differ from row to row.
void writeRows()
{
    std::string sql = "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) VALUES ";
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& r = kRows[i];
        char amount[64];
        // Seventeen significant digits let each double reach the file unchanged, so the sums in
        // the totals test start from the very values stored.
        std::snprintf(amount, sizeof amount, "%.17g", r.subtotal);
        sql += (i ? "," : "") + ("(" + quoted(r.name) + ",'" + r.unit + "',1,1," + amount + "," +
                                 (r.income ? "-1" : "0") + "," + quoted(r.remarks) + "," + quoted(r.date) + ")");
    }
    testutil::rawExec("db1.mdb", sql);
}

// The names of the dataset's rows, in its order, read by moving through it.
std::vector<std::string> namesOf(Dataset& d)
{
    std::vector<std::string> names;
    // Starts with first(), so the dataset is left at its end and is read from its first row
    // whatever its position was.
    for (d.first(); !d.eof(); d.next())
        names.push_back(isNull(d.fieldByName("名称")) ? "-" : d.fieldAsString("名称"));
    return names;
}

DateTime day(int y, int m, int d) { return DateTime{y, m, d}; }

// The fixture's members are built before SetUp runs, so the Ledger is opened first and the rows
// are inserted afterwards through the file itself.
class FilteredTableTest : public ::testing::Test {
protected:
    void SetUp() override { writeRows(); }
    // The dataset is closed and opened again so that it is read with the new filter; a set is
    // returned because these checks are not about order.
    std::set<std::string> shown(const LedgerFilter& filter)
    {
        table.setFilter(filter);
        table.close();
        table.open();
        auto names = namesOf(table);
        return {names.begin(), names.end()};
    }
    LedgerFolder folder;
    Ledger ledger{"db1.mdb", "pakvun"};
    FilteredTable table{"DAOTable1", &ledger.connection(), "table1"};
};

TEST_F(FilteredTableTest, TextPeriodAndKindLetThroughExactlyTheMatchingRows)
{
    struct Case {
        const char* name;
        LedgerFilter filter;
        std::set<std::string> expected;
    };
    // For example "coFFee" matches Coffee by its name and 香烟 and 大米 by their remarks, and a period
    // ending on 2008-01-31 still takes in 23:59:59 of that day.
    const Case cases[] = {
        {"everything",
         {"", {}, EntryKind::All},
         {"Coffee", "香烟", "工资", "Äpfel", "äpfelsaft", "大米", "-", "100%纯"}},
        {"case ignored in name and remarks", {"coFFee", {}, EntryKind::All}, {"Coffee", "香烟", "大米"}},
        {"case ignored beyond ASCII", {"äPFEL", {}, EntryKind::All}, {"Äpfel", "äpfelsaft"}},
        {"Chinese text in a remark", {"退款", {}, EntryKind::All}, {"-"}},
        {"unit", {"瓶", {}, EntryKind::All}, {"äpfelsaft", "100%纯"}},
        {"wildcards are plain characters", {"%", {}, EntryKind::All}, {"100%纯"}},
        {"underscore too", {"_", {}, EntryKind::All}, {"100%纯"}},
        {"quote in the text", {"'", {}, EntryKind::All}, {}},
        {"a month, both ends whole days",
         {"", {day(2008, 1, 1), day(2008, 1, 31)}, EntryKind::All},
         {"Coffee", "香烟"}},
        {"leap day is in February",
         {"", {day(2008, 2, 1), day(2008, 2, 29)}, EntryKind::All},
         {"工资", "Äpfel", "100%纯"}},
        {"open start", {"", {std::nullopt, day(2007, 12, 31)}, EntryKind::All}, {"äpfelsaft"}},
        {"income", {"", {}, EntryKind::Income}, {"工资", "-"}},
        {"expense in 2008 with a text",
         {"coffee", {day(2008, 1, 1), day(2008, 12, 31)}, EntryKind::Expense},
         {"Coffee", "香烟"}},
    };
    // Each case goes through shown, so the same open dataset is filtered and read again for every
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.filter), c.expected) << c.name;
}

TEST_F(FilteredTableTest, EveryColumnSortsAsTheEngineOrdersItWithTiesInTableOrder)
{
    // A BLOB in 备注 leaves that column's order to the engine; the other columns are sorted here.
    testutil::rawExec("db1.mdb", "INSERT INTO table1 (名称, 小计, 备注) VALUES ('bytes', 1, x'00ff')");
    // Opened only to learn the column names; each order below is set while the dataset is closed
    // and takes effect when it is opened.
    table.open();
    std::vector<std::string> columns;
    for (const FieldDef& f : table.fields())
        columns.push_back(f.name);
    table.close();
    for (const std::string& column : columns)
        for (bool descending : {false, true}) {
            table.setOrder({column, descending});
            table.open();
            std::vector<std::string> expected;
            // ORDER BY the column and then rowid is the reference: equal values must keep the
            // table's order in both directions.
            Statement st(ledger.connection().handle(), "SELECT coalesce(名称, '-') FROM table1 ORDER BY " +
                                                           quoteName(column) + (descending ? " DESC" : "") + ", rowid");
            while (st.step())
                expected.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
            EXPECT_EQ(namesOf(table), expected) << column << (descending ? " desc" : "");
            table.close();
        }
    // Coffee and 大米 share 小计 12.5: the table's order in both directions.
    table.setOrder({"小计", true});
    table.open();
    auto names = namesOf(table);
    EXPECT_LT(std::find(names.begin(), names.end(), "Coffee"), std::find(names.begin(), names.end(), "大米"));
}

TEST_F(FilteredTableTest, TotalsAreTheSumsOfTheShownRowsToTheCent)
{
    const LedgerFilter filters[] = {{"", {}, EntryKind::All},
                                    {"", {day(2008, 1, 1), day(2008, 12, 31)}, EntryKind::All},
                                    {"", {}, EntryKind::Expense}};
    for (const LedgerFilter& filter : filters) {
        // Fills the dataset with this filter; the expected totals below are made only from the
        // rows whose names it shows.
        const auto names = shown(filter);
        double income = 0, expense = 0;
        for (const Row& r : kRows)
            if (names.count(nameOf(r)))
                (r.income ? income : expense) += r.subtotal;
        const LedgerTotals t = table.totals();
        EXPECT_EQ(t.rows, static_cast<long long>(names.size()));
        // Cents are rounded here from the double sum, so 8.60000038146973 counts as 860 cents.
        EXPECT_EQ(t.incomeCents, std::llround(income * 100));
        EXPECT_EQ(t.expenseCents, std::llround(expense * 100));
        EXPECT_EQ(t.balanceCents(), t.incomeCents - t.expenseCents);
    }
}

TEST_F(FilteredTableTest, RowsAddedWhileOpenShowLastAndCountUntilTheNextOpen)
{
    // Opens the filtered dataset on the income rows, 工资 and the unnamed row.
    shown({"", {}, EntryKind::Income});
    ledger.ledgerTable().open();
    for (const char* name : {"利息", "面包"}) {
        // The rows are added through the ledger's own table dataset, not through the filtered one.
        ledger.ledgerTable().append();
        ledger.ledgerTable().setField("名称", Value{std::string(name)});
        ledger.ledgerTable().setField("小计", Value{1.25});
        ledger.ledgerTable().setField("收支", Value{std::string(name) == "利息"});
        ledger.ledgerTable().post();
    }
    // Only 面包 is an expense, and adoptNewRows returns 1 for these two rows.
    EXPECT_EQ(table.adoptNewRows(), 1);  // 面包 is an expense
    EXPECT_EQ(table.adoptNewRows(), 0);  // nothing new since
    // Both new rows follow the rows the dataset was opened with, and they count in the totals
    // until it is opened again.
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"工资", "-", "利息", "面包"}));
    EXPECT_EQ(table.totals().rows, 4);
    // 3500 + 3 = 3503.00 of income already shown is 350300 cents, and 利息 adds its 1.25.
    EXPECT_EQ(table.totals().incomeCents, 350300 + 125);
    table.close();
    table.open();
    // Opened again, the income filter leaves 面包 out and keeps 利息.
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"工资", "-", "利息"}));
}

TEST_F(FilteredTableTest, DeletingThroughTheFilteredRowsKeepsTheRow)
{
    shown({"coffee", {}, EntryKind::All});
    table.first();
    // In the rows the filter shows, Coffee comes first and 香烟 second.
    table.next();  // 香烟
    table.remove();
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"Coffee", "大米"}));
    // The deleted row is kept in table1_deleted, and the file holds one row fewer.
    EXPECT_EQ(firstText(ledger.connection().handle(), "SELECT 名称 FROM table1_deleted"), "香烟");
    EXPECT_EQ(testutil::rowsIn("db1.mdb"), static_cast<long long>(kRows.size()) - 1);
}

}  // namespace

// A file made before the date index gets it once, at the program's start, and the sort by
// date then reads the index instead of sorting every row; a file that can only be read is
// left as it is.
TEST(DateOrder, AnOlderFileGetsTheIndexOnceAndTheSortByDateUsesIt)
{
    LedgerFolder folder;
    // Dropping the index gives the file the schema of one made before the date index existed.
    testutil::rawExec("db1.mdb", std::string("DROP INDEX ") + kDateIndex);
    {
        Connection db("db1.mdb", "pakvun");
        EXPECT_TRUE(addDateOrder(db));
        // The second call finds the index in place and returns false.
        EXPECT_FALSE(addDateOrder(db)) << "once";
        std::string plan;
        Statement explain(db.handle(), "EXPLAIN QUERY PLAN SELECT rowid FROM table1 ORDER BY 日期, rowid");
        while (explain.step())
            plan += reinterpret_cast<const char*>(sqlite3_column_text(explain.get(), 3)) + std::string("; ");
        EXPECT_NE(plan.find(kDateIndex), std::string::npos) << plan;
    }
    testutil::rawExec("db1.mdb", std::string("DROP INDEX ") + kDateIndex);
    chmod("db1.mdb", 0444);
    // A user who can still write to a 0444 file, as root can, would let the index be made, so the
    // test stops there.
    if (access("db1.mdb", W_OK) == 0)
        GTEST_SKIP() << "needs a user whom a read-only file stops";
    Connection db("db1.mdb", "pakvun");
    EXPECT_FALSE(addDateOrder(db));
    // On the read-only file the call reports false and the schema still lacks the index.
    EXPECT_FALSE(schemaHas(db.handle(), "index", kDateIndex));
}
