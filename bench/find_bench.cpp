// Finding rows in the main window on the generated ledger of a million rows, on Qt's offscreen
// platform: the filter bar's text and the sort by a column's title, each from the action to
// the grid's next paint against the engine running the same statement to its first 50 rows;
// the totals line (counted beside the window) from the same action to its last figure, against
// the engine's count and sum with the same condition.
// usage: find_bench FOLDER              timing figures
//        find_bench FOLDER --memory     resident memory: unfiltered grid, then sorted, then filtered (KB)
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

// Runs `action`, then the event loop until the grid paints; microseconds.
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
double untilSettled(QApplication& app, MainWindow& window, const std::function<void()>& action = [] {})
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
        store::Statement st(connection.cursorHandle(),
                            "SELECT count(*), total(CASE WHEN 收支 <> 0 THEN 小计 END), "
                            "total(CASE WHEN 收支 = 0 THEN 小计 END) FROM table1 WHERE " + where);
        st.bind(1, store::Value{text});
        st.step();
    });
}

int memory(QApplication& app, store::Ledger& ledger)
{
    long before = residentKb();
    MainWindow window(ledger.ledgerTable());
    window.show();
    untilPainted(app, window, [] {});
    const long shown = residentKb();
    untilPainted(app, window, [&] { window.sortBy(ledger.ledgerTable().findField("日期")); });
    const long sorted = residentKb();
    untilPainted(app, window, [&] { window.findChild<FilterBar*>("filterBar")->textBox()->setText(kText); });
    const long filtered = residentKb();
    std::printf("%ld %ld %ld\n", shown - before, sorted - before, filtered - before);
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
    window.show();
    untilPainted(app, window, [] {});
    QLineEdit* text = window.findChild<FilterBar*>("filterBar")->textBox();
    store::LedgerFilter filter;
    filter.text = kText;
    const std::string where = store::filterCondition(filter);
    auto [typed, matched] = inTurns(
        5,
        [&] {
            text->setText(QString::fromLatin1(kText).chopped(1));
            app.processEvents();
            return untilPainted(app, window, [&] { text->setText(QString::fromLatin1(kText)); });
        },
        [&] { return engineFirstRows(engine, "SELECT * FROM table1 WHERE " + where + " ORDER BY rowid", kText); });
    reportDetail("last key typed to first page painted", typed / 1000, "ms");
    reportDetail("engine: the same condition, first 50 rows", matched / 1000, "ms");
    report("main.filter_text_1M_first_page_vs_engine", typed / matched, 1.3);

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
            window.sortBy(date);  // descending
            window.sortBy(date);  // back to the table's order
            return us;
        },
        [&] { return engineFirstRows(engine, "SELECT * FROM table1 ORDER BY 日期", ""); });
    reportDetail("title click to first page painted, by 日期", clicked / 1000, "ms");
    reportDetail("engine: ORDER BY 日期, first 50 rows", ordered / 1000, "ms");
    report("main.sort_by_date_1M_vs_engine_order_by", clicked / ordered, 1.5);
    return 0;
}
