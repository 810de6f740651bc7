#pragma once
// BudgetView: the budgets of one month, the report window's "预算" page. For each expense
// category the budget, what its items spent, what is left and the share used, with a bar
// (amber from 80 %, red past 100 %); the items without a category and the totals below. A
// budget is typed into its cell: for every month while "每月相同" is ticked, otherwise for the
// chosen month only; an empty cell removes it.
#include <QWidget>

#include <memory>

#include "store/ledger/BudgetStatus.h"

class BudgetModel;
namespace store {
class Connection;
}
namespace Ui {
class BudgetView;
}

class BudgetView : public QWidget {
    Q_OBJECT
public:
    // Starts on this month; nothing is read until refresh().
    explicit BudgetView(store::Connection& connection, QWidget* parent = nullptr);
    ~BudgetView() override;

    store::BudgetMonth chosenMonth() const;
    const store::BudgetStatus& status() const;

    // Handlers; each throws what its steps throw.
    //
    // Reads the chosen month's status.
    void refresh();
    // Stores `text` as the budget of category `id` (as "每月相同" says), then reads again.
    void setBudgetText(long long id, const QString& text);

private:
    std::unique_ptr<Ui::BudgetView> form_;
    store::Connection& connection_;
    BudgetModel* model_;
};
