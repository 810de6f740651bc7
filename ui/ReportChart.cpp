#include "ui/ReportChart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "store/ledger/Report.h"
#include "store/values/DateText.h"
#include "ui/FormFont.h"
#include "ui/SaveFile.h"

namespace ui {
namespace {

constexpr int kPieSlices = 10;      // the largest items; the rest share one slice
constexpr int kUprightLabels = 12;  // more categories than this are written sideways
constexpr int kMonthLabels = 36;    // more months than this are labelled by their years

// Income keeps the ledger's green, expense the skin's red accent.
const QColor kIncome(0x4e, 0x8a, 0x3e);
const QColor kBalance(0x35, 0x50, 0x6b);
const char* const kSliceColours[] = {"#a3271f", "#c8642a", "#d9a441", "#7c9a3d", "#3f7f6e", "#3b6ea5",
                                     "#6b4f9b", "#9b4f7a", "#8a6d4e", "#5d5d5d", "#b8ab96"};

QColor expenseColour() { return QApplication::palette().color(QPalette::Highlight); }

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A chart with the skin's surfaces, text colour and fonts, and no animation (the first paint
// is the finished chart).
QChart* styledChart(const QString& title)
{
    const QPalette palette = QApplication::palette();
    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeLight);  // first: a theme resets every colour below
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(palette.color(QPalette::Base));
    chart->setBackgroundPen(QPen(palette.color(QPalette::Mid)));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont titleFont = designedFont(14);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(palette.color(QPalette::WindowText));
    chart->setTitle(title);
    chart->legend()->setFont(designedFont(12));
    chart->legend()->setLabelColor(palette.color(QPalette::WindowText));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void styleAxis(QAbstractAxis* axis)
{
    const QPalette palette = QApplication::palette();
    axis->setLabelsFont(designedFont(11));
    axis->setLabelsColor(palette.color(QPalette::WindowText));
    axis->setLinePenColor(palette.color(QPalette::Dark));
    axis->setGridLineColor(palette.color(QPalette::Midlight).darker(108));
}

// Category axis along the bottom, value axis at the left from min(0, low) to a little above
// high, so that the tallest bar stays clear of the frame.
void addAxes(QChart* chart, const QStringList& categories, double low, double high)
{
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    if (categories.size() > kUprightLabels)
        x->setLabelsAngle(-90);
    auto* y = new QValueAxis;
    const double bottom = std::min(0.0, low), top = std::max(high, low + 1.0);
    y->setRange(bottom, top + (top - bottom) / 20);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        styleAxis(axis);
        chart->addAxis(axis, axis == x ? Qt::AlignBottom : Qt::AlignLeft);
        for (QAbstractSeries* s : chart->series())
            s->attachAxis(axis);
    }
}

QBarSet* barSet(const QString& name, const QColor& colour)
{
    auto* set = new QBarSet(name);
    set->setColor(colour);
    set->setBorderColor(colour.darker(130));
    return set;
}

// "2008-07" as a count of months (2008 * 12 + 6), and back; -1 for any other text.
int monthNumber(const std::string& key)
{
    int year = 0, month = 0;
    char dash = 0;
    if (key.size() != 7 || std::sscanf(key.c_str(), "%4d%c%2d", &year, &dash, &month) != 3 || dash != '-' ||
        month < 1 || month > 12)
        return -1;
    return year * 12 + month - 1;
}

QString monthLabel(int number)
{
    return QStringLiteral("%1-%2")
        .arg(number / 12, 4, 10, QLatin1Char('0'))
        .arg(number % 12 + 1, 2, 10, QLatin1Char('0'));
}

int monthOf(const store::DateTime& d) { return d.year * 12 + d.month - 1; }

// One category of the month chart: a month (or the rows without a date) and its row, if any.
struct ChartMonth {
    QString label;
    const store::ReportRow* row = nullptr;  // none for a month without rows
    bool dated = true;
};

// Every month of the period, those without rows included, so that the bars stand as far apart
// as the months: from the period's first month (or the first with rows, when the period is
// open or longer than kLongestSpan) to its last; then the rows without a date. A span of more
// than kLongestSpan months even between rows (a mistyped year) shows only the months with rows.
std::vector<ChartMonth> chartMonths(const store::Report& months)
{
    constexpr int kLongestSpan = 1200;
    std::map<int, const store::ReportRow*> dated;
    std::vector<ChartMonth> shown;
    const store::ReportRow* undated = nullptr;
    for (const store::ReportRow& row : months.rows) {
        const int number = monthNumber(row.month);
        if (number < 0)
            undated = &row;
        else if (row.entries > 0)
            dated[number] = &row;
    }
    if (!dated.empty()) {
        int first = dated.begin()->first, last = dated.rbegin()->first;
        const store::ReportPeriod& period = months.period;
        if (period.from && period.to && monthOf(*period.to) - monthOf(*period.from) <= kLongestSpan) {
            first = std::min(first, monthOf(*period.from));
            last = std::max(last, monthOf(*period.to));
        }
        if (last - first <= kLongestSpan) {
            for (int m = first; m <= last; ++m) {
                auto found = dated.find(m);
                shown.push_back({monthLabel(m), found == dated.end() ? nullptr : found->second});
            }
        } else {
            for (const auto& [number, row] : dated)
                shown.push_back({monthLabel(number), row});
        }
    }
    if (undated)
        shown.push_back({QString::fromUtf8(store::kNoDateLabel), undated, false});
    return shown;
}

// The balance as a line over the months with rows. A gap of more than a year between two of
// them breaks the line, and the rows without a date stand apart as a point of their own: each
// piece is a series of its own, and only the first has a legend entry.
std::vector<QLineSeries*> balanceLines(const std::vector<ChartMonth>& months)
{
    constexpr int kLongestBridge = 12;  // empty months a line may cross
    std::vector<QLineSeries*> lines;
    int lastWithRows = -1;
    for (std::size_t i = 0; i < months.size(); ++i) {
        const ChartMonth& m = months[i];
        if (!m.row)
            continue;
        const int index = static_cast<int>(i);
        if (lines.empty() || !m.dated || index - lastWithRows - 1 > kLongestBridge) {
            auto* line = new QLineSeries;
            line->setName(QStringLiteral("结余"));
            line->setPen(QPen(kBalance, 2));
            line->setPointsVisible(true);
            lines.push_back(line);
        }
        lines.back()->append(index, m.row->balanceCents() / 100.0);
        lastWithRows = index;
    }
    return lines;
}

// Over many months a label per month cannot be read: the months' own labels give way to the
// years, written where each January begins (every few years over a long span).
void labelYears(QChart* chart, const std::vector<ChartMonth>& months)
{
    constexpr int kMostYearLabels = 16;
    std::vector<int> januaries;
    for (std::size_t i = 0; i < months.size(); ++i)
        if (months[i].dated && months[i].label.endsWith(QStringLiteral("-01")))
            januaries.push_back(static_cast<int>(i));
    const std::size_t step = januaries.size() / kMostYearLabels + 1;
    auto* years = new QCategoryAxis;
    years->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    years->setRange(-0.5, static_cast<double>(months.size()) - 0.5);
    for (std::size_t k = 0; k < januaries.size(); k += step)
        years->append(months[januaries[k]].label.left(4), januaries[k] - 0.5);
    styleAxis(years);
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        axis->setLabelsVisible(false);
        axis->setGridLineVisible(false);
        axis->setLineVisible(false);
    }
    chart->addAxis(years, Qt::AlignBottom);
}

