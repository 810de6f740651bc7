// Finding rows in the main window on the generated ledger of a million rows, on Qt's offscreen
// platform: the filter bar's text and the sort by a column's title, each from the action to
// the grid's next paint against the engine running the same statement to its first 50 rows;
// the totals line (counted beside the window) from the same action to its last figure, against
// the engine's count and sum with the same condition.
// usage: find_bench FOLDER              timing figures
//        find_bench FOLDER --memory     resident memory (KB): unfiltered grid, sorted by date, also
//                                       filtered, then sorted by amount unfiltered
#include <QApplication>
#include <QLineEdit>

#include <sqlite3.h>

#include <cstring>
#include <filesystem>

#include "BenchUtil.h"
#include "app/FilterBar.h"
#include "app/MainWindow.h"
#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/ledger/FilteredTable.h"
#include "store/ledger/Ledger.h"
#include "ui/DataGrid.h"

using namespace bench;

namespace {

constexpr int kFirstRows = 50;
const char* kText = "ITEM17";  // letter case ignored: the dialect's InStr, as in the window

struct Paint : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Shows the window and runs the event loop until it is painted and its totals are in.
void shown(QApplication& app, MainWindow& window)
{
    auto* grid = window.findChild<ui::DataGrid*>("DBGrid1");
    Paint probe;
    grid->viewport()->installEventFilter(&probe);
    window.show();
    while (!probe.painted || !window.shownTotalsSettled())
        app.processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs `action`, then the event loop until the grid paints; microseconds. The action must
// change what the grid shows.
double untilPainted(QApplication& app, MainWindow& window, const std::function<void()>& action)
{
    auto* grid = window.findChild<ui::DataGrid*>("DBGrid1");
    Paint probe;
    grid->viewport()->installEventFilter(&probe);
    app.processEvents();
    probe.painted = false;
    auto start = std::chrono::steady_clock::now();
    action();
    while (!probe.painted)
        app.processEvents(QEventLoop::AllEvents, 5);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Runs `action`, then the event loop until the totals line holds its last figures; microseconds.
double untilSettled(
    QApplication& app, MainWindow& window, const std::function<void()>& action = [] {})
{
    auto start = std::chrono::steady_clock::now();
    action();
    app.processEvents();
    while (!window.shownTotalsSettled())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The engine alone: `sql` stepped to its first 50 rows, every column read; microseconds.
double engineFirstRows(store::Connection& connection, const std::string& sql, const std::string& text)
{
    auto start = std::chrono::steady_clock::now();
    store::Statement st(connection.cursorHandle(), sql);
    if (!text.empty())
        st.bind(1, store::Value{text});
    for (int i = 0; i < kFirstRows && st.step(); ++i)
        for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
            sqlite3_column_value(st.get(), c);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double engineTotals(store::Connection& connection, const std::string& where, const std::string& text)
{
    return medianMicros(3, [&] {
        store::Statement st(connection.cursorHandle(), "SELECT count(*), total(CASE WHEN 收支 <> 0 THEN 小计 END), "
                                                       "total(CASE WHEN 收支 = 0 THEN 小计 END) FROM table1 WHERE " +
                                                           where);
        st.bind(1, store::Value{text});
        st.step();
    });
}

int memory(QApplication& app, store::Ledger& ledger)
{
    long before = residentKb();
    MainWindow window(ledger.ledgerTable());
    shown(app, window);
    const long plain = residentKb();
    untilPainted(app, window, [&] { window.sortBy(ledger.ledgerTable().findField("日期")); });
    const long byDate = residentKb();
    untilPainted(app, window, [&] { window.findChild<FilterBar*>("filterBar")->textBox()->setText(kText); });
    const long filtered = residentKb();
    // A column no index orders: the engine sorts every row it lets through.
    untilPainted(app, window, [&] { window.findChild<FilterBar*>("filterBar")->textBox()->setText(QString()); });
    untilPainted(app, window, [&] { window.sortBy(ledger.ledgerTable().findField("小计")); });
    const long byAmount = residentKb();
    std::printf("%ld %ld %ld %ld\n", plain - before, byDate - before, filtered - before, byAmount - before);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string data = std::filesystem::absolute(argv[1]);
    const std::string file = std::filesystem::absolute(ledgerFile(data, 1000000));
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    store::Ledger ledger(file, store::kDefaultPassword);
    if (argc == 3 && std::strcmp(argv[2], "--memory") == 0)
        return memory(app, ledger);
    store::Connection engine(file, store::kDefaultPassword);
    engine.open();

    MainWindow window(ledger.ledgerTable());
    shown(app, window);
    QLineEdit* text = window.findChild<FilterBar*>("filterBar")->textBox();
    // From the last key typed to the first page painted, against the engine's first 50 rows.
    auto typing = [&](const char* typedText, const char* name, const char* what) {
        store::LedgerFilter typedFilter;
        typedFilter.text = typedText;
        const std::string condition = store::filterCondition(typedFilter);
        auto [typed, matched] = inTurns(
            5,
            [&] {
                text->setText(QString::fromLatin1(typedText).chopped(1));
                untilSettled(app, window);
                return untilPainted(app, window, [&] { text->setText(QString::fromLatin1(typedText)); });
            },
            [&] {
                return engineFirstRows(engine, "SELECT * FROM table1 WHERE " + condition + " ORDER BY rowid",
                                       typedText);
            });
        reportDetail(std::string("typed to first page painted, ") + what, typed / 1000, "ms");
        reportDetail("engine: the same condition, first 50 rows", matched / 1000, "ms");
        report(name, typed / matched, 1.3);
    };
    // A name of one row in forty: the engine finds its 50 rows in the first 2,000, so the
    // grid's own paint is most of the figure.
    typing(kText, "main.filter_text_1M_first_page_vs_engine", "1 row in 40");
    // A text no row holds: every row is read, by both.
    typing("NOWHERE", "main.filter_text_nowhere_1M_first_page_vs_engine", "no row");
    // The grid's paint alone, of the page it shows.
    text->setText(QString());
    untilSettled(app, window);
    auto* grid = window.findChild<ui::DataGrid*>("DBGrid1");
    const double page = medianMicros(5, [&] { untilPainted(app, window, [&] { grid->viewport()->update(); }); });
    reportDetail("grid: its page painted again, nothing read", page / 1000, "ms");
    store::LedgerFilter filter;
    filter.text = kText;
    const std::string where = store::filterCondition(filter);

    auto [ours, sums] = inTurns(
        5,
        [&] {
            text->setText(QString::fromLatin1(kText).chopped(1));
            untilSettled(app, window);
            return untilSettled(app, window, [&] { text->setText(QString::fromLatin1(kText)); });
        },
        [&] { return engineTotals(engine, where, kText); });
    reportDetail("totals line, filtered 1M", ours / 1000, "ms");
    reportDetail("engine: count and sums, same condition", sums / 1000, "ms");
    report("main.filter_totals_1M_vs_engine_count_sum", ours / sums, 1.3);

    text->setText(QString());
    app.processEvents();
    const int date = ledger.ledgerTable().findField("日期");
    auto [clicked, ordered] = inTurns(
        3,
        [&] {
            double us = untilPainted(app, window, [&] { window.sortBy(date); });  // ascending
            window.sortBy(date);                                                  // descending
            window.sortBy(date);                                                  // back to the table's order
            return us;
        },
        [&] { return engineFirstRows(engine, "SELECT * FROM table1 ORDER BY 日期", ""); });
    reportDetail("title click to first page painted, by 日期", clicked / 1000, "ms");
    reportDetail("engine: ORDER BY 日期, first 50 rows", ordered / 1000, "ms");
    report("main.sort_by_date_1M_vs_engine_order_by", clicked / ordered, 1.5);
    // A column no index orders: every row is read and sorted before the first page.
    const int amount = ledger.ledgerTable().findField("小计");
    std::vector<double> byAmount;
    for (int i = 0; i < 3; ++i) {
        byAmount.push_back(untilPainted(app, window, [&] { window.sortBy(amount); }));  // ascending
        window.sortBy(amount);                                                          // descending
        window.sortBy(amount);                                                          // the table's order
    }
    reportDetail("title click to first page painted, by 小计", median(std::move(byAmount)) / 1000, "ms");
    return 0;
}
