// The data source, the grid and the memo over real ledger files.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/Ledger.h"
#include "store/values/Errors.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/DataMemo.h"
#include "ui/Navigator.h"

namespace {

using store::DataSetState;

// A table dataset on the ledger file of a LedgerFolder, with a source.
struct Bench {
    // The members are built in declaration order, db first, so the dataset is given the address of
    // a connection that already exists; the dataset itself is left closed, so each test chooses
    // whether its controls are bound before or after open().
    explicit Bench(const char* table) : ds("DAOTable1", &db, table)
    {
        db.open();
        source.setDataSet(&ds);
    }
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    store::TableDataset ds;
    ui::DataSource source;
};

// The memo names a field, 备注, that the test expects form2 not to have, so open() is expected to
// throw out of the memo's handler before the grid's runs.
TEST(DataSource, MissingMemoFieldStopsTheOpenNoticeBeforeTheGrid)
{
    LedgerFolder folder(0);
    {
        store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
        db.open();
        // Two rows go in first, so a grid that had heard the open notice would show rows; the
        // later row count of 0 shows that it did not.
        store::execSql(db.handle(), "INSERT INTO form2 VALUES ('大米','公斤'),('猪肉','斤')");
    }
    Bench bench("form2");
    ui::DataGrid grid;
    ui::DataMemo memo;
    memo.setObjectName("DBMemo1");
    memo.setDataField(QString::fromUtf8("备注"));
    grid.setDataSource(&bench.source);  // bound first, so it hears last
    memo.setDataSource(&bench.source);
    // The error text is expected to begin with the memo's objectName, set above, so the name must
    // be set before binding for this message to match.
    try {
        bench.ds.open();
        FAIL() << "the open notice should fail";
    } catch (const store::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "DBMemo1: Field '备注' not found");
    }
    // The dataset stays open even though a listener threw; only the controls miss the notice.
    EXPECT_TRUE(bench.ds.isActive());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_TRUE(memo.isReadOnly());
    bench.ds.next();  // later notices do not bring the rows to the grid
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

// Controls bound after open() and last() must take the dataset's present state at once, with no
// further notice from it.
TEST(DataSource, ControlsBoundToAnOpenDatasetShowItAtOnce)
{
    LedgerFolder folder(3);
    Bench bench("table1");
    bench.ds.open();
    bench.ds.last();
    ui::DataGrid grid;
    ui::Navigator navigator;
    grid.setDataSource(&bench.source);
    navigator.setDataSource(&bench.source);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->columnCount(), 8);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("名称"));
    // last() on the three rows of LedgerFolder(3) makes row 2 current, so the grid's cursor is on
    // its third row and the navigator's Next button is off.
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_FALSE(navigator.button(ui::Navigator::Next)->isEnabled());
    bench.source.setDataSet(nullptr);  // unlinking empties the controls
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(navigator.button(ui::Navigator::First)->isEnabled());
}

// Whichever of a dataset and its data source goes first, nothing is read after it is freed.
TEST(DataSource, ADatasetDestroyedFirstLeavesItsSourceAndControlsEmpty)
{
    LedgerFolder folder(2);
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    // The dataset is held by a unique_ptr so that it can be freed while its source and controls
    // still live.
    auto ds = std::make_unique<store::TableDataset>("DAOTable1", &db, "table1");
    ui::DataSource source;
    ui::DataGrid grid;
    ui::Navigator navigator;
    grid.setDataSource(&source);
    navigator.setDataSource(&source);
    source.setDataSet(ds.get());
    ds->open();
    ASSERT_EQ(grid.model()->rowCount(), 2);
    // Freeing the dataset here is expected to clear the source's pointer and empty every bound
    // control, so none of them reads freed memory later.
    ds.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(navigator.button(ui::Navigator::First)->isEnabled());
    source.setDataSet(nullptr);  // and the source still works
}

// One row comes from the folder and one is inserted with a remark; the grid is expected to show
// the two markers differing only in case.
TEST(Grid, MemoColumnShowsItsMarker)
{
    LedgerFolder folder(1);
    {
        store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
        db.open();
        store::execSql(db.handle(), "INSERT INTO table1 (名称,收支,备注) VALUES ('x',0,'长备注')");
    }
    Bench bench("table1");
    ui::DataGrid grid;
    grid.setDataSource(&bench.source);
    bench.ds.open();
    grid.show();  // the view reads the rows it shows
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The model fills only as the shown view asks for rows, so the test waits up to two seconds
    // for both rows to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.model()->rowCount() == 2; }, 2000));
    int memoColumn = bench.ds.findField("备注");
    auto cell = [&](int row) { return grid.model()->index(row, memoColumn).data().toString(); };
    EXPECT_EQ(cell(0), "(Memo)");
    EXPECT_EQ(cell(1), "(MEMO)");
}

// A keystroke in the bound memo puts the dataset into Edit with the typed text in the field;
// moving to another row posts it.
TEST(Memo, TypingEditsTheCurrentRowAndTheNextMovePostsIt)
{
    LedgerFolder folder(2);
    Bench bench("table1");
    ui::DataMemo memo;
    memo.setObjectName("DBMemo1");
    memo.setDataField(QString::fromUtf8("备注"));
    memo.setDataSource(&bench.source);
    bench.ds.open();
    memo.show();
    EXPECT_FALSE(memo.isReadOnly());
    QTest::keyClicks(&memo, "ok");
    EXPECT_EQ(bench.ds.state(), DataSetState::Edit);
    EXPECT_EQ(bench.ds.fieldAsString("备注"), "ok");
    // next() posts the pending edit before it moves, which returns the state to Browse.
    bench.ds.next();
    EXPECT_EQ(bench.ds.state(), DataSetState::Browse);
    EXPECT_TRUE(memo.toPlainText().isEmpty()) << "shows the second row's empty remark";
    bench.ds.first();
    EXPECT_EQ(memo.toPlainText(), "ok");

    // A second connection and dataset read the file itself, so the check does not rest on the
    // first dataset's buffer.
    store::Connection other{store::kDefaultLedgerFile, store::kDefaultPassword};  // it is in the file
    other.open();
    store::TableDataset check{"DAOTable1", &other, "table1"};
    check.open();
    EXPECT_EQ(check.fieldAsString("备注"), "ok");
}

