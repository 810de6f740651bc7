#pragma once
// The ledger's charts, drawn with Qt Charts in the skin's colours and fonts, and their saving
// as PNG or SVG. The report window, the query window's "图表…" and plumeth-cli chart draw
// through here, so a chart looks the same wherever it is made.
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QChart;
class QChartView;
class QWidget;
namespace store {
struct Report;
struct ReportPeriod;
}  // namespace store

namespace ui {

// The period as people read it: "2008-7-1 至 2008-7-31", "2008-7-1 起", "全部".
QString periodText(const store::ReportPeriod& period);

// A chart of `report`, for the caller to own. By month (and by item within month, summed per
// month, and by category within month): income and expense bars for every month of the
// period, the months without rows included, and the balance as a line over the months with
// rows, broken where more than a year lies between two of them. By item (or category): the
// expense share of the ten largest items (categories) and one slice for the rest, each named in
// the legend with its amount and share. A report without rows (or, by item, without expenses)
// gives a chart without series whose title says so.
QChart* makeReportChart(const store::Report& report);

// A chart of any table: `categories` along the bottom, one series per entry of `series`
// (bars, or lines when `lines`); `title` above.
struct ChartTable {
    QString title;
    QStringList categories;
    struct Series {
        QString name;
        std::vector<double> values;  // one per category
    };
    std::vector<Series> series;
    bool lines = false;
};
QChart* makeTableChart(const ChartTable& table);

// What a chart shows, as plumeth-cli chart reports it: a bar set, a line (broken or not) and a
// pie each count as one series; categories are the bars' categories or the pie's slices.
struct ChartFigures {
    int series = 0;
    int categories = 0;
};
ChartFigures chartFigures(const QChart* chart);

// Shows `chart` in `view` (taken over) and destroys the chart shown before, which the view
// only lets go of.
void replaceChart(QChartView& view, QChart* chart);

// Writes the view's chart at the view's size: SVG when `path` ends in ".svg" (any case), PNG
// otherwise. Throws std::runtime_error in the program's words when it cannot be written.
void saveChart(QChartView& view, const QString& path);

// Asks for a PNG or SVG file name in the save dialog with `caption`, suggesting
// `suggestedName`, and writes the view's chart there as saveChart() does. Cancelling writes
// nothing.
void askAndSaveChart(QWidget* parent, QChartView& view, const QString& caption, const QString& suggestedName);

// A view of `chart` (which it takes over) at `size`, laid out and ready to save, never shown.
// For drawing without a window, as plumeth-cli chart does.
QChartView* makeOffscreenView(QChart* chart, QSize size);

}  // namespace ui
