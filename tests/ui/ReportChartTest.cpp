// The report's charts as a reader takes them in: months as far apart as they are, a balance
// line that does not bridge long gaps, and a pie whose every slice is named in full.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>

#include <memory>

#include "store/ledger/Report.h"
#include "ui/ReportChart.h"

namespace {

// Amounts are in cents; every row counts a single entry.
store::ReportRow monthRow(const char* month, long long income, long long expense)
{
    store::ReportRow row;
    row.month = month;
    row.incomeCents = income;
    row.expenseCents = expense;
    row.entries = 1;
    return row;
}

// The categories of the first horizontal bar-category axis, or an empty list if the chart has
// none.
QStringList categoriesOf(const QChart& chart)
{
    for (QAbstractAxis* axis : chart.axes(Qt::Horizontal))
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            return categories->categories();
    return {};
}

// The chart's line series in the chart's order; the bar and other series are skipped.
std::vector<QLineSeries*> linesOf(const QChart& chart)
{
    std::vector<QLineSeries*> lines;
    for (QAbstractSeries* series : chart.series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            lines.push_back(line);
    return lines;
}

TEST(ReportChart, EveryMonthIsACategoryAndTheBalanceBreaksOverAGapOfMoreThanAYear)
{
    store::Report report;  // everything: the months between are as the store leaves them
    report.rows = {monthRow("2008-07", 400000, 55500), monthRow("2008-10", 0, 5200), monthRow("2026-12", 0, 3000),
                   monthRow(store::kNoDateLabel, 0, 990)};
    std::unique_ptr<QChart> chart(ui::makeReportChart(report));
    const QStringList categories = categoriesOf(*chart);
    // From 2008-07 to 2026-12 is 221 months apart, so 222 month categories, plus one for the
    // undated rows.
    ASSERT_EQ(categories.size(), 222 + 1) << "2008-07 to 2026-12, then the rows without a date";
    EXPECT_EQ(categories.mid(0, 4), (QStringList{"2008-07", "2008-08", "2008-09", "2008-10"}));
    EXPECT_EQ(categories.mid(221), (QStringList{"2026-12", QString::fromUtf8(store::kNoDateLabel)}));

    const std::vector<QLineSeries*> lines = linesOf(*chart);
    // The gap of more than a year between 2008-10 and 2026-12 splits the balance line, and the
    // undated category gets a line of its own.
    ASSERT_EQ(lines.size(), 3u) << "2008-07 to 2008-10 joined; 2026-12 and the undated rows apart";
    // Each point is that month's income minus expense in yuan: (400000 - 55500) / 100 = 3445 at
    // index 0, and -5200 / 100 = -52 at index 3.
    EXPECT_EQ(lines[0]->points(), (QList<QPointF>{{0, 3445}, {3, -52}}));
    EXPECT_EQ(lines[1]->points(), (QList<QPointF>{{221, -30}}));
    // The undated rows' 990 cents of expense give -9.9 at the last category, index 222.
    EXPECT_EQ(lines[2]->points(), (QList<QPointF>{{222, -9.9}}));
    int balanceEntries = 0;
    // release() hands the chart to the view, so the unique_ptr no longer deletes it.
    std::unique_ptr<QChartView> view(ui::makeOffscreenView(chart.release(), QSize(800, 500)));  // lays the legend out
    for (QLegendMarker* marker : view->chart()->legend()->markers())
        balanceEntries += marker->isVisible() && marker->label() == QString::fromUtf8("结余");
    EXPECT_EQ(balanceEntries, 1);
    EXPECT_EQ(ui::chartFigures(view->chart()).series, 3) << "income, expense and one balance line";
}

TEST(ReportChart, AChosenPeriodShowsItsMonthsWithoutRowsToo)
{
    store::Report report;
    // A chosen period of all 2008 gives twelve categories even though only July has a row; July
    // sits at index 6 with -100 / 100 = -1.
    report.period = {store::DateTime{2008, 1, 1}, store::DateTime{2008, 12, 31}};
    report.rows = {monthRow("2008-07", 0, 100)};
    std::unique_ptr<QChart> chart(ui::makeReportChart(report));
    const QStringList categories = categoriesOf(*chart);
    ASSERT_EQ(categories.size(), 12);
    EXPECT_EQ(categories.front(), "2008-01");
    EXPECT_EQ(categories.back(), "2008-12");
    EXPECT_EQ(linesOf(*chart).at(0)->points(), (QList<QPointF>{{6, -1}}));
}

// Labels beside the slices were cut at the chart's edge and left small slices unnamed: every
// slice is named in the legend with its amount and share instead.
TEST(ReportChart, ThePieNamesEverySliceWithItsAmountAndShareInTheLegend)
{
    store::Report report;
    report.grouping = store::ReportGrouping::Item;
    // The three items total 100000 cents, so their shares are 90%, 9% and 1%.
    for (auto [item, cents] : {std::pair{"大米", 90000LL}, {"公交卡", 9000LL}, {"盐", 1000LL}}) {
        store::ReportRow row;
        row.item = item;
        row.expenseCents = cents;
        row.entries = 1;
        report.rows.push_back(row);
    }
    std::unique_ptr<QChart> chart(ui::makeReportChart(report));
    auto* pie = qobject_cast<QPieSeries*>(chart->series().at(0));
    ASSERT_NE(pie, nullptr);
    QStringList legend;
    for (QLegendMarker* marker : chart->legend()->markers(pie))
        legend << marker->label();
    // Each label is the item, two spaces, the amount in yuan with two decimals, two spaces, and
    // the share to one decimal in parentheses.
    EXPECT_EQ(legend,
              (QStringList{QString::fromUtf8("大米  900.00  (90.0%)"), QString::fromUtf8("公交卡  90.00  (9.0%)"),
                           QString::fromUtf8("盐  10.00  (1.0%)")}));
    for (QPieSlice* slice : pie->slices())
        EXPECT_FALSE(slice->isLabelVisible()) << "nothing is drawn beside the pie";
    EXPECT_TRUE(chart->legend()->isVisible());
}

}  // namespace
