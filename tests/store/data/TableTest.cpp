/*
 * Tests TableDataset over a table in a fresh ledger folder: how moves set the current row and the
 * BOF/EOF flags, how append, post, cancel and remove change both the dataset and the file, how
 * field values are converted, which messages misuse gives, whether the keyset kept in the file
 * agrees with the rows, and how a post behaves while another program holds a lock. Each test
 * builds its rows with raw statements first and only then opens the dataset, because OpenLedger
 * opens its table in its constructor. Position and its two operators turn a dataset's row and
 * flags into one value that EXPECT_EQ can compare and print.
 */
#include <gtest/gtest.h>

#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/Ledger.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;

namespace {

// The ledger dataset of the main window over a folder's db1.mdb.
struct OpenLedger {
    // The connection is declared before the dataset, so it is built first and the dataset's
    // pointer to it is valid from construction on.
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    TableDataset table;
    // The table is opened at once, so rows added after an OpenLedger exists are not guaranteed to
    // be in its result; tests that need rows call addRows first.
    explicit OpenLedger(const char* tableName = "table1") : table("DAOTable1", &db, tableName) { table.open(); }
};

// Row i gets the name "item<i>" and subtotal i, all in one batch run straight against the file,
// bypassing any dataset.
void addRows(int n)
{
    std::string sql;
    for (int i = 1; i <= n; ++i)
        sql += "INSERT INTO table1 (名称, 小计) VALUES ('item" + std::to_string(i) + "', " + std::to_string(i) + ");";
    testutil::rawExec("db1.mdb", sql);
}

struct Position {
    long long row;
    bool bof, eof;
};

// An empty dataset reports row -1 with both flags set, which is the Position the "empty" case
// below expects after every move.
Position at(const Dataset& ds) { return {ds.currentRow(), ds.bof(), ds.eof()}; }

bool operator==(const Position& a, const Position& b) { return a.row == b.row && a.bof == b.bof && a.eof == b.eof; }

std::ostream& operator<<(std::ostream& o, const Position& p)
{
    return o << "{row " << p.row << (p.bof ? " BOF" : "") << (p.eof ? " EOF" : "") << "}";
}

}  // namespace

TEST(Table, MovesSetTheFlagsAsTheNavigatorExpects)
{
    struct Step {
        const char* op;
        Position after;
    };
    struct Case {
        const char* name;
        int rows;
        std::vector<Step> steps;
    };
    // The expected flags follow one rule: a move that would leave the rows sets BOF or EOF and
    // keeps the row where it is, so a prior on row 0 sets BOF and a next on the last row sets EOF.
    // Opening stands on row 0 with BOF set, and last sets EOF at once, so with one row the same
    // row 0 carries BOF after first or prior and EOF after last or next.
    const Case cases[] = {
        {"empty",
         0,
         {{"open", {-1, true, true}},
          {"last", {-1, true, true}},
          {"next", {-1, true, true}},
          {"prior", {-1, true, true}},
          {"first", {-1, true, true}}}},
        {"one row",
         1,
         {{"open", {0, true, false}},
          {"last", {0, false, true}},
          {"prior", {0, true, false}},
          {"next", {0, false, true}},
          {"next", {0, false, true}},
          {"first", {0, true, false}}}},
        {"three rows",
         3,
         {{"last", {2, false, true}},
          {"prior", {1, false, false}},
          {"prior", {0, false, false}},
          {"prior", {0, true, false}},
          {"prior", {0, true, false}},
          {"next", {1, false, false}},
          {"next", {2, false, false}},
          {"next", {2, false, true}}}},
    };
    for (const auto& c : cases) {
        LedgerFolder folder;
        addRows(c.rows);
        OpenLedger l;
        for (const auto& s : c.steps) {
            // Ops are compared as text, and each if is checked on its own, so an op name matching
            // none of them leaves the table where it was.
            std::string op = s.op;
            if (op == "last")
                l.table.last();
            if (op == "first")
                l.table.first();
            if (op == "next")
                l.table.next();
            if (op == "prior")
                l.table.prior();
            EXPECT_EQ(at(l.table), s.after) << c.name << " after " << op;
        }
    }
}

TEST(Table, ReadingLoopVisitsEveryRowOnceAndEndsOnTheLastRow)
{
    LedgerFolder folder;
    addRows(3);
    OpenLedger l;
    std::vector<std::string> names;
    // The loop ends because next on the last row sets EOF without moving, which is why the dataset
    // is left on row 2 and not past it.
    for (l.table.first(); !l.table.eof(); l.table.next())
        names.push_back(l.table.fieldAsString("名称"));
    EXPECT_EQ(names, (std::vector<std::string>{"item1", "item2", "item3"}));
    EXPECT_EQ(at(l.table), (Position{2, false, true}));
}

