#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/DeletedRowsDialog.h"
#include "app/LedgerBrowser.h"
#include "entry/CorrectionDialog.h"
#include "entry/DueDialog.h"
#include "entry/RecurringDialog.h"
#include "import/ImportDialog.h"
#include "report/CategoryDialog.h"
#include "store/data/TableDataset.h"
#include "ui/ContextMenu.h"
#include "ui/FormFont.h"
#include "ui/Images.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui/ResultActions.h"
#include "ui_MainWindow.h"

namespace {

constexpr int kToolButtonWidth = 72;
constexpr int kToolButtonHeight = 61;
constexpr int kToolBarHeight = 65;
constexpr int kStatusBarHeight = 19;
constexpr int kFontPixels = 12;  // legible for Chinese text at 96 dpi

}  // namespace

MainWindow::MainWindow(store::TableDataset& ledger, QWidget* parent)
    : QMainWindow(parent), form_(std::make_unique<Ui::MainWindow>()), ledger_(ledger)
{
    form_->setupUi(this);
    move(276, 137);
    ui::applyDesignedFont(this, kFontPixels);
    setWindowIcon(ui::appIcon());
    form_->statusBar->setFixedHeight(kStatusBarHeight);
    buildToolBar();
    bindDataControls();
    buildGridMenu();
    buildFilterBar();
    buildDeleteAction();
    ledger_.open();  // the grid fills and the navigator takes its states from the open notice
    ui::guard([this] { moveToLastRow(); });
    assignKeys();
    restoreArrangement();
}

MainWindow::~MainWindow() = default;

void MainWindow::setWindows(QDialog* entryDialog, QWidget* queryWindow, QDialog* aboutBox)
{
    entryDialog_ = entryDialog;
    queryWindow_ = queryWindow;
    aboutBox_ = aboutBox;
}

void MainWindow::buildToolBar()
{
    QToolBar* bar = form_->toolBar;
    bar->setFixedHeight(kToolBarHeight);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    bar->toggleViewAction()->setVisible(false);
    struct Tile {
        QAction* action;
        const char* image;
        QStyle::StandardPixmap fallback;
        void (MainWindow::*handler)();
    };
    const Tile tiles[] = {
        {form_->entryAction, "tool-add", QStyle::SP_FileDialogNewFolder, &MainWindow::openEntryDialog},
        {form_->queryAction, "tool-query", QStyle::SP_FileDialogContentsView, &MainWindow::openQueryWindow},
        {form_->aboutAction, "tool-about", QStyle::SP_MessageBoxInformation, &MainWindow::openAboutBox},
        {form_->reportAction, "tool-report", QStyle::SP_FileDialogDetailedView, &MainWindow::openReportWindow},
    };
    for (const Tile& tile : tiles) {
        tile.action->setIcon(ui::image(tile.image, tile.fallback));
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(tile.action));
        button->setObjectName(tile.action->objectName());
        button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(tile.action->text());
        auto handler = tile.handler;
        connect(tile.action, &QAction::triggered, this, ui::guarded([this, handler] { (this->*handler)(); }));
    }
}

void MainWindow::setRowWindows(CorrectionDialog* correction, DeletedRowsDialog* deletedRows,
                               CorrectionDialog* filteredCorrection)
{
    correctionDialog_ = correction;
    deletedRowsDialog_ = deletedRows;
    filteredCorrection_ = filteredCorrection;
}

QToolButton* MainWindow::toolButton(int index) const
{
    QAction* actions[] = {form_->entryAction, form_->queryAction, form_->aboutAction, form_->reportAction};
    if (index < 0 || index > 3)
        return nullptr;
    return qobject_cast<QToolButton*>(form_->toolBar->widgetForAction(actions[index]));
}

