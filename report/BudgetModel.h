#pragma once
// BudgetModel: a month's budget status as a table for a view: one line per category (budget,
// spent, left, share), then the totals line in bold; a negative amount left in the skin's
// red. The budget of a category is edited in place: the text typed is handed to the model's
// editor, which stores it.
#include <QAbstractTableModel>
#include <QFont>

#include <functional>

#include "store/ledger/BudgetStatus.h"

class BudgetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBudgetColumn = 1;
    static constexpr int kShareColumn = 4;
    // The share used, a double, in the share column of a line with a budget above 0.
    static constexpr int kShareRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setStatus(const store::BudgetStatus& status);
    const store::BudgetStatus& status() const { return status_; }
    // Called with the category's id and the text typed into its budget cell.
    void setEditor(std::function<void(long long category, const QString& text)> editor) { editor_ = std::move(editor); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const store::BudgetLine* line(int row) const;  // nullptr for the totals line

    store::BudgetStatus status_;
    std::vector<std::vector<std::string>> lines_;  // the lines, then the totals
    std::function<void(long long, const QString&)> editor_;
    QFont totalsFont_;
};
