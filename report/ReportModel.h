#pragma once
// ReportModel: a report as a table for a view: one line per group, then the totals line
// ("合计", in bold), amounts to the cent and right-aligned, a negative balance in the skin's
// red. A report without rows is an empty table (no totals line).
#include <QAbstractTableModel>
#include <QFont>

#include "store/ledger/Report.h"

class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setReport(const store::Report& report);
    const store::Report& report() const { return report_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool isAmount(int column) const;  // income, expense, balance and entries are numbers
    bool isBalance(int column) const;

    store::Report report_;
    std::vector<std::string> titles_ = store::reportTitles(store::ReportGrouping::Month);
    std::vector<std::vector<std::string>> lines_;  // the rows, then the totals
    QFont totalsFont_;                             // bold; made with the report, not on every paint
};
