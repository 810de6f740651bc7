#include "report/BudgetModel.h"

#include <QApplication>
#include <QPalette>

#include "ui/FormFont.h"

namespace {

constexpr int kFontPixels = 12;

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void BudgetModel::setStatus(const store::BudgetStatus& status)
{
    beginResetModel();
    status_ = status;
    lines_ = store::budgetLines(status);
    totalsFont_ = ui::designedFont(kFontPixels);
    totalsFont_.setBold(true);
    endResetModel();
}

int BudgetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int BudgetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(store::budgetTitles().size());
}

const store::BudgetLine* BudgetModel::line(int row) const
{
    return row >= 0 && row < static_cast<int>(status_.lines.size()) ? &status_.lines[static_cast<std::size_t>(row)]
                                                                    : nullptr;
}

QVariant BudgetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const std::string& cell = lines_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    const bool totals = index.row() == rowCount() - 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(cell);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() > 0 ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::FontRole: return totals ? QVariant(totalsFont_) : QVariant();
    case Qt::ForegroundRole:
        if (index.column() == 3 && !cell.empty() && cell.front() == '-')
            return QApplication::palette().color(QPalette::Highlight);
        return {};
    case kShareRole: {
        const store::BudgetLine sum = status_.totals();
        const store::BudgetLine* shown = totals ? &sum : line(index.row());
        std::optional<double> share = shown ? shown->share() : std::nullopt;
        return index.column() == kShareColumn && share ? QVariant(*share) : QVariant();
    }
    default: return {};
    }
}

QVariant BudgetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return text(store::budgetTitles()[static_cast<std::size_t>(section)]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section > 0 ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

// Only the budget of a category can be typed; the rest follows from the ledger.
Qt::ItemFlags BudgetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const store::BudgetLine* shown = line(index.row());
    if (index.column() == kBudgetColumn && shown && shown->categoryId != 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool BudgetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const store::BudgetLine* shown = line(index.row());
    if (role != Qt::EditRole || !shown || index.column() != kBudgetColumn || !editor_)
        return false;
    if (value.toString() == data(index, Qt::EditRole).toString())
        return false;
    editor_(shown->categoryId, value.toString().trimmed());
    return true;
}