// Escape goes to the grid, not to the memo, yet it must cancel the edit the memo began and bring
// the memo back to the stored, empty remark.
TEST(Memo, EscapeInTheGridDiscardsTheMemoEdit)
{
    LedgerFolder folder(2);
    Bench bench("table1");
    ui::DataGrid grid;
    ui::DataMemo memo;
    memo.setDataField(QString::fromUtf8("备注"));
    grid.setDataSource(&bench.source);
    memo.setDataSource(&bench.source);
    bench.ds.open();
    memo.show();
    QTest::keyClicks(&memo, "x");
    ASSERT_EQ(bench.ds.state(), DataSetState::Edit);
    EXPECT_EQ(grid.gridModel()->markAt(0), ui::GridModel::Mark::Edit);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(bench.ds.state(), DataSetState::Browse);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST(Memo, ReadOnlyMemoTakesNoTyping)
{
    LedgerFolder folder(1);
    Bench bench("table1");
    ui::DataMemo memo;
    memo.setDataField(QString::fromUtf8("备注"));
    // The control is made read-only before binding, so typing must neither start an edit nor
    // change the text.
    memo.setDataReadOnly(true);
    memo.setDataSource(&bench.source);
    bench.ds.open();
    memo.show();
    QTest::keyClicks(&memo, "x");
    EXPECT_EQ(bench.ds.state(), DataSetState::Browse);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

}  // namespace

namespace {

// A query dataset on the ledger file of a LedgerFolder, with a source.
struct QueryBench {
    // The SQL is set before the query is linked to the source; each test opens the query itself
    // after binding its controls.
    explicit QueryBench(const char* sql)
    {
        db.open();
        query.sql = {sql};
        source.setDataSet(&query);
    }
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    store::QueryDataset query{"DAOQuery1", &db};
    ui::DataSource source;
};

// With 1000 rows and a 400 x 300 grid, only the rows needed to fill the view may be read until a
// key moves to the end.
TEST(Grid, ReadsOnlyTheRowsItShowsUntilTheDatasetMoves)
{
    LedgerFolder folder(1000);
    QueryBench bench("select * from table1");
    ui::DataGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&bench.source);
    bench.query.open();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The short wait lets the view's row requests run before the counts are checked.
    QTest::qWait(50);
    EXPECT_FALSE(bench.query.allRowsKnown());
    EXPECT_GE(grid.model()->rowCount(), grid.visibleRowCount());
    // At most one fetch page plus one row may be in the model while the query still has rows left
    // unread.
    EXPECT_LE(grid.model()->rowCount(), ui::GridModel::kFetchPage + 1);
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.model()->rowCount(), 1000);
    EXPECT_EQ(grid.currentIndex().row(), 999);
}

struct CtrlDeleteCase {
    const char* name;
    const char* sql;
    bool readOnlyGrid;
    bool asks;
};

// Ctrl+Delete must raise the confirmation only when the grid is editable and the result can be
// changed; otherwise neither key press brings up a box.
TEST(Grid, CtrlDeleteAsksOnlyInAnEditableGridOverAnUpdatableResult)
{
    const CtrlDeleteCase cases[] = {
        {"updatable result", "select * from table1", false, true},
        {"read-only grid", "select * from table1", true, false},
        {"total is not updatable", "select 名称, sum(小计) from table1 group by 名称", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder(3);
        QueryBench bench(c.sql);
        ui::DataGrid grid;
        grid.setReadOnly(c.readOnlyGrid);
        grid.setDataSource(&bench.source);
        bench.query.open();
        // Answers are taken in queue order: Cancel for the first box, OK for the second; when no
        // box appears, both stay queued and seen() stays empty.
        DialogRecorder boxes;
        boxes.press("Cancel");
        boxes.press("OK");
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);  // Cancel keeps it
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);  // OK deletes
        ASSERT_EQ(boxes.seen().size(), c.asks ? 2u : 0u);
        if (c.asks) {
            EXPECT_EQ(boxes.seen()[0].text, "Delete record?");
            // After the confirmed delete of the first row, the row named r1 is expected to be
            // current.
            EXPECT_EQ(bench.query.fieldAsString("名称"), "r1");
        }
    }
}

// A grouped result cannot be modified, so the memo bound to its aliased column must show r0, stay
// read-only, and leave the query in Browse when typed into.
TEST(Memo, ReadOnlyOverAResultThatCannotBeModified)
{
    LedgerFolder folder(2);
    QueryBench bench("select 名称 as 备注 from table1 group by 名称");
    ui::DataMemo memo;
    memo.setDataField(QString::fromUtf8("备注"));
    memo.setDataSource(&bench.source);
    bench.query.open();
    memo.show();
    EXPECT_EQ(memo.toPlainText(), "r0");
    EXPECT_TRUE(memo.isReadOnly());
    QTest::keyClicks(&memo, "x");
    EXPECT_EQ(bench.query.state(), DataSetState::Browse);
    EXPECT_EQ(memo.toPlainText(), "r0");
}

}  // namespace