TEST(Table, AppendAndPostStoresTheSetColumnsAndLeavesTheRestToTheFile)
{
    LedgerFolder folder;
    addRows(1);
    OpenLedger l;
    l.table.append();
    EXPECT_EQ(l.table.state(), DataSetState::Insert);
    // A new row is placed after the existing row 0, so it stands on row 1, with EOF set as on a
    // last row.
    EXPECT_EQ(at(l.table), (Position{1, false, true}));
    EXPECT_TRUE(isNull(l.table.fieldByName("名称")));
    l.table.setField("名称", std::string(60, 'x'));  // cut to the column's 50
    l.table.setField("单位", std::string(""));       // empty text is stored as Null
    l.table.setField("小计", 6.5);
    l.table.setField("收支", true);
    l.table.setField("备注", std::string("line 1\r\nline 2"));
    EXPECT_TRUE(l.table.isModified());
    l.table.post();
    EXPECT_EQ(l.table.state(), DataSetState::Browse);
    EXPECT_FALSE(l.table.isModified());
    EXPECT_EQ(l.table.currentRow(), 1);

    // A second dataset on its own connection sees only what post wrote to the file, so each check
    // below proves a stored value.
    OpenLedger again;
    again.table.last();
    EXPECT_EQ(again.table.fieldAsString("名称"), std::string(50, 'x'));
    EXPECT_TRUE(isNull(again.table.fieldByName("单位")));
    // A Null field has no text form; fieldAsString throws rather than returning an empty string.
    EXPECT_EQ(errorOf([&] { again.table.fieldAsString("单位"); }), "Invalid variant type conversion");
    EXPECT_EQ(std::get<double>(again.table.fieldByName("小计")), 6.5);
    EXPECT_EQ(std::get<bool>(again.table.fieldByName("收支")), true);
    EXPECT_EQ(again.table.fieldAsString("备注"), "line 1\r\nline 2");
    EXPECT_FALSE(isNull(again.table.fieldByName("日期"))) << "an unset date takes the file's default";
}

TEST(Table, DateTextSetsTheDateAtMidnightAndOtherTextIsRefused)
{
    LedgerFolder folder;
    OpenLedger l;
    l.table.append();
    // Date-only text is accepted and becomes that day at midnight; text that does not parse is
    // refused with the field's name and leaves the earlier value in place.
    l.table.setField("日期", std::string("2008-7-1"));
    EXPECT_EQ(std::get<DateTime>(l.table.fieldByName("日期")), (DateTime{2008, 7, 1}));
    EXPECT_EQ(errorOf([&] { l.table.setField("日期", std::string("tomorrow")); }), "Invalid value for field '日期'");
    EXPECT_EQ(std::get<DateTime>(l.table.fieldByName("日期")), (DateTime{2008, 7, 1})) << "kept its value";
}

TEST(Table, AppendPostsAPendingRowWithChangesAndDropsOneWithout)
{
    LedgerFolder folder;
    OpenLedger l;
    l.table.append();
    l.table.setField("名称", std::string("first"));
    // Append first posts a pending row that has changes, then starts a new one; a pending row with
    // nothing set is dropped instead of stored, so after the final cancel only one row exists.
    l.table.append();  // posts "first"
    l.table.append();  // nothing set: the pending row is discarded
    l.table.cancel();
    EXPECT_EQ(l.table.knownRowCount(), 1);
    EXPECT_EQ(l.table.fieldAsString("名称"), "first");
}

