// The data grid over ledgers too long to lay out row by row: the model and the row layout
// stay a window of rows while the scroll bar, the keys, the clicks and the indicator work in
// the dataset's rows; and cells that clip their text instead of shortening it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <set>
#include <string>

#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/Ledger.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"

namespace {

using store::DataSetState;
using Mark = ui::GridModel::Mark;

constexpr long long kRows = 100000;

// A ledger of kRows rows named r0, r1, ..., made by the engine in one statement.
void addManyRows()
{
    LedgerFolder::exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(kRows - 1) +
                       ") INSERT INTO table1 (名称,单位,单价,数量,小计,收支) SELECT 'r' || i, '个', 1, i, i, 0 FROM n");
}

// A shown grid of 600 x 400 over `dataset` on db1.mdb of the current folder.
struct ShownGrid {
    explicit ShownGrid(store::Dataset& dataset)
    {
        source.setDataSet(&dataset);
        grid.resize(600, 400);
        grid.setDataSource(&source);
        dataset.open();
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    ui::GridModel& model() { return *grid.gridModel(); }
    // The first column's text in the row at the top of the viewport, and in the current row.
    QString topName() { return grid.indexAt(QPoint(2, 2)).data().toString(); }
    QString currentName() { return grid.currentIndex().siblingAtColumn(0).data().toString(); }
    long long currentDatasetRow() { return model().datasetRow(grid.currentIndex().row()); }
    // What keeps a row of the view: model rows and the vertical header's sections.
    void expectWindowed()
    {
        EXPECT_LE(grid.model()->rowCount(), ui::GridModel::kWindowRows);
        EXPECT_LE(grid.verticalHeader()->count(), ui::GridModel::kWindowRows);
    }

    ui::DataSource source;
    ui::DataGrid grid;
};

class LongLedger : public ::testing::Test {
protected:
    void SetUp() override
    {
        addManyRows();
        shownGrid = std::make_unique<ShownGrid>(table);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&shown().grid, Qt::Key(k), mods); }
    ShownGrid& shown() { return *shownGrid; }

    LedgerFolder folder{0};
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    store::TableDataset table{"DAOTable1", &db, "table1"};
    std::unique_ptr<ShownGrid> shownGrid;
};

TEST_F(LongLedger, TheViewHoldsAWindowOfRowsAndTheScrollBarCountsTheLedger)
{
    ShownGrid& shown = this->shown();
    ui::DataGrid& grid = shown.grid;
    table.last();
    shown.expectWindowed();
    int page = grid.visibleRowCount();
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), kRows - page);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->pageStep(), page);
    EXPECT_EQ(shown.currentName(), "r99999");
    EXPECT_EQ(shown.currentDatasetRow(), kRows - 1);
    EXPECT_EQ(shown.topName().toStdString(), "r" + std::to_string(kRows - page));

    // Dragged to the start and back, as a user does: each value shows the rows from it on,
    // and the current row keeps its arrow wherever it is shown.
    for (int value : {0, 1, 54321, bar->maximum() - 1, bar->maximum()}) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        EXPECT_EQ(grid.topRow(), value);
        EXPECT_EQ(shown.topName().toStdString(), "r" + std::to_string(value));
        shown.expectWindowed();
        EXPECT_EQ(table.currentRow(), kRows - 1) << "scrolling does not move the ledger";
        int arrowRow = shown.model().modelRow(kRows - 1);
        if (arrowRow >= 0) {
            EXPECT_EQ(shown.model().markAt(arrowRow), Mark::Current);
        }
    }
    bar->setValue(0);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&grid, &focusIn);
    EXPECT_FALSE(grid.currentIndex().isValid()) << "no cell cursor on a row that is not current";
    key(Qt::Key_Up);  // a key moves from the current row and brings it back into view
    EXPECT_EQ(table.currentRow(), kRows - 2);
    EXPECT_EQ(shown.currentName(), "r99998");
    EXPECT_EQ(grid.topRow(), kRows - 1 - page) << "at the bottom, in full view";
}

struct FarMove {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    long long to;  // -1: the start + the page; -2: the topmost visible row; -3: the bottommost
};

TEST_F(LongLedger, KeysMoveThroughTheWholeLedger)
{
    ShownGrid& shown = this->shown();
    ui::DataGrid& grid = shown.grid;
    const long long start = 60000;
    const FarMove moves[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, 0},
        {"End", Qt::Key_End, Qt::NoModifier, kRows - 1},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, kRows - 1},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, -1},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, -4},
        {"Down", Qt::Key_Down, Qt::NoModifier, start + 1},
        {"Up", Qt::Key_Up, Qt::NoModifier, start - 1},
        {"Ctrl+Up: topmost visible", Qt::Key_Up, Qt::ControlModifier, -2},
        {"Ctrl+Page Down: bottommost visible", Qt::Key_PageDown, Qt::ControlModifier, -3},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        table.first();
        table.moveBy(start);
        grid.verticalScrollBar()->setValue(start - 5);  // the current row is the sixth shown
        long long top = grid.topRow();
        ASSERT_EQ(top, start - 5);
        key(m.key, m.mods);
        long long page = grid.visibleRowCount();
        long long expected = m.to == -1   ? start + page
                             : m.to == -4 ? start - page
                             : m.to == -2 ? top
                             : m.to == -3 ? top + page - 1
                                          : m.to;
        EXPECT_EQ(table.currentRow(), expected);
        EXPECT_EQ(shown.currentDatasetRow(), expected);
        EXPECT_EQ(shown.currentName().toStdString(), "r" + std::to_string(expected));
        EXPECT_GE(expected, grid.topRow());
        EXPECT_LT(expected, grid.topRow() + page) << "the current row is in full view";
        shown.expectWindowed();
    }
}

