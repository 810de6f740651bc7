// MainWindow's filter bar, the order chosen by a click on a column title, the totals in its
// status bar, and the choice of the correction dialog for the rows the grid shows.
#include <QAction>
#include <QHeaderView>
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
    QHeaderView* titles = form_->ledgerGrid->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int section) { ui::guard([this, section] { sortBy(section); }); });
}

// A click on a column's title sorts by it, ascending; a second click descending; a third
// brings back the table's order. The title shows the mark of the order in force.
void MainWindow::sortBy(int column)
{
    const auto& fields = ledger_.fields();
    if (column < 0 || column >= static_cast<int>(fields.size()))
        return;
    store::LedgerOrder order = browser_->order();
    const std::string& name = fields[static_cast<std::size_t>(column)].name;
    if (order.column != name)
        order = {name, false};
    else if (!order.descending)
        order.descending = true;
    else
        order = {};
    QHeaderView* titles = form_->ledgerGrid->horizontalHeader();
    try {
        browser_->show(filterBar_->filter(), order);
    } catch (...) {
        titles->setSortIndicator(-1, Qt::AscendingOrder);
        throw;
    }
    titles->setSortIndicator(order.isTableOrder() ? -1 : column,
                             order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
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
