// The main window's keys and hints, and what it remembers between runs, on a real ledger: each
// tile's key opens its window, geometry, column widths and order survive a restart, and a
// damaged settings file is ignored.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "app/MainWindow.h"
#include "store/ledger/Ledger.h"
#include "tests/ui/Controls.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/UserSettings.h"

namespace {

// Counts its showings and closes itself at once, as a user closing a modal window would.
class CountingDialog : public QDialog {
public:
    // Incremented on every showing, so one dialog can be checked against two keys: the entry cases
    // expect 1 after Insert and 2 after Ctrl+N.
    int shown = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shown;
        QDialog::showEvent(event);
        // Rejected from a zero-delay timer rather than here, so the showing finishes first;
        // whatever call showed it then returns without waiting for a user.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class MainWindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing the settings file first makes each test start from the designed geometry and
        // widths, not from what an earlier window saved.
        QFile::remove(ui::userSettings()->fileName());
        folder = std::make_unique<LedgerFolder>(5);
        // Inverts 小计 so that an ascending sort on it puts r4 first; the restart test checks r4 as
        // the current row both before and after.
        LedgerFolder::exec("UPDATE table1 SET 小计 = 10 - 小计");  // r4 is the smallest
        ledger = std::make_unique<store::Ledger>(store::kDefaultLedgerFile, store::kDefaultPassword);
    }
    void TearDown() override
    {
        // The window goes before the ledger because it was built on the ledger's table.
        form.reset();
        ledger.reset();
        QFile::remove(ui::userSettings()->fileName());
    }
    // Each call builds a new window on the same ledger, so calling it again after form.reset()
    // acts as a restart that reads what the previous window left in the settings file.
    void start()
    {
        form = std::make_unique<MainWindow>(ledger->ledgerTable());
        form->show();
        form->activateWindow();
        // ASSERT here only leaves start(); the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    ui::DataGrid* grid() const { return control<ui::DataGrid>(form.get(), "DBGrid1"); }
    QHeaderView* titles() const { return grid()->horizontalHeader(); }
    // Read through the grid's own data source, since the grid's dataset is checked separately
    // against the ledger table below.
    std::string currentName() const { return grid()->dataSource()->dataSet()->fieldAsString("名称"); }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<store::Ledger> ledger;
    std::unique_ptr<MainWindow> form;
};

TEST_F(MainWindowSettingsTest, EveryTileHasAKeyNamedInItsHint)
{
    start();
    CountingDialog entry, about;
    QWidget query;
    QWidget report;
    form->setWindows(&entry, &query, &about);
    form->setReportWindow(&report);
    struct Case {
        int tile;
        QKeySequence key;
        std::function<bool()> opened;
    };
    const Case cases[] = {
        {0, QKeySequence(Qt::Key_Insert), [&] { return entry.shown == 1; }},
        {0, QKeySequence(Qt::CTRL | Qt::Key_N), [&] { return entry.shown == 2; }},
        {1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [&] { return query.isVisible(); }},
        {2, QKeySequence(Qt::Key_F1), [&] { return about.shown == 1; }},
        {3, QKeySequence(Qt::CTRL | Qt::Key_R), [&] { return report.isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        // The hint must name the key in the platform's own text for it, as the shortcut is shown
        // to the user.
        EXPECT_TRUE(form->toolButton(c.tile)->toolTip().contains(c.key.toString(QKeySequence::NativeText)));
        // Activation and grid focus are restored before each key, since the previous case's window
        // may have taken them.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid()->setFocus();
        QTest::keySequence(form.get(), c.key);
        QApplication::processEvents();
        EXPECT_TRUE(c.opened());
    }
}

TEST_F(MainWindowSettingsTest, GeometryWidthsAndOrderSurviveARestartAndADamagedFileIsIgnored)
{
    start();
    const QSize designed = form->size();
    const int designedWidth = titles()->sectionSize(0);
    form->resize(700, 500);
    titles()->resizeSection(0, 150);
    const int subtotal = ledger->ledgerTable().findField("小计");
    // Clicks 8 pixels into the 小计 title, halfway down the header, to sort by that column.
    QTest::mouseClick(titles()->viewport(), Qt::LeftButton, {},
                      QPoint(titles()->sectionViewportPosition(subtotal) + 8, titles()->height() / 2));
    ASSERT_EQ(currentName(), "r4");  // sorted by 小计, first row current
    form->close();
    form.reset();

    start();
    EXPECT_EQ(form->size(), QSize(700, 500));
    EXPECT_EQ(titles()->sectionSize(0), 150);
    EXPECT_EQ(titles()->sortIndicatorSection(), subtotal);
    EXPECT_EQ(titles()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(currentName(), "r4");
    form.reset();

    // One content that cannot be parsed and one that parses but holds a negative, a non-numeric
    // and a very large width plus an unknown sort column; neither may change size, width or sort.
    for (const char* damage :
         {"\x01\xff[MainWindow\ngeometry=@ByteArray(\\x", "[MainWindow]\ncolumnWidths=-5, x, 99999\n"
                                                          "sortColumn=no such column\n"}) {
        SCOPED_TRACE(damage);
        QFile file(ui::userSettings()->fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage);
        file.close();
        start();
        EXPECT_EQ(form->size(), designed);
        EXPECT_EQ(titles()->sectionSize(0), designedWidth);
        // -1 is the header's value for no sort indicator.
        EXPECT_EQ(titles()->sortIndicatorSection(), -1);
        // Equal only when no sorted view was put in front of the ledger table.
        EXPECT_EQ(grid()->dataSource()->dataSet(), &ledger->ledgerTable()) << "the ledger in its own order";
        form.reset();
    }
}

}  // namespace
