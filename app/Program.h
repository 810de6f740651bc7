#pragma once
// Program: one run of the program's windows over one open ledger. It hands the ledger
// session's datasets to the windows that use them and wires the toolbar to the other windows.
#include <memory>
#include <string>

#include "store/ledger/Ledger.h"

class QApplication;
class MainWindow;
class EntryDialog;
class QueryWindow;
class AboutBox;
class ReportWindow;
class CorrectionDialog;
class DeletedRowsDialog;
class ImportDialog;
class CategoryDialog;
class DueDialog;
class RecurringDialog;

namespace app {

class Program {
public:
    // Sets the application title and icon and makes the windows, hidden, in the order main
    // window (which opens the ledger), entry dialog (which opens the lookup list), query
    // window, about box, report window, then the correction, deleted-rows and import dialogs
    // and the dialogs of categories, recurring entries and those due, switching the skin on
    // once the main window has loaded. An exception while a window loads leaves the
    // constructor; the windows already made are destroyed. Once the main window has loaded, the
    // kept deleted rows are seen to (Ledger::tidyKeptRows); an error there is shown in the
    // default error box without stopping the start.
    Program(QApplication& app, const std::string& file, const std::string& password);
    // Destroys the windows in the reverse order of their making; the ledger closes last.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    store::Ledger& ledger() { return ledger_; }
    MainWindow& mainWindow() { return *mainWindow_; }
    EntryDialog& entryDialog() { return *entryDialog_; }
    QueryWindow& queryWindow() { return *queryWindow_; }
    AboutBox& aboutBox() { return *aboutBox_; }
    ReportWindow& reportWindow() { return *reportWindow_; }
    CorrectionDialog& correctionDialog() { return *correctionDialog_; }
    DeletedRowsDialog& deletedRowsDialog() { return *deletedRowsDialog_; }
    ImportDialog& importDialog() { return *importDialog_; }
    CategoryDialog& categoryDialog() { return *categoryDialog_; }
    DueDialog& dueDialog() { return *dueDialog_; }
    RecurringDialog& recurringDialog() { return *recurringDialog_; }

    // The start's question: when recurring entries have come due, shows them (DueDialog) and
    // returns once that is closed. An error there is shown in the default error box.
    void offerDueEntries();

private:
    void makePlanWindows();

    store::Ledger ledger_;  // declared first: closed last
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<EntryDialog> entryDialog_;
    std::unique_ptr<QueryWindow> queryWindow_;
    std::unique_ptr<AboutBox> aboutBox_;
    std::unique_ptr<ReportWindow> reportWindow_;
    std::unique_ptr<CorrectionDialog> correctionDialog_;
    std::unique_ptr<CorrectionDialog> filteredCorrection_;  // over the rows the main grid shows while filtered
    std::unique_ptr<DeletedRowsDialog> deletedRowsDialog_;
    std::unique_ptr<ImportDialog> importDialog_;
    std::unique_ptr<CategoryDialog> categoryDialog_;
    std::unique_ptr<RecurringDialog> recurringDialog_;
    std::unique_ptr<DueDialog> dueDialog_;
};

}  // namespace app
