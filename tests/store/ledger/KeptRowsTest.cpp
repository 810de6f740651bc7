// Deleted rows kept in the file: any program's delete is kept with its moment, undelete puts
// the row back with the values it had, old ones are purged, and a file made before there was a
// kept table gets one once, with nothing else in it changing.
#include <gtest/gtest.h>

#include "store/data/QueryDataset.h"
#include "store/ledger/KeptRows.h"
#include "store/ledger/Ledger.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;

namespace {

// One text per row: every column of the table as the engine quotes it, rowid first.
std::vector<std::string> tableText(const std::string& table)
{
    Connection db(kDefaultLedgerFile, kDefaultPassword);
    db.open();
    std::vector<std::string> columns;
    {
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(db.handle(), ("PRAGMA table_info(" + table + ")").c_str(), -1, &info, nullptr);
        while (sqlite3_step(info) == SQLITE_ROW)
            columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        sqlite3_finalize(info);
    }
    std::string select = "SELECT quote(rowid)";
    for (const auto& c : columns)
        select += " || '|' || quote(\"" + c + "\")";
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), (select + " FROM " + table + " ORDER BY rowid").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rows;
}

std::vector<Value> currentValues(Dataset& ds)
{
    std::vector<Value> values;
    for (const auto& f : ds.fields())
        values.push_back(ds.fieldByName(f.name));
    return values;
}

long long rowsOf(const std::string& table) { return static_cast<long long>(tableText(table).size()); }

}  // namespace

TEST(KeptRows, DeleteThenUndeleteReturnsTheSameValuesAsANewLastRow)
{
    LedgerFolder folder(true);
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    TableDataset& table = ledger.ledgerTable();
    table.open();
    table.moveTo(10);  // 食用油: remarks of two lines, a time of day
    std::vector<Value> values = currentValues(table);
    table.remove();

    DeletedRows kept = listDeletedRows(ledger.connection());
    ASSERT_EQ(kept.rows.size(), 1u);
    ASSERT_EQ(kept.fields.size(), 2 + values.size());
    EXPECT_EQ(kept.fields[0].name, column::kKeptId);
    EXPECT_EQ(kept.fields[1].name, column::kDeletedAt);
    EXPECT_EQ(std::vector<Value>(kept.rows[0].begin() + 2, kept.rows[0].end()), values);
    auto deletedAt = std::get<DateTime>(kept.rows[0][1]);
    EXPECT_EQ((DateTime{deletedAt.year, deletedAt.month, deletedAt.day}), today());

    undeleteRow(table, std::get<std::int64_t>(kept.rows[0][0]));
    EXPECT_EQ(table.currentRow(), 29) << "back as the last row";
    EXPECT_EQ(currentValues(table), values);
    EXPECT_TRUE(listDeletedRows(ledger.connection()).rows.empty());

    // The file's own rowid runs followed: a fresh dataset sees the same rows in the same order.
    TableDataset fresh("fresh", &ledger.connection(), "table1");
    fresh.open();
    fresh.last();
    EXPECT_EQ(fresh.currentRow(), 29);
    EXPECT_EQ(currentValues(fresh), values);
}

TEST(KeptRows, EveryProgramsDeleteIsKeptNewestFirst)
{
    LedgerFolder folder(true);
    testutil::rawExec(kDefaultLedgerFile, "DELETE FROM table1 WHERE 名称='猪肉'");
    testutil::rawExec(kDefaultLedgerFile, "UPDATE table1_deleted SET 删除时间='2020-01-01 00:00:00';"
                                          "DELETE FROM table1 WHERE 名称='香烟'");
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    DeletedRows kept = listDeletedRows(ledger.connection());
    ASSERT_EQ(kept.rows.size(), 10u);
    EXPECT_EQ(std::get<std::string>(kept.rows.front()[2]), "香烟");
    EXPECT_EQ(std::get<std::string>(kept.rows.back()[2]), "猪肉");
}

