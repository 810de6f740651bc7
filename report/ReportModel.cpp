#include "report/ReportModel.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "ui/FormFont.h"
#include "ui/NumberCell.h"

namespace {

constexpr int kFigureColumns = 4;  // income, expense, balance, entries: the last four
constexpr int kFontPixels = 12;

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void ReportModel::setReport(const store::Report& report)
{
    beginResetModel();
    report_ = report;
    titles_ = store::reportTitles(report.grouping);
    totalsFont_ = ui::designedFont(kFontPixels);
    totalsFont_.setBold(true);
    lines_.clear();
    if (!report.isEmpty())
        lines_ = store::reportLines(report);
    endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

bool ReportModel::isAmount(int column) const { return column >= columnCount() - kFigureColumns; }

bool ReportModel::isBalance(int column) const { return column == columnCount() - 2; }

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const std::string& cell = lines_[index.row()][index.column()];
    const bool totals = index.row() == rowCount() - 1;
    switch (role) {
    case Qt::DisplayRole: return text(cell);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (isAmount(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case ui::kNumberRole: return isAmount(index.column());
    case Qt::FontRole: return totals ? QVariant(totalsFont_) : QVariant();
    case Qt::ForegroundRole:
        if (isBalance(index.column()) && !cell.empty() && cell.front() == '-')
            return QApplication::palette().color(QPalette::Highlight);
        return {};
    default: return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return text(titles_[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (isAmount(section) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}