void MainWindow::bindDataControls()
{
    ledgerSource_.setDataSet(&ledger_);
    form_->ledgerGrid->setDataSource(&ledgerSource_);
    form_->ledgerGrid->setReadOnly(true);
    form_->navigator->setDataSource(&ledgerSource_);
    form_->navigator->setFixedWidth(240);
    setTabOrder(form_->ledgerGrid, form_->ledgerGrid);
    form_->ledgerGrid->setFocus();
}

// The grid's context menu: one line per entry. A click of either button makes the row under
// the mouse current (the grid does that), so an entry acts on the row the menu was opened on.
// A double-click on a row opens its correction too (see eventFilter).
void MainWindow::buildGridMenu()
{
    std::vector<ui::MenuEntry> entries = {
        {QStringLiteral("修改记录…"), [this] { openCorrection(); },
         [this] { return activeCorrection() && activeCorrection()->canCorrect(); }},
        {QStringLiteral("删除记录"), [this] { deleteShownRow(); }, [this] { return canDeleteShownRow(); }},
        {QStringLiteral("恢复删除的记录…"), [this] { openDeletedRows(); }},
        {QStringLiteral("导入账单…"), [this] { openImportDialog(); }},
        {QStringLiteral("分类…"), [this] { openCategories(); }},
        {QStringLiteral("定期记账…"), [this] { openRecurring(); }},
        {QStringLiteral("待记账…"), [this] { openDueEntries(); }},
        {QStringLiteral("导出 CSV…"), [this] { exportLedger(); }, [this] { return ledger_.isActive(); }},
    };
    ui::setContextMenu(form_->ledgerGrid, std::move(entries));
    form_->ledgerGrid->viewport()->installEventFilter(this);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+I")), this), &QShortcut::activated, this,
            ui::guarded([this] { openImportDialog(); }));
}

void MainWindow::exportLedger() { ui::exportDatasetCsv(this, ledger_, QStringLiteral("账目.csv")); }

void MainWindow::moveToLastRow() { ledger_.last(); }

// A double-click on a row opens its correction once the grid has made the row current.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_->ledgerGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && form_->ledgerGrid->indexAt(click->position().toPoint()).isValid())
            QMetaObject::invokeMethod(this, ui::guarded([this] { openCorrection(); }), Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::openCorrection()
{
    if (CorrectionDialog* correction = activeCorrection())
        correction->correctCurrentRow();
}

void MainWindow::openDeletedRows()
{
    if (deletedRowsDialog_)
        deletedRowsDialog_->showList();
}

void MainWindow::openImportDialog()
{
    if (importDialog_)
        importDialog_->showDialog();
}

void MainWindow::setPlanWindows(CategoryDialog* categories, DueDialog* due, RecurringDialog* recurring)
{
    categoryDialog_ = categories;
    dueDialog_ = due;
    recurringDialog_ = recurring;
}

void MainWindow::openCategories()
{
    if (categoryDialog_)
        categoryDialog_->showDialog();
}

void MainWindow::openDueEntries()
{
    if (dueDialog_)
        dueDialog_->showList();
}

void MainWindow::openRecurring()
{
    if (recurringDialog_)
        recurringDialog_->showList();
}

void MainWindow::showStatus(const QString& text) { form_->statusBar->showMessage(text); }

void MainWindow::showBackupFailure(const QString& reason)
{
    form_->statusBar->showMessage(QStringLiteral("今天的自动备份没有做成：%1。这次的修改照常保存了。").arg(reason));
}

void MainWindow::openEntryDialog()
{
    if (entryDialog_)
        ui::showModal(entryDialog_);
}

void MainWindow::openQueryWindow() { ui::showInFront(queryWindow_); }

// The report window opens below the toolbar, which stays in reach.
void MainWindow::openReportWindow()
{
    if (reportWindow_ && !reportWindow_->isVisible())
        ui::placeBelow(reportWindow_, form_->toolBar);
    ui::showInFront(reportWindow_);
}

void MainWindow::openAboutBox()
{
    if (aboutBox_)
        ui::showModal(aboutBox_);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        saveArrangement();
        emit closed();
    }
}
