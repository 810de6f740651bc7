// The main ledger window on real ledger files: navigator enabling, deletion with its
// confirmation, the grid's keys, the pending row, and the toolbar.
#include <gtest/gtest.h>

#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "store/ledger/Ledger.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/Navigator.h"

namespace {

using Nav = ui::Navigator;
using store::DataSetState;

// The five navigator buttons' enabled states as "FPNLD", a '-' for each disabled one.
std::string buttons(const MainWindow& form)
{
    // Positions follow the Button enum order, so letters[b] must match the button at index b; on
    // the first of several rows the result is "--NLD".
    std::string s;
    const char letters[] = "FPNLD";
    auto* navigator = control<Nav>(&form, "DBNavigator1");
    for (int b = 0; b < Nav::kButtonCount; ++b)
        s += navigator->button(static_cast<Nav::Button>(b))->isEnabled() ? letters[b] : '-';
    return s;
}

class MainWindowTest : public ::testing::Test {
protected:
    // Releases the window, then the ledger, then the folder under it, so nothing outlives what it
    // was built on, before a new folder with `rows` rows is opened.
    void open(int rows)
    {
        form.reset();
        ledger.reset();
        folder.reset();
        folder = std::make_unique<LedgerFolder>(rows);
        ledger = std::make_unique<store::Ledger>(store::kDefaultLedgerFile, store::kDefaultPassword);
        form = std::make_unique<MainWindow>(ledger->ledgerTable());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void click(Nav::Button b)
    {
        QTest::mouseClick(control<Nav>(form.get(), "DBNavigator1")->button(b), Qt::LeftButton);
    }
    // Keys go to the grid itself, not the window, so the grid's own key handling is what is
    // tested.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(grid(), Qt::Key(k), mods); }
    // The dataset's row, -1 when the ledger is empty, as the empty cases expect.
    long long current() const { return table().currentRow(); }
    int gridRow() const { return grid()->currentIndex().row(); }
    int gridRows() const { return grid()->model()->rowCount(); }
    // The name of the dataset's current row.
    std::string name() const { return table().fieldAsString("名称"); }

    ui::DataGrid* grid() const { return control<ui::DataGrid>(form.get(), "DBGrid1"); }
    store::TableDataset& table() const { return ledger->ledgerTable(); }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<store::Ledger> ledger;
    std::unique_ptr<MainWindow> form;
};

TEST_F(MainWindowTest, HasTheDocumentedShape)
{
    open(0);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Plumeth理财-个人版 v2.0"));
    EXPECT_EQ(form->size(), QSize(862, 631));
    EXPECT_EQ(control<Nav>(form.get(), "DBNavigator1")->width(), 240);
    EXPECT_TRUE(control<QStatusBar>(form.get(), "StatusBar1")->isSizeGripEnabled());
    const char* names[] = {"追加", "查询", "关于"};
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = form->toolButton(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->size(), QSize(72, 61));
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(b->accessibleName(), QString::fromUtf8(names[i]));
    }
    // Checked right after opening, with no click, so the grid must take focus by itself.
    EXPECT_EQ(QApplication::focusWidget(), grid()) << "the grid is the only tab stop";
}

// enabled is in the buttons() form; current is checked against both the dataset row and the grid
// row.
struct EnablingCase {
    const char* name;
    int rows;
    std::vector<Nav::Button> presses;
    const char* enabled;
    long long current;
};

TEST_F(MainWindowTest, NavigatorEnablingFollowsBofAndEof)
{
    // A fresh ledger opens on its last row at EOF, so Next and Last start disabled; with one row,
    // Prior sets BOF on row 0 ("--NLD") and Next then sets EOF again ("FP--D") while the row stays
    // 0.
    const EnablingCase cases[] = {
        {"empty at start", 0, {}, "-----", -1},
        {"empty after every move", 0, {Nav::First, Nav::Next, Nav::Last, Nav::Prior}, "-----", -1},
        {"one row at start is at the end", 1, {}, "FP--D", 0},
        {"one row, prior sets BOF", 1, {Nav::Prior}, "--NLD", 0},
        {"one row, prior then next", 1, {Nav::Prior, Nav::Next}, "FP--D", 0},
        {"many at start: last row", 5, {}, "FP--D", 4},
        {"many, first", 5, {Nav::First}, "--NLD", 0},
        {"many, first then next", 5, {Nav::First, Nav::Next}, "FPNLD", 1},
        {"many, prior from the end", 5, {Nav::Prior}, "FPNLD", 3},
        {"many, prior to the start and beyond", 5, {Nav::First, Nav::Next, Nav::Prior, Nav::Prior}, "--NLD", 0},
        {"many, last", 5, {Nav::First, Nav::Last}, "FP--D", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.rows);
        for (Nav::Button b : c.presses)
            click(b);
        EXPECT_EQ(buttons(*form), c.enabled);
        EXPECT_EQ(current(), c.current);
        EXPECT_EQ(gridRow(), c.current);
    }
}

TEST_F(MainWindowTest, DeleteAsksFirstAndOnlyOkDeletes)
{
    // Each answer from kConfirmAnswers is queued on the recorder before Delete; only those with
    // confirms set should remove the row.
    for (const auto& c : kConfirmAnswers) {
        SCOPED_TRACE(c.name);
        open(4);
        click(Nav::First);
        click(Nav::Next);  // on r1
        DialogRecorder boxes;
        c.answer(boxes);
        click(Nav::Delete);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].caption, "Confirm");
        EXPECT_EQ(boxes.seen()[0].text, "Delete record?");
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Question);
        // With four rows and r1 at grid row 1, a confirmed delete moves r2 up into row 1, so the
        // grid row stays 1 either way and no end is reached, leaving all five buttons enabled.
        EXPECT_EQ(gridRows(), c.confirms ? 3 : 4);
        EXPECT_EQ(name(), c.confirms ? "r2" : "r1") << "the following row becomes current";
        EXPECT_EQ(buttons(*form), "FPNLD");
        EXPECT_EQ(gridRow(), 1);
        // The grid's row 1 must show the same row the dataset calls current.
        EXPECT_EQ(grid()->model()->index(1, 0).data().toString().toStdString(), name());
    }
}

