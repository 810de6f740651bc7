// MainWindow's filter bar, the totals in its status bar, and the choice of the correction
// dialog for the rows the grid shows.
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/FilterBar.h"
#include "app/LedgerBrowser.h"
#include "app/MainWindow.h"
#include "store/TableDataset.h"
#include "ui/MessageDialogs.h"
#include "ui_MainWindow.h"

void MainWindow::buildFilterBar()
{
    filterBar_ = new FilterBar(form_->ClientArea);
    filterBar_->hide();
    form_->ClientLayout->insertWidget(0, filterBar_);
    browser_ = std::make_unique<LedgerBrowser>(ledger_, ledgerSource_, *form_->ledgerGrid);
    totalsLabel_ = new QLabel(this);
    totalsLabel_->setObjectName(QStringLiteral("shownTotals"));
    form_->statusBar->addPermanentWidget(totalsLabel_);
    connect(browser_.get(), &LedgerBrowser::totalsChanged, totalsLabel_, &QLabel::setText);
    connect(browser_.get(), &LedgerBrowser::unmatchedRowsShown, this, [this](int count) {
        form_->statusBar->showMessage(
            QStringLiteral("新增的 %1 条记录不符合筛选条件，仍显示在最后，直到筛选改变。").arg(count));
    });
    connect(filterBar_, &FilterBar::filterChanged, this, ui::guarded([this] { applyFilter(); }));
    connect(filterBar_, &FilterBar::closed, form_->ledgerGrid, [this] { form_->ledgerGrid->setFocus(); });
    auto* find = new QAction(QStringLiteral("查找"), this);
    find->setObjectName(QStringLiteral("findAction"));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, this, &MainWindow::showFilterBar);
}

void MainWindow::showFilterBar() { filterBar_->showAndFocus(); }

void MainWindow::applyFilter()
{
    form_->statusBar->clearMessage();
    browser_->show(filterBar_->filter(), browser_->order());
}

store::FilteredTable& MainWindow::filteredRows() { return browser_->filteredRows(); }

CorrectionDialog* MainWindow::activeCorrection() const
{
    return browser_ && browser_->isFiltered() ? filteredCorrection_ : correctionDialog_;
}