TEST(Table, MisuseGivesTheDocumentedMessages)
{
    LedgerFolder folder;
    addRows(1);
    OpenLedger l;
    // Messages raised by the dataset itself carry its name as a prefix, as fieldByName and post
    // show, while the one from setField outside edit or insert mode has none.
    EXPECT_EQ(errorOf([&] { l.table.fieldByName("nope"); }), "DAOTable1: Field 'nope' not found");
    EXPECT_EQ(errorOf([&] { l.table.setField("名称", std::string("x")); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(errorOf([&] { l.table.post(); }), "DAOTable1: Dataset not in edit or insert mode");

    TableDataset orphan("DAOTable9", nullptr, "table1");
    EXPECT_EQ(errorOf([&] { orphan.open(); }), "Cannot perform this operation without Database property");
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    TableDataset missing{"DAOTable2", &db, "nosuch"};
    // An engine error is passed through with its own text, and the failed open leaves the dataset
    // inactive.
    EXPECT_EQ(errorOf([&] { missing.open(); }), "no such table: nosuch");
    EXPECT_FALSE(missing.isActive());
}

TEST(Table, FieldNamesIgnoreLetterCase)
{
    LedgerFolder folder;
    testutil::rawExec("db1.mdb", "CREATE TABLE t (Name TEXT(5)); INSERT INTO t VALUES ('abc');");
    OpenLedger l("t");
    EXPECT_EQ(l.table.fieldAsString("NAME"), "abc");
}

TEST(Table, RefusedPostKeepsEverythingAndTheNextMoveTriesAgain)
{
    LedgerFolder folder;
    // The new row breaks both rules: 名称 stays unset against NOT NULL and 小计 is set to -1 against
    // the CHECK; the engine reports the NOT NULL one first.
    testutil::rawExec("db1.mdb", "CREATE TABLE strict (名称 TEXT(50) NOT NULL, 小计 DOUBLE CHECK (小计 >= 0));"
                                 "INSERT INTO strict VALUES ('a', 1);");
    OpenLedger l("strict");
    l.table.append();
    l.table.setField("小计", -1.0);
    std::string msg = errorOf([&] { l.table.post(); });
    EXPECT_NE(msg.find("NOT NULL"), std::string::npos) << msg;
    EXPECT_EQ(l.table.state(), DataSetState::Insert);
    EXPECT_TRUE(l.table.isModified());
    EXPECT_EQ(std::get<double>(l.table.fieldByName("小计")), -1.0);

    // Because the row is still modified, a move first tries to post it again, and that post throws
    // the engine's error before any move happens.
    EXPECT_THROW(l.table.first(), EngineError) << "a move posts the modified row again";
    l.table.setField("名称", std::string("b"));
    // With 名称 now set, only the CHECK on 小计 is still broken, so the post that append tries first
    // fails on it.
    EXPECT_NE(errorOf([&] { l.table.append(); }).find("CHECK"), std::string::npos);
    l.table.setField("小计", 2.0);
    // With both rules met the post succeeds, the row joins the table and the state returns to
    // Browse.
    l.table.prior();  // posts, then moves
    EXPECT_EQ(l.table.state(), DataSetState::Browse);
    EXPECT_EQ(l.table.knownRowCount(), 2);
}

TEST(Table, CancelAndDeleteOfAPendingRowDiscardItAndStandOnTheLastRow)
{
    for (bool viaDelete : {false, true}) {
        LedgerFolder folder;
        addRows(2);
        OpenLedger l;
        l.table.first();
        // Although first was called, dropping the pending row leaves the dataset on the last
        // stored row, row 1 holding item2.
        l.table.append();
        l.table.setField("名称", std::string("pending"));
        viaDelete ? l.table.remove() : l.table.cancel();
        EXPECT_EQ(l.table.state(), DataSetState::Browse);
        EXPECT_EQ(l.table.currentRow(), 1);
        EXPECT_EQ(l.table.fieldAsString("名称"), "item2");
        EXPECT_EQ(l.table.knownRowCount(), 2);
    }
}

TEST(Table, DeleteMakesTheFollowingRowCurrentAndEmptiesCleanly)
{
    LedgerFolder folder;
    addRows(3);
    OpenLedger l;
    l.table.first();
    // Removing row 0 makes the row that followed current at the same index; removing the last row
    // makes the new last row current instead. Three removes on three rows leave the empty
    // position.
    l.table.remove();
    EXPECT_EQ(l.table.fieldAsString("名称"), "item2");
    EXPECT_EQ(at(l.table), (Position{0, false, false}));
    l.table.last();
    l.table.remove();  // the last row: the new last row becomes current
    EXPECT_EQ(l.table.fieldAsString("名称"), "item2");
    EXPECT_EQ(at(l.table), (Position{0, false, false}));
    l.table.remove();
    EXPECT_EQ(at(l.table), (Position{-1, true, true}));
    EXPECT_EQ(errorOf([&] { l.table.remove(); }), "DAOTable1: Cannot perform this operation on an empty dataset");

    OpenLedger again;
    EXPECT_TRUE(again.table.isEmpty()) << "deletes reach the file at once";
}

TEST(Table, ClosingDiscardsAPendingRowAndTheConnectionClosesNewestFirst)
{
    LedgerFolder folder;
    OpenLedger l;
    // A second dataset shares the connection, so closing the connection below must close both, and
    // the row still pending in table must be dropped, not posted.
    TableDataset lookup{"DAOTable1", &l.db, "form2"};
    lookup.open();
    l.table.append();
    l.table.setField("名称", std::string("never stored"));
    l.db.close();
    EXPECT_FALSE(l.table.isActive());
    EXPECT_FALSE(lookup.isActive());
    EXPECT_FALSE(l.db.isOpen());
    OpenLedger again;
    EXPECT_TRUE(again.table.isEmpty());
}

namespace {

// Reads through TableDataset, so the order is the one the kept keyset gives.
std::vector<std::string> tableNames()
{
    OpenLedger l;
    std::vector<std::string> names;
    for (l.table.first(); !l.table.eof(); l.table.next())
        names.push_back(l.table.fieldAsString("名称"));
    return names;
}

// The same rows read without the file's kept keyset.
std::vector<std::string> scannedNames()
{
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    QueryDataset q{"DAOQuery1", &db};
    // Ordering by 名称 makes this query read the rows themselves; comparing it with the sorted
    // keyset names checks that both hold the same rows.
    q.sql = {"select 名称 from table1 order by 名称"};  // reads the rows, not the kept keyset
    q.open();
    std::vector<std::string> names;
    for (q.first(); !q.eof(); q.next())
        names.push_back(q.fieldAsString("名称"));
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(Table, TheKeysetTheFileKeepsAgreesWithTheRowsAfterChangesFromAnyProgram)
{
    LedgerFolder folder;
    addRows(20);
    // 20 rows minus rowids 1, 3, 4, 10 and 20 leaves 15. Below, one row is removed and "mine"
    // appended (still 15), then "theirs" is added and item2 deleted (still 15). item12 moves to
    // rowid 1000, so it comes last, and item13 takes the freed rowid 3, which is now the smallest,
    // so it comes first.
    testutil::rawExec("db1.mdb", "DELETE FROM table1 WHERE rowid IN (1, 3, 4, 10, 20)");
    {
        OpenLedger l;
        l.table.moveTo(5);
        l.table.remove();
        l.table.append();
        l.table.setField("名称", std::string("mine"));
        l.table.post();
    }
    testutil::rawExec(
        "db1.mdb",
        "INSERT INTO table1 (名称) VALUES ('theirs'); DELETE FROM table1 WHERE 名称='item2';"
        "UPDATE table1 SET rowid = 1000 WHERE 名称='item12'; UPDATE table1 SET rowid = 3 WHERE 名称='item13'");
    std::vector<std::string> names = tableNames();
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(names.back(), "item12") << "a row given a new rowid moves with it";
    EXPECT_EQ(names.front(), "item13");
    EXPECT_EQ(sorted(names), scannedNames());

    Connection db{kDefaultLedgerFile, kDefaultPassword};
    QueryDataset runs{"DAOQuery1", &db};
    // table1_keyset holds runs as a first rowid and a count; over the 15 rows this sums the counts
    // to 15 and spans rowids 3 to 1000, matching the rowids traced above.
    runs.sql = {"select sum(count) as n, min(first) as lo, max(first + count - 1) as hi from table1_keyset"};
    runs.open();
    EXPECT_EQ(runs.displayText(0, 0) + " " + runs.displayText(0, 1) + " " + runs.displayText(0, 2), "15 3 1000")
        << "the kept runs themselves, not the fallback scan, hold every row";
}

TEST(Table, AKeysetThatNoLongerAgreesIsNotTrusted)
{
    LedgerFolder folder;
    addRows(3);
    // With the insert trigger gone, the raw insert of 'late' is not recorded in the kept runs, yet
    // the dataset still lists it after the three earlier rows, so a keyset that disagrees with the
    // table is not used as it stands.
    testutil::rawExec("db1.mdb", "DROP TRIGGER table1_keyset_insert; INSERT INTO table1 (名称) VALUES ('late');");
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"item1", "item2", "item3", "late"}));
}

TEST(Table, APostWaitsForAnotherProgramsLockThenFailsKeepingTheRow)
{
    LedgerFolder folder;
    OpenLedger l;
    sqlite3* other = nullptr;
    // A second, raw connection with the same cipher settings takes the write lock with BEGIN
    // IMMEDIATE and keeps it until the COMMIT below.
    sqlite3_open_v2("db1.mdb", &other, SQLITE_OPEN_READWRITE, nullptr);
    applyCipherSettings(other, "pakvun");
    execSql(other, "BEGIN IMMEDIATE");
    l.table.append();
    l.table.setField("名称", std::string("waiting"));
    std::string msg = errorOf([&] { l.table.post(); });
    // The message is checked as a prefix only, so text after it is free; the row must stay pending
    // in Insert state so that the same post can succeed once the lock is gone.
    EXPECT_EQ(msg.rfind("The ledger file is locked by another program", 0), 0u) << msg;
    EXPECT_EQ(l.table.state(), DataSetState::Insert);
    execSql(other, "COMMIT");
    sqlite3_close(other);
    l.table.post();  // the same row, now that the file is free
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"waiting"}));
}