TEST_F(MainWindowTest, DeletingTheLastAndTheOnlyRow)
{
    open(2);
    DialogRecorder boxes;
    // Two answers are queued because each of the two deletes asks once.
    boxes.press("OK");
    boxes.press("OK");
    // The ledger opens on r1, its last row; after the delete r0 is current, and the buttons show
    // it is no longer at EOF.
    click(Nav::Delete);  // the last row: the new last row becomes current
    EXPECT_EQ(name(), "r0");
    EXPECT_EQ(buttons(*form), "FPNLD");
    click(Nav::Delete);  // the only row
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(buttons(*form), "-----");
    EXPECT_EQ(boxes.seen().size(), 2u);

    // nothing is left in the file either
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    db.open();
    store::TableDataset t{"DAOTable1", &db, "table1"};
    t.open();
    EXPECT_TRUE(t.isEmpty());
}

// The ledger opens on its last row (2), so Down there is also a key that must not append.
TEST_F(MainWindowTest, GridKeysThatChangeNothing)
{
    open(3);
    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
    };
    const Key keys[] = {
        {"Insert", Qt::Key_Insert, Qt::NoModifier}, {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
        {"F2", Qt::Key_F2, Qt::NoModifier},  // Delete (no Ctrl) asks to delete: FilterBarTest
        {"Enter", Qt::Key_Return, Qt::NoModifier},  {"typing", Qt::Key_A, Qt::NoModifier},
        {"Esc", Qt::Key_Escape, Qt::NoModifier},    {"Down at the last row", Qt::Key_Down, Qt::NoModifier},
    };
    DialogRecorder boxes;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        key(k.key, k.mods);
        EXPECT_EQ(gridRows(), 3);
        EXPECT_EQ(current(), 2);
        EXPECT_EQ(table().state(), DataSetState::Browse);
        EXPECT_FALSE(grid()->isPersistentEditorOpen(grid()->currentIndex()));
        EXPECT_EQ(QApplication::focusWidget(), grid());
    }
    // Typing a row's name must not jump to it.
    QTest::keyClicks(grid(), "r0");  // no search by typing either
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(boxes.seen().empty());
    // EOF from opening survives every key, so none of them moved the dataset even within the row.
    EXPECT_TRUE(table().eof());
}

struct MoveCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    int from;
    int to;  // -1: the bottommost visible row; -2: from + the page
};

// Sixty rows keep a page smaller than the ledger; with a page of 20, Page Down from 0 ends on 20
// and Ctrl+Down from 0 on 19, the bottommost visible row.
TEST_F(MainWindowTest, GridKeysMoveTheLedger)
{
    open(60);
    int page = grid()->visibleRowCount();
    ASSERT_GT(page, 5);
    const MoveCase cases[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier, 10, 9},
        {"Left", Qt::Key_Left, Qt::NoModifier, 10, 9},
        {"Down", Qt::Key_Down, Qt::NoModifier, 10, 11},
        {"Right", Qt::Key_Right, Qt::NoModifier, 10, 11},
        {"Home", Qt::Key_Home, Qt::NoModifier, 10, 0},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 10, 0},
        {"End", Qt::Key_End, Qt::NoModifier, 10, 59},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 10, 59},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 0, -2},
        {"Page Up at the top", Qt::Key_PageUp, Qt::NoModifier, 3, 0},
        {"Ctrl+Up: topmost visible", Qt::Key_Up, Qt::ControlModifier, 3, 0},
        {"Ctrl+Page Up: topmost visible", Qt::Key_PageUp, Qt::ControlModifier, 3, 0},
        {"Ctrl+Down: bottommost visible", Qt::Key_Down, Qt::ControlModifier, 0, -1},
        {"Ctrl+Page Down: bottommost visible", Qt::Key_PageDown, Qt::ControlModifier, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // first() then moveBy(from) puts the dataset on `from` before each key; Page Up from 3
        // stops at 0 because less than a page lies above.
        table().first();
        table().moveBy(c.from);
        key(c.key, c.mods);
        int expected = c.to == -1 ? page - 1 : c.to == -2 ? c.from + page : c.to;
        EXPECT_EQ(current(), expected);
        EXPECT_EQ(gridRow(), expected);
    }
}

