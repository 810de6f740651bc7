/*
 * Lists the recurring entries due on a day, one table row per element of due_, and posts, skips or
 * postpones the selected rows. loadList and removeRow change the table and due_ together, so table
 * row r stays due_[r]. Each handler walks the selected rows in ascending order and subtracts the
 * number already removed from each index. Only the amount column can be edited; a posted line
 * passes its amount on only when the text differs from what was shown.
 */
#include "entry/DueDialog.h"

#include <QHeaderView>

#include <algorithm>

#include "entry/RecurringDialog.h"
#include "store/data/TableDataset.h"
#include "store/values/DateText.h"
#include "store/values/NumberText.h"
#include "ui/FormFont.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui_DueDialog.h"

namespace {

constexpr int kFontPixels = 12;
// The only editable column; postSelected reads the typed amount from it.
constexpr int kAmountColumn = 2;

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QTableWidgetItem* cell(const QString& value, bool editable = false)
{
    auto* item = new QTableWidgetItem(value);
    // Cells are enabled and selectable; only those built with editable true accept edits.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    return item;
}

}  // namespace

DueDialog::DueDialog(store::TableDataset& ledger, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::DueDialog>()), ledger_(ledger)
{
    form_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::applyDesignedFont(this, kFontPixels);
    form_->dueList->horizontalHeader()->setStretchLastSection(true);
    form_->dueList->verticalHeader()->setDefaultSectionSize(22);
    connect(form_->postButton, &QPushButton::clicked, this, ui::guarded([this] { postSelected(); }));
    connect(form_->skipButton, &QPushButton::clicked, this, ui::guarded([this] { skipSelected(); }));
    connect(form_->postponeButton, &QPushButton::clicked, this, ui::guarded([this] { postponeSelected(); }));
    connect(form_->templatesButton, &QPushButton::clicked, this, ui::guarded([this] { openTemplates(); }));
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

DueDialog::~DueDialog() = default;

void DueDialog::showList()
{
    loadList(store::today());
    ui::showModal(this);
}

bool DueDialog::showWhenDue()
{
    loadList(store::today());
    if (due_.empty())
        return false;
    ui::showModal(this);
    return true;
}

void DueDialog::loadList(const store::DateTime& today)
{
    // due_ is replaced, and the row count follows its size, so rows left from an earlier load are
    // dropped or overwritten.
    due_ = store::dueEntries(*ledger_.connection(), today);
    QTableWidget* list = form_->dueList;
    list->setRowCount(static_cast<int>(due_.size()));
    const char separator = ledger_.locale.decimalSeparator;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r) {
        const store::DueEntry& d = due_[static_cast<std::size_t>(r)];
        list->setItem(r, 0, cell(text(store::dateText(d.date))));
        list->setItem(r, 1, cell(text(d.entry.name)));
        // The same rendering that postSelected compares the typed text against.
        QTableWidgetItem* amount = cell(text(store::formatGeneral(d.entry.subtotal, separator)), true);
        amount->setTextAlignment(Qt::AlignVCenter | Qt::AlignRight);
        list->setItem(r, kAmountColumn, amount);
        list->setItem(r, 3, cell(d.entry.income ? QStringLiteral("收入") : QStringLiteral("支出")));
        list->setItem(r, 4, cell(text(d.entry.rule.description())));
        list->setItem(r, 5, cell(text(d.entry.remarks).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    }
    list->resizeColumnsToContents();
    // Every line starts selected, so pressing a button at once handles them all.
    list->selectAll();
    form_->statusLabel->setText(due_.empty() ? QStringLiteral("没有到期的定期收支。")
                                             : QStringLiteral("到期 %1 笔。").arg(due_.size()));
}

std::vector<int> DueDialog::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : form_->dueList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model's order is not ascending by itself, and the index shift in the handlers
    // needs ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DueDialog::removeRow(int row)
{
    form_->dueList->removeRow(row);
    due_.erase(due_.begin() + row);
}

// The selected lines go in the list's order, the order of the days, each in a transaction of
// its own; as a handled line leaves the list, the lines after it move up one.
void DueDialog::postSelected()
{
    std::vector<int> rows = selectedRows();
    int posted = 0;
    for (int row : rows) {
        // Example: with rows 1 and 3 selected, once row 1 is posted and removed, row 3 stands at 3
        // - 1 = 2.
        const int at = row - posted;
        const store::DueEntry d = due_[static_cast<std::size_t>(at)];
        const QString typed = form_->dueList->item(at, kAmountColumn)->text().trimmed();
        const char separator = ledger_.locale.decimalSeparator;
        std::optional<double> amount;
        // An untouched cell leaves amount empty; the text is trimmed first, so added spaces alone
        // are no change.
        if (typed != text(store::formatGeneral(d.entry.subtotal, separator)))
            amount = store::readNumberTextDouble(typed.toUtf8().toStdString(), separator);
        // A throw here leaves this line and those after it in the list, and the status line keeps
        // the count already posted.
        store::postDue(ledger_, d.entry.id, d.date, amount);
        removeRow(at);
        form_->statusLabel->setText(QStringLiteral("已记账 %1 笔。").arg(++posted));
    }
}

void DueDialog::skipSelected()
{
    int skipped = 0;
    for (int row : selectedRows()) {
        const int at = row - skipped;
        const store::DueEntry& d = due_[static_cast<std::size_t>(at)];
        // Skipping goes through the connection directly rather than the ledger dataset.
        store::skipDue(*ledger_.connection(), d.entry.id, d.date);
        removeRow(at);
        form_->statusLabel->setText(QStringLiteral("已跳过 %1 笔。").arg(++skipped));
    }
}

void DueDialog::postponeSelected()
{
    int left = 0;
    for (int row : selectedRows())
        removeRow(row - left++);
    form_->statusLabel->setText(QStringLiteral("%1 笔留到下次。").arg(left));
}

void DueDialog::openTemplates()
{
    if (!recurringDialog_)
        return;
    recurringDialog_->showList();
    // Reloads once the templates dialog has closed, which also brings back lines postponed earlier
    // in this showing.
    loadList(store::today());
}
