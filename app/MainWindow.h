#pragma once
// MainWindow: the main ledger window. It shows the ledger table in a read-only grid with a
// navigator bar, and opens the entry dialog, the query window, the about box and the report
// window from its toolbar (the report window also by Ctrl+R); the grid's context menu (and a
// double-click on a row) opens the correction of a row, the list of deleted rows, the import
// of a statement (also Ctrl+I), the categories, the recurring entries and those due, and the
// export of the ledger. Closing it ends the program.
#include <QMainWindow>

#include <memory>

#include "ui/DataSource.h"

class CategoryDialog;
class CorrectionDialog;
class DeletedRowsDialog;
class ImportDialog;
class DueDialog;
class RecurringDialog;
class FilterBar;
class LedgerBrowser;
class QDialog;
class QLabel;
class QToolButton;
namespace store {
struct LedgerOrder;
class FilteredTable;
class TableDataset;
}  // namespace store
namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window hidden and opens `ledger` (connecting first; an error there leaves
    // the constructor: a start-up failure), then moves it to its last row, whose error is
    // shown in the default error box without stopping the creation.
    explicit MainWindow(store::TableDataset& ledger, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows the toolbar buttons open, made after this one.
    void setWindows(QDialog* entryDialog, QWidget* queryWindow, QDialog* aboutBox);
    void setReportWindow(QWidget* reportWindow) { reportWindow_ = reportWindow; }

    // The dialogs that the grid's context menu and a double-click on a row open; the second
    // correction dialog corrects the filtered rows while the grid shows them.
    void setRowWindows(CorrectionDialog* correction, DeletedRowsDialog* deletedRows,
                       CorrectionDialog* filteredCorrection = nullptr);
    // The rows the grid shows while a filter or a sort is in force.
    store::FilteredTable& filteredRows();
    // Whether the status bar's totals line is final: no count is asked for or under way.
    bool shownTotalsSettled() const;
    void setImportDialog(ImportDialog* dialog) { importDialog_ = dialog; }
    // The dialogs of the month's planning that the grid's context menu opens.
    void setPlanWindows(CategoryDialog* categories, DueDialog* due, RecurringDialog* recurring);

    // The toolbar's buttons, 0 to 3.
    QToolButton* toolButton(int index) const;

    // Handlers; each throws what the action throws (a click shows it in the error box).
    void openEntryDialog();   // modal
    void openQueryWindow();   // modeless, brought to the front
    void openAboutBox();      // modal
    void openReportWindow();  // modeless, brought to the front
    // The grid's menu. "导出 CSV…": every row of the ledger to a file.
    void exportLedger();
    void moveToLastRow();
    void openCorrection();    // "修改记录…" and a double-click on a row: modal, on the current row
    void openDeletedRows();   // "恢复删除的记录…": modal
    void openImportDialog();  // "导入账单…" and Ctrl+I: modal
    void openCategories();    // "分类…": modal
    void openDueEntries();    // "待记账…": modal, even when nothing is due
    void openRecurring();     // "定期记账…": modal

    // Ctrl+F: shows the filter bar and puts the focus in its text box.
    void showFilterBar();
    // Shows what the filter bar asks for (see LedgerBrowser::show).
    void applyFilter();
    // Delete and the grid's "删除记录": asks, naming the current row, then deletes it.
    void deleteShownRow();
    bool canDeleteShownRow() const;
    // A click on the title of `column` (a field number): ascending, descending, the table's order.
    void sortBy(int column);
    // Shows the rows in `order`, with the filter bar's filter, and marks the column's title.
    void showOrder(const store::LedgerOrder& order);

    // Says in the status bar that today's backup could not be made, and why; the change that
    // was being made is stored all the same.
    void showBackupFailure(const QString& reason);
    // Says in the status bar what a save elsewhere had to say (a budget warning).
    void showStatus(const QString& text);

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void bindDataControls();
    void buildGridMenu();
    void buildFilterBar();
    void buildDeleteAction();
    void assignKeys();
    // The geometry, column widths and order of the last run (see ui/UserSettings.h).
    void restoreArrangement();
    void saveArrangement() const;
    CorrectionDialog* activeCorrection() const;

    std::unique_ptr<Ui::MainWindow> form_;
    store::TableDataset& ledger_;
    ui::DataSource ledgerSource_{"DataSource1"};
    QDialog* entryDialog_ = nullptr;
    QWidget* queryWindow_ = nullptr;
    QDialog* aboutBox_ = nullptr;
    QWidget* reportWindow_ = nullptr;
    CorrectionDialog* correctionDialog_ = nullptr;
    DeletedRowsDialog* deletedRowsDialog_ = nullptr;
    ImportDialog* importDialog_ = nullptr;
    CategoryDialog* categoryDialog_ = nullptr;
    DueDialog* dueDialog_ = nullptr;
    RecurringDialog* recurringDialog_ = nullptr;
    CorrectionDialog* filteredCorrection_ = nullptr;
    FilterBar* filterBar_ = nullptr;
    QLabel* totalsLabel_ = nullptr;
    std::unique_ptr<LedgerBrowser> browser_;
};