TEST_F(MainWindowTest, TabMovesBetweenColumnsAndWrapsToTheNextRow)
{
    open(3);
    table().first();
    int last = grid()->model()->columnCount() - 1;
    // Ctrl+Right goes to the last column, from where Tab wraps to column 0 of the next row and
    // Backtab wraps back.
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid()->selectedField(), last);
    key(Qt::Key_Tab);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(grid()->selectedField(), 0);
    key(Qt::Key_Backtab);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(grid()->selectedField(), last);
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(grid()->selectedField(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

TEST_F(MainWindowTest, ClickOnARowMakesItCurrent)
{
    open(5);
    auto* ledgerGrid = grid();
    // A cell in column 2, not 0, shows that a click anywhere in a row selects the row.
    QRect cell = ledgerGrid->visualRect(ledgerGrid->model()->index(1, 2));
    QTest::mouseClick(ledgerGrid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(buttons(*form), "FPNLD");
}

TEST_F(MainWindowTest, PendingRowShowsTheInsertMarkAndEscDiscardsIt)
{
    open(3);
    // A row left in insert state is shown as an extra grid row with the Insert mark and made
    // current.
    table().append();  // as an entry that failed before its post leaves it
    table().setField("名称", std::string("pending"));
    auto* model = grid()->gridModel();
    ASSERT_EQ(gridRows(), 4);
    EXPECT_EQ(model->markAt(3), ui::GridModel::Mark::Insert);
    EXPECT_EQ(model->index(3, 0).data().toString(), "pending");
    EXPECT_EQ(gridRow(), 3);
    EXPECT_EQ(buttons(*form), "FP--D");
    key(Qt::Key_Escape);
    EXPECT_EQ(table().state(), DataSetState::Browse);
    EXPECT_EQ(gridRows(), 3);
    // Esc drops the pending row and returns to row 2, the last saved row, which keeps the Current
    // mark.
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(model->markAt(2), ui::GridModel::Mark::Current);
    EXPECT_EQ(buttons(*form), "FP--D");
}

TEST_F(MainWindowTest, PostedRowIsCurrentAtOnce)
{
    open(3);
    // Though the dataset was on the first row, the appended row lands at the end (row 3) and r0
    // stays at row 0.
    table().first();
    table().append();
    table().setField("名称", std::string("new"));
    table().post();  // as the entry dialog does
    EXPECT_EQ(gridRows(), 4);
    EXPECT_EQ(gridRow(), 3);
    EXPECT_EQ(grid()->gridModel()->markAt(3), ui::GridModel::Mark::Current);
    EXPECT_EQ(grid()->model()->index(3, 0).data().toString(), "new");
    EXPECT_EQ(grid()->model()->index(0, 0).data().toString(), "r0");
    EXPECT_EQ(buttons(*form), "FP--D");
}

TEST_F(MainWindowTest, PendingRowIsPostedByFirstAndDiscardedByDelete)
{
    open(2);
    table().append();
    table().setField("名称", std::string("kept"));
    // First posts the pending row, so the ledger has three rows before it moves to row 0.
    click(Nav::First);  // posts it, then moves
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(current(), 0);
    table().append();
    DialogRecorder boxes;
    boxes.press("OK");
    // A Delete on a pending row drops it instead of deleting a saved row, so three rows remain and
    // the current name is kept.
    click(Nav::Delete);  // discards the pending row
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(name(), "kept");
}

TEST_F(MainWindowTest, ToolbarOpensTheOtherWindows)
{
    open(1);
    QWidget query;
    AboutBox about;
    form->setWindows(nullptr, &query, &about);
    QTest::mouseClick(form->toolButton(1), Qt::LeftButton);
    EXPECT_TRUE(query.isVisible());
    // A second click on an open window must not hide or recreate it.
    QTest::mouseClick(form->toolButton(1), Qt::LeftButton);  // only brought to the front
    EXPECT_TRUE(query.isVisible());

    bool wasModal = false;
    // Fires inside the about box's modal loop, records whether it is the modal widget and closes
    // it with its button so the click below returns.
    QTimer::singleShot(20, [&] {
        wasModal = QApplication::activeModalWidget() == &about;
        control<QPushButton>(&about, "Button1")->click();
    });
    QTest::mouseClick(form->toolButton(2), Qt::LeftButton);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(about.isVisible());

    // Once shown, the next modal showing fails and the error goes to a critical message box.
    about.show();  // a visible window cannot be shown modally
    DialogRecorder boxes;
    boxes.press("OK");
    form->toolButton(2)->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Cannot make a visible window modal.");
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    about.hide();
}

}  // namespace
