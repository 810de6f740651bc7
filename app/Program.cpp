#include "app/Program.h"

#include <QApplication>

#include "app/AboutBox.h"
#include "app/DeletedRowsDialog.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "entry/CorrectionDialog.h"
#include "entry/DueDialog.h"
#include "entry/EntryDialog.h"
#include "entry/RecurringDialog.h"
#include "import/ImportDialog.h"
#include "query/QueryWindow.h"
#include "report/CategoryDialog.h"
#include "report/ReportWindow.h"
#include "store/ledger/FilteredTable.h"
#include "ui/Images.h"
#include "ui/MessageDialogs.h"
#include "ui/Skin.h"

namespace app {

Program::Program(QApplication& app, const std::string& file, const std::string& password) : ledger_(file, password)
{
    ui::setApplicationTitle(QString::fromUtf8(kApplicationTitle));
    app.setWindowIcon(ui::appIcon());
    mainWindow_ = std::make_unique<MainWindow>(ledger_.ledgerTable());
    ui::installSkin(app);
    // Told on the thread that finishes the day's copy: shown on the window's own.
    ledger_.dailyBackup().setFailureListener([window = mainWindow_.get()](const std::string& reason) {
        QMetaObject::invokeMethod(
            window, [window, text = QString::fromStdString(reason)] { window->showBackupFailure(text); },
            Qt::QueuedConnection);
    });
    ui::guard([this] { ledger_.tidyKeptRows(); });
    entryDialog_ = std::make_unique<EntryDialog>(ledger_.ledgerTable(), ledger_.lookupTable());
    queryWindow_ = std::make_unique<QueryWindow>(ledger_.connection(), ledger_.lookupTable());
    aboutBox_ = std::make_unique<AboutBox>();
    reportWindow_ = std::make_unique<ReportWindow>(ledger_.connection());
    correctionDialog_ = std::make_unique<CorrectionDialog>(ledger_.ledgerTable(), ledger_.lookupTable());
    deletedRowsDialog_ = std::make_unique<DeletedRowsDialog>(ledger_);
    importDialog_ = std::make_unique<ImportDialog>(ledger_);
    mainWindow_->setWindows(entryDialog_.get(), queryWindow_.get(), aboutBox_.get());
    mainWindow_->setReportWindow(reportWindow_.get());
    filteredCorrection_ = std::make_unique<CorrectionDialog>(mainWindow_->filteredRows(), ledger_.lookupTable());
    mainWindow_->setRowWindows(correctionDialog_.get(), deletedRowsDialog_.get(), filteredCorrection_.get());
    mainWindow_->setImportDialog(importDialog_.get());
    makePlanWindows();
}

void Program::makePlanWindows()
{
    categoryDialog_ = std::make_unique<CategoryDialog>(ledger_.connection());
    recurringDialog_ = std::make_unique<RecurringDialog>(ledger_.connection(), ledger_.ledgerTable().locale);
    dueDialog_ = std::make_unique<DueDialog>(ledger_.ledgerTable());
    dueDialog_->setRecurringDialog(recurringDialog_.get());
    reportWindow_->setCategoryDialog(categoryDialog_.get());
    mainWindow_->setPlanWindows(categoryDialog_.get(), dueDialog_.get(), recurringDialog_.get());
    for (CorrectionDialog* correction : {correctionDialog_.get(), filteredCorrection_.get()})
        QObject::connect(correction, &CorrectionDialog::budgetWarning, mainWindow_.get(), &MainWindow::showStatus);
}

void Program::offerDueEntries()
{
    ui::guard([this] { dueDialog_->showWhenDue(); });
}

Program::~Program() { ledger_.dailyBackup().setFailureListener(nullptr); }

}  // namespace app
