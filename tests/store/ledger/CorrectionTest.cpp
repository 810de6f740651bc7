// Correcting a ledger row: one row changes, and in it only the values that were changed.
#include <gtest/gtest.h>

#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerEntry.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;

namespace {

// Every row of table1 as the engine quotes its values, so a changed bit shows.
std::vector<std::string> storedRows()
{
    // quote() writes each value as a literal, so 3.0 differs from 3 and NULL from ''. Ordered by
    // rowid, index 3 holds row 4.
    Connection db(kDefaultLedgerFile, kDefaultPassword);
    db.open();
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db.handle(),
        "SELECT quote(rowid)||'|'||quote(名称)||'|'||quote(单位)||'|'||quote(单价)||'|'||quote(数量)||'|'"
        "||quote(小计)||'|'||quote(收支)||'|'||quote(备注)||'|'||quote(日期) FROM table1 ORDER BY rowid",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rows;
}

}  // namespace

TEST(Correction, WritesOnlyTheChangedValuesOfTheCurrentRow)
{
    struct Case {
        const char* name;
        void (*change)(EntryInput&);
        const char* row;  // row 4 (鸡蛋) as stored afterwards
    };
    // The expected rows store income as -1 and expense as 0, an emptied name as NULL, and a chosen
    // date at 00:00:00.
    const Case cases[] = {
        {"nothing changed", [](EntryInput&) {}, "4|'鸡蛋'|'斤'|4.2|3.0|12.6|0|NULL|'2008-07-03 07:45:00'"},
        {"the price", [](EntryInput& e) { e.price = "4.5"; },
         "4|'鸡蛋'|'斤'|4.5|3.0|12.6|0|NULL|'2008-07-03 07:45:00'"},
        {"name emptied, remarks, income",
         [](EntryInput& e) {
             e.name = "";
             e.remarks = "a\r\nb";
             e.income = true;
         },
         "4|NULL|'斤'|4.2|3.0|12.6|-1|'a\r\nb'|'2008-07-03 07:45:00'"},
        {"a date chosen",
         [](EntryInput& e) {
             e.date = DateTime{2008, 7, 9};
         },
         "4|'鸡蛋'|'斤'|4.2|3.0|12.6|0|NULL|'2008-07-09 00:00:00'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so every case starts from the same file.
        LedgerFolder folder(true);
        std::vector<std::string> before = storedRows();
        {
            Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
            TableDataset& table = ledger.ledgerTable();
            table.open();
            // Index 3 is the fourth row, 鸡蛋, whose text in before[3] is replaced below.
            table.moveTo(3);
            EntryInput was = entryOfCurrentRow(table, '.');
            EXPECT_EQ(was.subtotal, "12.6");
            EntryInput now = was;
            c.change(now);
            // Given the row as read and as changed, correctEntry writes only the values that
            // differ. A new price of 4.5 leaves the subtotal at 12.6.
            correctEntry(table, was, now, '.');
            // Afterwards the dataset is back in Browse and still on the corrected row.
            EXPECT_EQ(table.state(), DataSetState::Browse);
            EXPECT_EQ(table.currentRow(), 3);
        }
        std::vector<std::string> after = storedRows();
        before[3] = c.row;
        EXPECT_EQ(after, before);
    }
}

TEST(Correction, ANumberThatIsNoNumberLeavesTheRowAsItWas)
{
    LedgerFolder folder(true);
    std::vector<std::string> before = storedRows();
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    TableDataset& table = ledger.ledgerTable();
    table.open();
    EntryInput was = entryOfCurrentRow(table, '.');
    EntryInput now = was;
    now.name = "changed";
    now.quantity = "2x";
    // The name change on the first row, 香烟, is refused together with the bad quantity, so nothing
    // of the row is written.
    EXPECT_EQ(errorOf([&] { correctEntry(table, was, now, '.'); }), "'2x' is not a valid floating point value");
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.fieldAsString("名称"), "香烟");
    EXPECT_EQ(storedRows(), before);
}