QChart* monthChart(const store::Report& report, const QString& period)
{
    QChart* chart = styledChart(QStringLiteral("收支（按月） %1").arg(period));
    const store::Report months = report.grouping == store::ReportGrouping::Month ? report : store::monthTotals(report);
    const std::vector<ChartMonth> shown = chartMonths(months);
    QBarSet* income = barSet(QStringLiteral("收入"), kIncome);
    QBarSet* expense = barSet(QStringLiteral("支出"), expenseColour());
    QStringList categories;
    double low = 0, high = 0;
    for (const ChartMonth& m : shown) {
        const double in = m.row ? m.row->incomeCents / 100.0 : 0, out = m.row ? m.row->expenseCents / 100.0 : 0;
        const double left = m.row ? m.row->balanceCents() / 100.0 : 0;
        categories << m.label;
        *income << in;
        *expense << out;
        low = std::min(low, left);
        high = std::max({high, in, out, left});
    }
    auto* bars = new QBarSeries;
    bars->append(income);
    bars->append(expense);
    chart->addSeries(bars);
    const std::vector<QLineSeries*> lines = balanceLines(shown);
    for (QLineSeries* line : lines)
        chart->addSeries(line);
    addAxes(chart, categories, low, high);
    if (categories.size() > kMonthLabels)
        labelYears(chart, shown);
    for (std::size_t i = 1; i < lines.size(); ++i)
        for (QLegendMarker* marker : chart->legend()->markers(lines[i]))
            marker->setVisible(false);
    return chart;
}