TEST(KeptRows, AnUndeleteThatFailsLeavesFileAndDatasetAsTheyWere)
{
    struct Case {
        const char* name;
        const char* sql;  // run on the file after the delete
        long long id;
        const char* message;
    };
    const Case cases[] = {
        {"no such id", "", 99, "There is no deleted row 99"},
        {"the kept row cannot go",
         "CREATE TRIGGER stop BEFORE DELETE ON table1_deleted BEGIN SELECT RAISE(ABORT, 'kept'); END", 1, "kept"},
        {"the ledger refuses the row",
         "CREATE TRIGGER stop BEFORE INSERT ON table1 BEGIN SELECT RAISE(ABORT, 'full'); END", 1, "full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder(true);
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        TableDataset& table = ledger.ledgerTable();
        table.open();
        table.remove();
        if (*c.sql)
            testutil::rawExec(kDefaultLedgerFile, c.sql);
        auto ledgerRows = tableText("table1"), keptRows = tableText("table1_deleted");
        EXPECT_EQ(errorOf([&] { undeleteRow(table, c.id); }), c.message);
        EXPECT_EQ(tableText("table1"), ledgerRows);
        EXPECT_EQ(tableText("table1_deleted"), keptRows);
        EXPECT_EQ(table.state(), DataSetState::Browse);
        EXPECT_EQ(table.knownRowCount(), 29);
    }
}

TEST(KeptRows, RowsDeletedMoreThanNinetyDaysAgoArePurged)
{
    LedgerFolder folder(true);
    testutil::rawExec(kDefaultLedgerFile,
                      "DELETE FROM table1 WHERE rowid <= 3;"
                      "UPDATE table1_deleted SET 删除时间=strftime('%Y-%m-%d %H:%M:%S','now','localtime','-91 days') "
                      "WHERE 编号=1;"
                      "UPDATE table1_deleted SET 删除时间=strftime('%Y-%m-%d %H:%M:%S','now','localtime','-89 days') "
                      "WHERE 编号=2");
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    EXPECT_EQ(purgeDeletedRows(ledger.connection()), 1);
    EXPECT_EQ(rowsOf("table1_deleted"), 2);
    EXPECT_EQ(purgeDeletedRows(ledger.connection()), 0);
}

TEST(KeptRows, AnOlderFileGetsTheKeptTableOnceAndNothingElseChanges)
{
    LedgerFolder folder(true);
    testutil::rawExec(kDefaultLedgerFile, "DROP TRIGGER table1_keep_deleted; DROP TABLE table1_deleted");
    auto schema = tableText("sqlite_master");
    auto ledgerRows = tableText("table1"), lookupRows = tableText("form2"), runs = tableText("table1_keyset");

    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    ledger.tidyKeptRows();
    auto upgraded = tableText("sqlite_master");
    ASSERT_EQ(upgraded.size(), schema.size() + 2);
    EXPECT_EQ(std::vector<std::string>(upgraded.begin(), upgraded.begin() + schema.size()), schema);
    EXPECT_EQ(tableText("table1"), ledgerRows);
    EXPECT_EQ(tableText("form2"), lookupRows);
    EXPECT_EQ(tableText("table1_keyset"), runs);
    EXPECT_NE(upgraded[schema.size()].find("'table1_deleted'"), std::string::npos);
    EXPECT_NE(upgraded[schema.size() + 1].find("'table1_keep_deleted'"), std::string::npos);

    ledger.tidyKeptRows();  // a second time changes nothing
    EXPECT_EQ(tableText("sqlite_master"), upgraded);
}

namespace {

// The last row of table1 as the engine quotes it, without its rowid.
std::string lastRowValues()
{
    std::string row = tableText("table1").back();
    return row.substr(row.find('|'));
}

long long keptIdOfNewestDeletion(Ledger& ledger)
{
    return std::get<std::int64_t>(listDeletedRows(ledger.connection()).rows.at(0).at(0));
}

}  // namespace

// Whatever a row holds (a name longer than its column, empty texts, a text where a number
// goes) comes back exactly; and an id once given is never given again, so a repeated undelete
// of the same id cannot bring back another row.
TEST(KeptRows, AnUndeleteReturnsEveryValueExactlyAndNoIdIsGivenTwice)
{
    LedgerFolder folder(true);
    testutil::rawExec(kDefaultLedgerFile, "INSERT INTO table1 (名称, 单位, 单价, 数量, 小计, 收支, 备注, 日期) VALUES ("
                                          "'" +
                                              std::string(60, 'n') +
                                              "', '', 'abc', 1, 2, 0, '', '2008-07-01 00:00:00')");
    const std::string values = lastRowValues();
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    TableDataset& table = ledger.ledgerTable();
    table.open();
    table.last();
    table.remove();
    const long long first = keptIdOfNewestDeletion(ledger);
    undeleteRow(table, first);
    EXPECT_EQ(lastRowValues(), values);
    EXPECT_EQ(table.currentRow(), 30);

    table.remove();
    const long long second = keptIdOfNewestDeletion(ledger);
    EXPECT_GT(second, first) << "the id of a row put back is not given again";
    EXPECT_EQ(errorOf([&] { undeleteRow(table, first); }), "There is no deleted row " + std::to_string(first));
    undeleteRow(table, second);
    EXPECT_EQ(lastRowValues(), values);
}

// A file whose kept table gave ids again gets one that does not, with every kept row and id.
TEST(KeptRows, AnOlderKeptTableIsRebuiltOnceKeepingEveryRowAndId)
{
    LedgerFolder folder(true);
    testutil::rawExec(
        kDefaultLedgerFile,
        "DELETE FROM table1 WHERE 名称='猪肉';"
        "CREATE TABLE old AS SELECT * FROM table1_deleted; DROP TABLE table1_deleted;"
        "CREATE TABLE table1_deleted (编号 INTEGER PRIMARY KEY, 删除时间 DATETIME NOT NULL, 名称 TEXT(50),"
        "  单位 TEXT(10), 单价 DOUBLE, 数量 DOUBLE, 小计 DOUBLE, 收支 YESNO, 备注 LONGTEXT, 日期 DATETIME);"
        "INSERT INTO table1_deleted SELECT * FROM old; DROP TABLE old;");
    const auto kept = tableText("table1_deleted");
    ASSERT_EQ(kept.size(), 3u);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.tidyKeptRows();
        EXPECT_EQ(tableText("table1_deleted"), kept);
        TableDataset& table = ledger.ledgerTable();
        table.open();
        table.last();
        table.remove();
        EXPECT_EQ(keptIdOfNewestDeletion(ledger), 4);
        undeleteRow(table, 4);
        table.remove();
        EXPECT_EQ(keptIdOfNewestDeletion(ledger), 5);
        const auto rebuilt = tableText("sqlite_master");
        ledger.tidyKeptRows();  // a second time changes nothing
        EXPECT_EQ(tableText("sqlite_master"), rebuilt);
    }
}
