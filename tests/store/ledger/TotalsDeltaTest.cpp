// The ledger's totals followed change by change on a real file: after every kind of change
// made through the connection, the totals first counted plus the changes taken must equal a
// count made afresh; changes made elsewhere, a connection opened anew and a dropped table are
// told as unknown rather than guessed.
#include <gtest/gtest.h>

#include <cmath>

#include "store/ledger/FilteredTable.h"
#include "store/ledger/TotalsDelta.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

// Adds one taken change to the totals. Rows add as they come, so a deletion must arrive as a
// negative count for the sums to match a fresh count. Income and expense are rounded to whole
// cents: the 0.1 and 0.2 incomes sum to 0.30000000000000004, and llround(30.000000000000004) gives
// 30 cents rather than a float that never equals the count.
LedgerTotals plus(LedgerTotals totals, const TotalsChange& change)
{
    totals.rows += change.rows;
    totals.incomeCents += std::llround(change.income * 100);
    totals.expenseCents += std::llround(change.expense * 100);
    return totals;
}

// Each field is checked on its own and tagged with `what`, so a mismatch names the statement after
// which following and counting parted.
void expectSame(const LedgerTotals& followed, const LedgerTotals& counted, const std::string& what)
{
    EXPECT_EQ(followed.rows, counted.rows) << what;
    EXPECT_EQ(followed.incomeCents, counted.incomeCents) << what;
    EXPECT_EQ(followed.expenseCents, counted.expenseCents) << what;
}

TEST(TotalsDelta, EveryKindOfChangeThroughTheConnectionIsFollowedExactly)
{
    LedgerFolder folder;
    Connection db("db1.mdb", "pakvun");
    db.open();
    // These rows exist before the delta is made, so they appear only in the starting count and
    // never in a take.
    execSql(db.handle(), "INSERT INTO table1 (名称,小计,收支) VALUES ('a',10.25,0),('b',1000,-1),('c',3.3,0)");
    TotalsDelta delta(db);
    // The starting totals are counted after the delta exists, so every later change must reach
    // them through a take alone.
    LedgerTotals followed = ledgerTotals(db, {});
    // The statements cover one- and two-row inserts, a delete, an amount change, a flag flip, Null
    // and text amounts, and two columns changed at once. They also cover a rolled-back transaction
    // that must net to nothing, and emptying the table.
    const char* changes[] = {
        "INSERT INTO table1 (名称,小计,收支) VALUES ('d',6.6,0)",
        "INSERT INTO table1 (名称,小计,收支) VALUES ('e',0.1,-1),('f',0.2,-1)",
        "DELETE FROM table1 WHERE 名称 = 'a'",
        "UPDATE table1 SET 小计 = 7.7 WHERE 名称 = 'c'",
        "UPDATE table1 SET 收支 = -1 WHERE 名称 = 'd'",  // an expense becomes an income
        "INSERT INTO table1 (名称,小计,收支) VALUES ('g',NULL,0),('h',5,0),('i','12.5',0)",
        "UPDATE table1 SET 收支 = -1, 小计 = 小计 * 2 WHERE 名称 = 'h'",
        "BEGIN; INSERT INTO table1 (名称,小计,收支) VALUES ('j',99,0); ROLLBACK",
        "DELETE FROM table1 WHERE 收支 <> 0",
        "DELETE FROM table1",
    };
    for (const char* change : changes) {
        execSql(db.handle(), change);
        const std::optional<TotalsChange> taken = delta.take();
        // Without a change, the dereference below would be invalid, so the test stops here
        // instead.
        ASSERT_TRUE(taken) << change;
        followed = plus(followed, *taken);
        expectSame(followed, ledgerTotals(db, {}), change);
    }
    // Nothing changed after the last take, so a further take must report no change at all.
    EXPECT_TRUE(delta.take()->isNone()) << "a take starts again from none";
}

TEST(TotalsDelta, WhatCannotBeFollowedIsToldAsUnknownAndTheFileNeverHoldsTheTriggers)
{
    LedgerFolder folder;
    {
        Connection db("db1.mdb", "pakvun");
        db.open();
        TotalsDelta delta(db);
        // rawExec writes to the file by its name rather than through `db`, so this row never
        // reaches the delta.
        testutil::rawExec("db1.mdb", "INSERT INTO table1 (名称,小计,收支) VALUES ('x',1,0)");
        EXPECT_TRUE(delta.take()->isNone()) << "another program's change is not seen through this connection";
        // The transaction is left open, so midChange stays true until the COMMIT, after which the
        // one committed row is taken.
        execSql(db.handle(), "BEGIN; INSERT INTO table1 (名称,小计,收支) VALUES ('y',2,0)");
        EXPECT_TRUE(delta.midChange());
        execSql(db.handle(), "COMMIT");
        EXPECT_FALSE(delta.midChange());
        EXPECT_EQ(delta.take()->rows, 1);
        db.close();
        // Reopening gives a fresh handle, and take answers with an empty optional, meaning
        // unknown, instead of a count.
        db.open();
        EXPECT_FALSE(delta.take()) << "a handle opened anew has no triggers";
    }
    {
        Connection db("db1.mdb", "pakvun");
        db.open();
        TotalsDelta delta(db);
        // After the table is dropped, take again answers unknown.
        execSql(db.handle(), "DROP TABLE table1");
        EXPECT_FALSE(delta.take());
    }
    Connection db("db1.mdb", "pakvun");
    db.open();
    // A fresh connection finds no schema object named plumeth_totals*, so what the deltas
    // installed never stayed in the file.
    EXPECT_EQ(firstText(db.handle(), "SELECT count(*) FROM sqlite_master WHERE name GLOB 'plumeth_totals*'"), "0");
}

}  // namespace
