// Taking a deletion back from the main window, and a daily backup that cannot be made: the
// list of deleted rows (newest first) puts a row back as the main grid's last, current row; a
// failed backup is told in the status bar and the change is stored all the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "app/DeletedRowsDialog.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "store/ledger/LedgerEntry.h"
#include "tests/ui/Controls.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/ContextMenu.h"
#include "ui/DataGrid.h"
#include "ui/NumberCell.h"
#include "ui/Skin.h"

namespace {

// Opens a second Ledger on the same file and reads the names in table order, so what was stored is
// checked apart from the program's own dataset.
std::vector<std::string> storedNames()
{
    store::Ledger ledger(store::kDefaultLedgerFile, store::kDefaultPassword);
    store::TableDataset& table = ledger.ledgerTable();
    table.open();
    std::vector<std::string> names;
    for (table.first(); !table.eof(); table.next())
        names.push_back(table.fieldAsString("名称"));
    return names;
}

class SafetyWindows : public ::testing::Test {
protected:
    // Builds the folder with `rows` rows, then runs `before` ahead of starting the program, so
    // anything it places is already there when the program opens the ledger.
    void start(int rows, const std::function<void()>& before = {})
    {
        folder = std::make_unique<LedgerFolder>(rows);
        if (before)
            before();
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        program->mainWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->mainWindow()));
    }
    void TearDown() override
    {
        // The program goes first, then the skin it put on the application, then the folder holding
        // the ledger file.
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }
    store::TableDataset& table() { return program->ledger().ledgerTable(); }
    ui::DataGrid* grid() { return control<ui::DataGrid>(&program->mainWindow(), "DBGrid1"); }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
};

TEST_F(SafetyWindows, TheDeletedRowsListPutsARowBackAsTheLastRow)
{
    start(4);
    // Removing row 0 twice deletes r0 and then r1, which has moved up to row 0, leaving r2 and r3.
    table().moveTo(0);
    table().remove();  // r0, then r1: the newest deletion is listed first
    table().moveTo(0);
    table().remove();
    // Fixed times give r0's cells known texts. r1, deleted later and left unchanged, stays the
    // newer deletion and is listed first.
    LedgerFolder::exec("UPDATE table1_deleted SET 删除时间='2020-01-05 08:03:09', 日期='2008-07-24 18:30:00' "
                       "WHERE 名称='r0'");

    DeletedRowsDialog& dialog = program->deletedRowsDialog();
    QStringList listed, afterRestore;
    // The menu entry triggered below opens the dialog and does not return while it is open, so
    // this timer reads and drives the dialog from inside and must close it.
    QTimer::singleShot(20, [&] {
        auto* list = control<QTableWidget>(&dialog, "deletedList");
        for (int r = 0; r < list->rowCount(); ++r)
            listed << list->item(r, 1)->text();
        // Adds the first column's title and row 1's first and last cells; row 1 belongs to r0, so
        // those cells show its fixed times without leading zeros.
        listed << list->horizontalHeaderItem(0)->text() << list->item(1, 0)->text()
               << list->item(1, list->columnCount() - 1)->text();
        // The main grid's look: its fonts, titles aligned left, numbers aligned right and
        // rounded to fit.
        EXPECT_EQ(list->font(), grid()->font());
        EXPECT_EQ(list->horizontalHeader()->font(), grid()->horizontalHeader()->font());
        EXPECT_EQ(list->horizontalHeader()->defaultAlignment(), grid()->horizontalHeader()->defaultAlignment());
        EXPECT_NE(qobject_cast<ui::NumberDelegate*>(list->itemDelegate()), nullptr);
        // Columns the ledger table lacks are skipped; every other column must align its cells as
        // the grid aligns that same field.
        for (int c = 0; c < list->columnCount(); ++c) {
            const int field = table().findField(list->horizontalHeaderItem(c)->text().toStdString());
            if (field < 0)
                continue;
            const QModelIndex shown = grid()->model()->index(0, field);
            EXPECT_EQ(Qt::Alignment(list->item(1, c)->textAlignment()),
                      shown.data(Qt::TextAlignmentRole).value<Qt::Alignment>())
                << list->horizontalHeaderItem(c)->text().toStdString();
        }
        // Restores the first row, r1, leaving r0 alone in the list.
        QTest::mouseClick(control<QPushButton>(&dialog, "restoreButton"), Qt::LeftButton);  // the first row
        for (int r = 0; r < list->rowCount(); ++r)
            afterRestore << list->item(r, 1)->text();
        QTest::mouseClick(control<QPushButton>(&dialog, "closeButton"), Qt::LeftButton);
    });
    std::unique_ptr<QMenu> menu(ui::makeContextMenu(grid()));
    menuEntry(*menu, "恢复删除的记录…")->trigger();

    EXPECT_EQ(listed, (QStringList{"r1", "r0", "删除时间", "2020-1-5 8:03:09", "2008-7-24 18:30:00"}))
        << "one date form";
    EXPECT_EQ(afterRestore, QStringList{"r0"});
    // The restored r1 comes back after r2 and r3 as the last row, and both the table and the grid
    // stand on it at row 2.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"r2", "r3", "r1"}));
    EXPECT_EQ(table().currentRow(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(grid()->model()->rowCount(), 3);
}

TEST_F(SafetyWindows, ABackupThatCannotBeMadeIsToldInTheStatusBarAndTheChangeStored)
{
    // A plain file named backups takes the path where the backup folder would be made, so making
    // that folder fails.
    start(1, [] { std::ofstream("backups") << "a file where the folder goes"; });
    QStatusBar* bar = control<QStatusBar>(&program->mainWindow(), "StatusBar1");
    EXPECT_EQ(bar->currentMessage(), "");
    store::EntryInput entry;
    entry.name = "new";
    entry.price = entry.quantity = entry.subtotal = "1";
    // The one change of this test; '.' is the decimal separator for its number texts.
    store::appendEntry(table(), entry, '.');
    // The message may arrive later than the append, hence the wait of up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->currentMessage().isEmpty(); }, 3000));
    EXPECT_TRUE(bar->currentMessage().startsWith(
        "今天的自动备份没有做成：Could not make the folder 'backups' for the backups: "))
        << bar->currentMessage().toStdString();
    EXPECT_TRUE(bar->currentMessage().endsWith("。这次的修改照常保存了。"));
    // The starting row plus the appended one: the change is stored even though the backup failed.
    EXPECT_EQ(storedNames().size(), 2u);
}

}  // namespace