TEST_F(LongLedger, ClickAndPendingRowAtTheEndOfALongLedger)
{
    ShownGrid& shown = this->shown();
    ui::DataGrid& grid = shown.grid;
    grid.verticalScrollBar()->setValue(70000);
    QModelIndex third = grid.indexAt(QPoint(2, 2 + 2 * grid.rowHeight()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(third).center());
    EXPECT_EQ(table.currentRow(), 70002);
    EXPECT_EQ(shown.currentName(), "r70002");

    table.append();  // the pending row sits under the last row, with the insert mark
    shown.expectWindowed();
    int pending = shown.model().currentRow();
    ASSERT_GE(pending, 0);
    EXPECT_EQ(shown.model().datasetRow(pending), kRows);
    EXPECT_EQ(shown.model().markAt(pending), Mark::Insert);
    EXPECT_EQ(shown.model().markAt(pending - 1), Mark::None);
    EXPECT_EQ(grid.topRow(), kRows + 1 - grid.visibleRowCount());
    key(Qt::Key_Escape);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(shown.currentName(), "r99999");
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), kRows - grid.visibleRowCount());
}

TEST(LongResult, AResultReadAsItIsScrolledIsReadAPageAtATime)
{
    LedgerFolder folder(0);
    addManyRows();
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    db.open();
    store::QueryDataset query{"DAOQuery1", &db};
    query.sql = {"select 名称 from table1 union all select 名称 from table1"};  // read-only
    ShownGrid shown(query);
    QScrollBar* bar = shown.grid.verticalScrollBar();
    long long known = query.knownRowCount();
    EXPECT_LE(known, ui::GridModel::kFetchPage) << "only what is shown is read";
    for (int drag = 0; drag < 20; ++drag)
        bar->setValue(bar->maximum());  // each drag to the end reads a page more, as the bar grows
    EXPECT_GT(query.knownRowCount(), known + 10 * ui::GridModel::kFetchPage);
    EXPECT_FALSE(query.allRowsKnown());
    EXPECT_EQ(bar->maximum(), query.knownRowCount() - shown.grid.visibleRowCount());
    EXPECT_EQ(bar->value(), shown.grid.topRow());
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(shown.topName().toStdString(), query.displayText(shown.grid.topRow(), 0));
    shown.expectWindowed();
    QTest::keyClick(&shown.grid, Qt::Key_End);
    EXPECT_EQ(query.knownRowCount(), 2 * kRows);
    EXPECT_EQ(shown.currentDatasetRow(), 2 * kRows - 1);
    EXPECT_EQ(shown.currentName().toStdString(), query.displayText(2 * kRows - 1, 0));
    shown.expectWindowed();
}

// The colours in a strip `width` pixels wide along the left or right edge of a cell.
std::set<QRgb> edgeColours(ui::DataGrid& grid, const QModelIndex& cell, bool right, int width)
{
    QImage image = grid.viewport()->grab().toImage();
    QRect r = grid.visualRect(cell).adjusted(0, 2, 0, -2);
    std::set<QRgb> colours;
    for (int x = right ? r.right() - width + 1 : r.left(); x <= (right ? r.right() : r.left() + width - 1); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            colours.insert(image.pixel(x, y));
    return colours;
}

struct EdgeCase {
    const char* name;
    const char* field;
    bool rightEdge;  // the edge looked at
    bool runsToEdge;
};

// A text too long for its cell is clipped at the edge; a number is rounded to fit instead
// (NumberCellTest), so it stays clear of the cell's left edge, where its head would be cut.
TEST(Grid, ACellTooNarrowClipsItsTextButNotItsNumber)
{
    LedgerFolder folder(0);
    // The second row, so that neither the highlight nor the focus frame of the current row
    // is in the strips looked at.
    LedgerFolder::exec("INSERT INTO table1 (名称,小计,收支) VALUES ('current',1,0),"
                       "('WWWWWWWWWWWWWWWWWWWW',17.6000003814697,0)");
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    db.open();
    store::TableDataset table{"DAOTable1", &db, "table1"};
    ShownGrid shown(table);
    const EdgeCase cases[] = {{"long number", "小计", false, false}, {"long text", "名称", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int column = table.findField(c.field);
        shown.grid.setColumnWidth(column, 50);
        QModelIndex cell = shown.grid.model()->index(1, column);
        // A shortened or fitted text leaves a blank margin at the edge; a clipped one runs to it.
        EXPECT_EQ(edgeColours(shown.grid, cell, c.rightEdge, 2).size() > 1u, c.runsToEdge);
    }
}

}  // namespace
