#pragma once
// ReportWindow: where the money goes. Income, expense, balance and number of entries over a
// period, by month, by item, by item within month, by category or by category within month,
// as a table with a totals line and as a chart beside it; both can be saved (CSV; PNG or SVG).
// A second page shows a month's budgets (BudgetView); "分类…" opens the categories.
//
// The window is modeless: shown beside the main window, closing it only hides it. Each
// showing, and each change of page, period or grouping, reads the page shown again.
#include <QWidget>

#include <memory>

#include "store/ledger/Report.h"

class BudgetView;
class CategoryDialog;
class QChart;
class QShowEvent;
class ReportModel;
namespace store {
class Connection;
}
namespace Ui {
class ReportWindow;
}

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window hidden, with this year as its period, grouped by month. Nothing is
    // read until it is shown.
    explicit ReportWindow(store::Connection& connection, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // The dialog that "分类…" opens; the window follows its changes.
    void setCategoryDialog(CategoryDialog* dialog);

    // The report shown now, and its chart; the budget page.
    const store::Report& report() const;
    QChart* chart() const;
    BudgetView& budgetView() const { return *budgetView_; }

    // The period and grouping the controls choose.
    store::ReportPeriod chosenPeriod() const;
    store::ReportGrouping chosenGrouping() const;

    // Handlers. Each throws what its steps throw; a click shows it in the default error box.
    // Runs the report for the chosen period and grouping; the table, the chart and the note
    // under them follow. On the budget page, reads the chosen month's budgets instead.
    void refresh();
    // A quick choice of period: sets the pickers (or, for everything, greys them and shows the
    // ledger's first and last day in them) and refreshes. "自定义" keeps the pickers' dates.
    void choosePeriod(int choice);
    // The pickers were changed by hand: the period becomes "自定义".
    void pickDates();
    // "导出 CSV…": the table of the page shown, totals line included, UTF-8 with a byte-order
    // mark.
    void exportTable();
    // "导出图表…": the chart as it is shown, PNG or SVG by the name's extension.
    void exportChart();

protected:
    void showEvent(QShowEvent* event) override;
    // Remembers the choices for the next run (see ui/UserSettings.h).
    void hideEvent(QHideEvent* event) override;

private:
    // The period, its dates and the grouping of the last run, where they make sense.
    void restoreChoices();
    void setUpControls();
    void setUpTable();
    void connectHandlers();
    void showReport(const store::Report& report);
    void showLedgerSpan();
    bool onBudgetPage() const;
    void openCategories();

    std::unique_ptr<Ui::ReportWindow> form_;
    store::Connection& connection_;
    ReportModel* model_;
    BudgetView* budgetView_ = nullptr;
    CategoryDialog* categoryDialog_ = nullptr;
    bool settingDates_ = false;  // the pickers are being set by a quick choice
};