QChart* itemChart(const store::Report& report, const QString& period)
{
    std::vector<const store::ReportRow*> items;
    double total = 0;
    for (const store::ReportRow& row : report.rows)
        if (row.expenseCents > 0) {
            items.push_back(&row);
            total += row.expenseCents / 100.0;
        }
    if (items.empty())
        return styledChart(QStringLiteral("此期间没有支出（%1）").arg(period));
    std::stable_sort(items.begin(), items.end(),
                     [](const auto* a, const auto* b) { return a->expenseCents > b->expenseCents; });
    const bool byCategory = store::groupsByCategory(report.grouping);
    QChart* chart = styledChart(
        (byCategory ? QStringLiteral("支出构成（按分类） %1") : QStringLiteral("支出构成（按名称） %1")).arg(period));
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* pie = new QPieSeries;
    double rest = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (static_cast<int>(i) < kPieSlices)
            pie->append(fromUtf8(items[i]->item), items[i]->expenseCents / 100.0);
        else
            rest += items[i]->expenseCents / 100.0;
    }
    if (rest > 0)
        pie->append(QStringLiteral("其他"), rest);
    const QList<QPieSlice*> slices = pie->slices();
    for (int i = 0; i < slices.size(); ++i) {
        QPieSlice* slice = slices[i];
        bool isRest = rest > 0 && i == slices.size() - 1;
        const int colour = isRest ? static_cast<int>(std::size(kSliceColours)) - 1 : i % kPieSlices;
        slice->setColor(QColor(QLatin1String(kSliceColours[colour])));
        slice->setBorderColor(QApplication::palette().color(QPalette::Base));
        // Labels beside the slices would be cut at the chart's edge and crowd each other; the
        // legend names every slice with its amount and share instead.
        const double share = slice->value() / total;
        slice->setLabel(QStringLiteral("%1  %2  (%3%)")
                            .arg(slice->label(), QString::number(slice->value(), 'f', 2))
                            .arg(share * 100, 0, 'f', 1));
        slice->setLabelVisible(false);
    }
    pie->setPieSize(0.7);
    chart->addSeries(pie);
    return chart;
}

QString dayText(const store::DateTime& d) { return fromUtf8(store::dateText(d)); }

}  // namespace

QString periodText(const store::ReportPeriod& period)
{
    if (period.from && period.to)
        return QStringLiteral("%1 至 %2").arg(dayText(*period.from), dayText(*period.to));
    if (period.from)
        return QStringLiteral("%1 起").arg(dayText(*period.from));
    if (period.to)
        return QStringLiteral("至 %1").arg(dayText(*period.to));
    return QStringLiteral("全部");
}

QChart* makeReportChart(const store::Report& report)
{
    const QString period = periodText(report.period);
    if (report.isEmpty())
        return styledChart(QStringLiteral("此期间没有记录（%1）").arg(period));
    if (!store::groupsByMonth(report.grouping))
        return itemChart(report, period);
    return monthChart(report, period);
}

QChart* makeTableChart(const ChartTable& table)
{
    QChart* chart = styledChart(table.title);
    double low = 0, high = 0;
    auto* bars = table.lines ? nullptr : new QBarSeries;
    for (std::size_t s = 0; s < table.series.size(); ++s) {
        const ChartTable::Series& series = table.series[s];
        const QColor colour{QLatin1String(kSliceColours[s % kPieSlices])};
        for (double v : series.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (bars) {
            QBarSet* set = barSet(series.name, colour);
            for (double v : series.values)
                *set << v;
            bars->append(set);
            continue;
        }
        auto* line = new QLineSeries;
        line->setName(series.name);
        line->setPen(QPen(colour, 2));
        for (std::size_t i = 0; i < series.values.size(); ++i)
            line->append(static_cast<double>(i), series.values[i]);
        chart->addSeries(line);
    }
    if (bars)
        chart->addSeries(bars);
    addAxes(chart, table.categories, low, high);
    return chart;
}

ChartFigures chartFigures(const QChart* chart)
{
    ChartFigures figures;
    QStringList lines;  // a line broken in pieces is still one line
    for (QAbstractSeries* series : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            figures.series += static_cast<int>(bars->count());
        } else if (auto* pie = qobject_cast<QPieSeries*>(series)) {
            figures.series += 1;
            figures.categories = std::max(figures.categories, static_cast<int>(pie->count()));
        } else if (!lines.contains(series->name())) {
            lines << series->name();
            figures.series += 1;
        }
    }
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            figures.categories = std::max(figures.categories, static_cast<int>(categories->count()));
    return figures;
}

void replaceChart(QChartView& view, QChart* chart)
{
    QChart* old = view.chart();
    view.setChart(chart);
    delete old;
}

void saveChart(QChartView& view, const QString& path)
{
    const QSize size = view.size();
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    writeFileAtomically(path, [&](QIODevice& device) {
        if (svg) {
            QSvgGenerator generator;
            generator.setOutputDevice(&device);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(view.chart()->title());
            QPainter painter(&generator);
            view.render(&painter);
            return;
        }
        if (!view.grab().toImage().save(&device, "PNG"))
            throw std::runtime_error(QStringLiteral("无法写入文件“%1”").arg(path).toStdString());
    });
}

void askAndSaveChart(QWidget* parent, QChartView& view, const QString& caption, const QString& suggestedName)
{
    const QString path = askSaveFileName(parent, caption, suggestedName,
                                         {QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("SVG 图形 (*.svg)")});
    if (!path.isEmpty())
        saveChart(view, path);
}

QChartView* makeOffscreenView(QChart* chart, QSize size)
{
    auto* view = new QChartView(chart);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setFrameShape(QFrame::NoFrame);
    view->setRenderHint(QPainter::Antialiasing);
    view->resize(size);
    view->show();
    QCoreApplication::sendPostedEvents();
    return view;
}

}  // namespace ui
