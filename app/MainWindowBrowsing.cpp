// MainWindow's filter bar, the order chosen by a click on a column title, the totals in its
// status bar, and the choice of the correction dialog for the rows the grid shows.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/FilterBar.h"
#include "app/LedgerBrowser.h"
#include "app/MainWindow.h"
#include "app/ShownTotals.h"
#include "store/data/TableDataset.h"
#include "ui/ContextMenu.h"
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
    showOrder(order);
}

void MainWindow::showOrder(const store::LedgerOrder& order)
{
    QHeaderView* titles = form_->ledgerGrid->horizontalHeader();
    try {
        browser_->show(filterBar_->filter(), order);
    } catch (...) {
        titles->setSortIndicator(-1, Qt::AscendingOrder);
        throw;
    }
    titles->setSortIndicator(order.isTableOrder() ? -1 : ledger_.findField(order.column),
                             order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

namespace {

// "名称：香烟　小计：15　日期：2008-1-5", from the current row of `shown`.
QString rowDescription(const store::Dataset& shown)
{
    QString text;
    for (const char* name : {"名称", "小计", "日期"}) {
        const int field = shown.findField(name);
        QString value = field < 0 ? QString() : QString::fromStdString(shown.displayText(shown.currentRow(), field));
        text += (text.isEmpty() ? "" : "　") + QString::fromUtf8(name) + QStringLiteral("：") +
                (value.isEmpty() ? QStringLiteral("（空）") : value);
    }
    return text;
}

}  // namespace

// Delete and the grid's "删除记录" delete the row the grid stands on, once the user has
// seen it named and said yes; the file keeps it among the deleted rows.
void MainWindow::buildDeleteAction()
{
    auto* remove = new QAction(QStringLiteral("删除记录"), form_->ledgerGrid);
    remove->setObjectName(QStringLiteral("deleteAction"));
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    form_->ledgerGrid->addAction(remove);
    connect(remove, &QAction::triggered, this, ui::guarded([this] { deleteShownRow(); }));
}

bool MainWindow::canDeleteShownRow() const
{
    const store::Dataset* shown = ledgerSource_.dataSet();
    return shown && shown->isActive() && shown->canModify() && shown->state() == store::DataSetState::Browse &&
           shown->currentRow() >= 0 && !shown->isEmpty();
}

void MainWindow::deleteShownRow()
{
    if (!canDeleteShownRow())
        return;
    store::Dataset& shown = *ledgerSource_.dataSet();
    QMessageBox box(QMessageBox::Question, QStringLiteral("删除记录"),
                    QStringLiteral("删除这条记录吗？\n\n%1\n\n删除的记录保留 90 天，可以用“恢复删除的记录…”找回。")
                        .arg(rowDescription(shown)),
                    QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(QStringLiteral("删除"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        shown.remove();
}

void MainWindow::showFilterBar() { filterBar_->showAndFocus(); }

void MainWindow::applyFilter()
{
    form_->statusBar->clearMessage();
    browser_->show(filterBar_->filter(), browser_->order());
}

store::FilteredTable& MainWindow::filteredRows() { return browser_->filteredRows(); }

bool MainWindow::shownTotalsSettled() const { return browser_->totals().isSettled(); }

CorrectionDialog* MainWindow::activeCorrection() const
{
    return browser_ && browser_->isFiltered() ? filteredCorrection_ : correctionDialog_;
}
