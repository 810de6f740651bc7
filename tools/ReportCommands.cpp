/*
 * Implements report, which prints a grouped report of a ledger as an aligned table or as CSV, and
 * chart, which draws the same report into a PNG or SVG file. Both commands check every option
 * before openLedger, then run the report through runReport on the connection. chart then starts an
 * offscreen QApplication, applies the skin, and renders the chart into a view of the requested
 * size. It saves that view to the file and prints the file name, the size, and the series and
 * category counts.
 */
#include "tools/ReportCommands.h"

#include <QApplication>
#include <QChartView>

#include <cctype>
#include <cstdio>
#include <memory>

#include "store/ledger/Csv.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/Report.h"
#include "store/values/DateText.h"
#include "tools/Args.h"
#include "tools/Passwords.h"
#include "tools/TextTable.h"
#include "ui/ReportChart.h"
#include "ui/Skin.h"

namespace cli {
namespace {

// The bounds in pixels for each side given by --size.
constexpr int kMinSide = 100, kMaxSide = 8000;

store::ReportGrouping grouping(const Args& a, bool withMonthItem)
{
    // report passes true: --by is optional, defaults to month, and also allows month-item and
    // month-category. chart passes false and requires --by to be month, item or category.
    const std::string by = withMonthItem ? a.option("--by", "month") : a.required("--by");
    if (by == "month")
        return store::ReportGrouping::Month;
    if (by == "item")
        return store::ReportGrouping::Item;
    if (by == "month-item" && withMonthItem)
        return store::ReportGrouping::MonthItem;
    if (by == "category")
        return store::ReportGrouping::Category;
    if (by == "month-category" && withMonthItem)
        return store::ReportGrouping::MonthCategory;
    throw UsageError(withMonthItem ? "--by takes month, item, month-item, category or month-category"
                                   : "--by takes month, item or category");
}

store::ReportPeriod period(const Args& a) { return {dateOption(a, "--from"), dateOption(a, "--to")}; }

QSize sizeOption(const Args& a)
{
    int w = 0, h = 0;
    char end = 0;
    const std::string text = a.option("--size", "800x500");
    // %c must stay unmatched, so the count is exactly 2 only when nothing follows the height.
    // "800x500" passes; "800x500px" gives 3 and is refused, as is "50x500" for being under
    // kMinSide.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < kMinSide || h < kMinSide || w > kMaxSide ||
        h > kMaxSide)
        throw UsageError("--size takes WIDTHxHEIGHT, each from 100 to 8000");
    return {w, h};
}

std::string outOption(const Args& a)
{
    const std::string out = a.required("--out");
    auto endsWith = [&](const char* suffix) {
        std::string lower;
        for (char c : out)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The name is compared in lower case, so "Chart.PNG" is accepted; its length must exceed
        // four, so a bare ".png" is refused.
        return lower.size() > 4 && lower.compare(lower.size() - 4, 4, suffix) == 0;
    };
    if (!endsWith(".png") && !endsWith(".svg"))
        throw UsageError("--out takes a file name ending in .png or .svg");
    return out;
}

// The chart is drawn without a display; Qt's notes about that are not the user's business.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only critical and fatal messages reach standard error; debug, info and warning messages are
    // dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int report(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, {"--password", "--password-file", "--by", "--from", "--to"}, {"--csv"});
    // Grouping, period and file are all checked before openLedger, so usage errors come before a
    // password prompt.
    const store::ReportGrouping by = grouping(a, true);
    const store::ReportPeriod when = period(a);
    const std::string file = onlyFile(a);
    OpenLedger open = openLedger(a, file);
    const store::Report result = store::runReport(open.ledger->connection(), by, when);
    if (a.has("--csv")) {
        store::writeReportCsv(result, out);
        return 0;
    }
    std::vector<std::vector<std::string>> lines = store::reportLines(result);
    lines.insert(lines.begin(), store::reportTitles(by));
    printColumns(lines, out, lines.front().size() - 4);
    return 0;
}

int chart(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, {"--password", "--password-file", "--by", "--from", "--to", "--out", "--size"}, {});
    const store::ReportGrouping by = grouping(a, false);
    const store::ReportPeriod when = period(a);
    const QSize size = sizeOption(a);
    const std::string target = outOption(a);
    const std::string file = onlyFile(a);
    OpenLedger open = openLedger(a, file);
    const store::Report result = store::runReport(open.ledger->connection(), by, when);

    // Set before QApplication is constructed, because Qt picks the platform plugin at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");  // never a window: no display is wanted
    // Installed before the application exists, so messages from its start-up are filtered too.
    qInstallMessageHandler(quietQt);
    // QApplication keeps references to argc and argv, so they are locals declared before app and
    // outlive it.
    int argc = 1;
    char name[] = "plumeth-cli";
    char* args[] = {name, nullptr};
    QApplication app(argc, args);
    ui::installSkin(app);  // the window's colours and fonts
    std::unique_ptr<QChartView> view(ui::makeOffscreenView(ui::makeReportChart(result), size));
    ui::saveChart(*view, QString::fromStdString(target));
    const ui::ChartFigures figures = ui::chartFigures(view->chart());
    out << target << ": " << size.width() << "x" << size.height() << ", " << figures.series << " series, "
        << figures.categories << " categories\n";
    return 0;
}

}  // namespace cli
