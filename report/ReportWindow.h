#pragma once
// ReportWindow: where the money goes. Income, expense, balance and number of entries over a
// period, by month, by item or by item within month, as a table with a totals line and as a
// chart beside it; both can be saved (CSV; PNG or SVG).
//
// The window is modeless: shown beside the main window, closing it only hides it. Each
// showing, and each change of period or grouping, runs the report again.
#include <QWidget>

#include <memory>

#include "store/ledger/Report.h"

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

    // The report shown now, and its chart.
    const store::Report& report() const;
    QChart* chart() const;

    // The period and grouping the controls choose.
    store::ReportPeriod chosenPeriod() const;
    store::ReportGrouping chosenGrouping() const;

    // Handlers. Each throws what its steps throw; a click shows it in the default error box.
    // Runs the report for the chosen period and grouping; the table, the chart and the note
    // under them follow.
    void refresh();
    // A quick choice of period: sets the pickers (or, for everything, greys them and shows the
    // ledger's first and last day in them) and refreshes. "自定义" keeps the pickers' dates.
    void choosePeriod(int choice);
    // The pickers were changed by hand: the period becomes "自定义".
    void pickDates();
    // "导出 CSV…": the table, totals line included, UTF-8 with a byte-order mark.
    void exportTable();
    // "导出图表…": the chart as it is shown, PNG or SVG by the name's extension.
    void exportChart();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUpControls();
    void setUpTable();
    void connectHandlers();
    void showReport(const store::Report& report);
    void showLedgerSpan();

    std::unique_ptr<Ui::ReportWindow> form_;
    store::Connection& connection_;
    ReportModel* model_;
    bool settingDates_ = false;  // the pickers are being set by a quick choice
};
