#include "ui/GridModel.h"

#include <QTimer>

#include <algorithm>

#include "ui/MessageDialogs.h"
#include "ui/NumberCell.h"

namespace ui {

using store::DataEvent;
using store::DataSetState;
using store::FieldKind;

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::apply(DataEvent event, store::Dataset* dataSet)
{
    switch (event) {
    case DataEvent::Opened: reset(dataSet); break;
    case DataEvent::Closed: reset(nullptr); break;
    default:
        if (dataSet_)
            placeWindow(start_, true);
        break;
    }
}

void GridModel::reset(store::Dataset* dataSet)
{
    beginResetModel();
    dataSet_ = dataSet && dataSet->isActive() ? dataSet : nullptr;
    columns_ = dataSet_ ? static_cast<int>(dataSet_->fields().size()) : 0;
    start_ = 0;
    rows_ = dataSet_ ? static_cast<int>(std::min<long long>(kWindowRows, rowTotal())) : 0;
    endResetModel();
}

long long GridModel::rowTotal() const
{
    return dataSet_ ? dataSet_->knownRowCount() + (dataSet_->hasPendingRow() ? 1 : 0) : 0;
}

int GridModel::modelRow(long long datasetRow) const
{
    return datasetRow >= start_ && datasetRow < start_ + rows_ ? static_cast<int>(datasetRow - start_) : -1;
}

void GridModel::showRows(long long first, int count)
{
    if (!dataSet_)
        return;
    first = std::max(0LL, first);
    fetchPast(first + count);
    long long total = rowTotal();
    long long window = std::min<long long>(kWindowRows, total);
    long long start = start_;
    if (first < start || std::min(first + count, total) > start + window)
        start = first - (kWindowRows - count) / 2;  // the shown rows in the middle of the window
    placeWindow(start, false);
}

// Reads a dataset that is read as it is scrolled until it knows a row past the first `rows`
// (or all of them), a page at a time.
void GridModel::fetchPast(long long rows)
{
    if (dataSet_->allRowsKnown() || dataSet_->hasPendingRow() || dataSet_->knownRowCount() > rows)
        return;
    try {
        dataSet_->fetchRows((rows / kFetchPage + 1) * kFetchPage);
    } catch (const std::exception& e) {
        // The grid asks while it follows the dataset or lays out: report once that is over.
        QString message = QString::fromUtf8(e.what());
        QTimer::singleShot(0, [message] { showError(message); });
    }
}

// Puts the window at `start` (kept inside the dataset's rows) and brings the row count in
// line with the dataset: rows come and go at the window's end. Every row is shown again when
// the window moved or `changed` says the rows may have changed.
void GridModel::placeWindow(long long start, bool changed)
{
    long long total = rowTotal();
    int rows = static_cast<int>(std::min<long long>(kWindowRows, total));
    start = std::clamp(start, 0LL, total - rows);
    changed = changed || start != start_;
    start_ = start;
    if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (changed && rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int GridModel::currentRow() const { return dataSet_ ? modelRow(dataSet_->currentRow()) : -1; }

GridModel::Mark GridModel::markAt(int row) const
{
    if (row < 0 || row != currentRow())
        return Mark::None;
    switch (dataSet_->state()) {
    case DataSetState::Insert: return Mark::Insert;
    case DataSetState::Edit: return Mark::Edit;
    default: return Mark::Current;
    }
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!dataSet_ || !index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    if (role == Qt::TextAlignmentRole || role == kNumberRole) {
        const bool number = store::isNumeric(dataSet_->fields()[static_cast<std::size_t>(index.column())].kind);
        if (role == kNumberRole)
            return number;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    try {
        QString text = QString::fromStdString(dataSet_->displayText(datasetRow(index.row()), index.column()));
        // One line per row: a remark written over several lines shows its first.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == '\r' || text[i] == '\n')
                return text.left(i);
        return text;
    } catch (const std::exception&) {
        return {};  // a row the engine cannot read shows empty; the next move reports it
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || !dataSet_ || section < 0 || section >= columns_)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(dataSet_->fields()[static_cast<std::size_t>(section)].name);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace ui
