// The month's planning on the generated 1M-row ledger, with its 40 items in 8 categories, a
// budget for each and 100 recurring entries: the report by category against the engine's own
// join and GROUP BY, a month's budget status against the engine's sum of that month's
// expenses, and the program's start (to the first paint of the grid and the check of what is
// due) against the start on the same ledger without categories or recurring entries.
// usage: plan_bench FOLDER   (run with QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <filesystem>

#include "BenchUtil.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/BudgetStatus.h"
#include "store/ledger/Report.h"
#include "ui/DataGrid.h"
#include "ui/Skin.h"

using namespace bench;

namespace {

constexpr int kCategories = 8;
constexpr int kRecurring = 100;

// A copy of the generated ledger of `rows` rows with the planning rows added, made once and
// kept: the copy's pages are written by the engine's export.
std::string plannedLedger(const std::string& folder, long rows)
{
    const std::string plain = ledgerFile(folder, rows);
    const std::string file = plain.substr(0, plain.size() - 4) + "-planned.mdb";
    if (std::filesystem::exists(file))
        return file;
    const std::string part = file + ".part";
    std::filesystem::remove(part);
    std::ofstream(part).flush();  // an empty file, which the engine may attach: it makes none itself here
    sqlite3* db = rawOpen(plain);
    rawExec(db, "ATTACH DATABASE '" + part + "' AS planned KEY '" + store::kDefaultPassword + "'");
    rawExec(db, "PRAGMA planned.cipher_page_size = 4096; PRAGMA planned.kdf_iter = 64000;"
                "PRAGMA planned.journal_mode = OFF; SELECT sqlcipher_export('planned'); DETACH DATABASE planned");
    sqlite3_close(db);
    db = rawOpen(part);
    rawExec(db, "BEGIN");
    for (int c = 0; c < kCategories; ++c)
        rawExec(db, "INSERT INTO table1_categories (分类, 收支, 顺序) VALUES ('category" + std::to_string(c) +
                        "', 0, " + std::to_string(c + 1) +
                        ");"
                        "INSERT INTO table1_budgets VALUES (" +
                        std::to_string(c + 1) + ", '每月', 50000)");
    for (int i = 0; i < 40; ++i)
        rawExec(db, "INSERT INTO table1_category_items VALUES ('item" + std::to_string(i) + "', " +
                        std::to_string(i % kCategories + 1) + ")");
    // Recurring entries handled up to today: each next comes after today.
    for (int i = 0; i < kRecurring; ++i)
        rawExec(db, "INSERT INTO table1_recurring (名称,单位,单价,数量,小计,收支,规则,起始,下次) VALUES ('item" +
                        std::to_string(i % 40) + "','个',10,1,10,0,'month:" + std::to_string(i % 28 + 1) +
                        "','2007-01-01 00:00:00', strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', 'start of month', "
                        "'+1 month', '+" +
                        std::to_string(i % 28) + " days'))");
    rawExec(db, "COMMIT; PRAGMA journal_mode = WAL");
    sqlite3_close(db);
    std::filesystem::rename(part, file);
    return file;
}

// The report by category through the store against the engine's own join and GROUP BY of
// every row, on the same open connection.
void reportByCategory(const std::string& file)
{
    store::Connection db(file, store::kDefaultPassword);
    db.open();
    const std::string join =
        "SELECT c.分类, CAST(round(total(CASE WHEN t.收支 <> 0 THEN t.小计 END) * 100) AS INTEGER) AS income, "
        "CAST(round(total(CASE WHEN t.收支 = 0 THEN t.小计 END) * 100) AS INTEGER) AS expense, count(*) FROM table1 t "
        "LEFT JOIN table1_category_items m ON m.名称 = t.名称 LEFT JOIN table1_categories c ON c.编号 = m.分类编号 "
        "GROUP BY c.编号 ORDER BY expense DESC";
    auto ours = [&] {
        return medianMicros(1, [&] { (void)store::runReport(db, store::ReportGrouping::Category, {}); });
    };
    auto engine = [&] {
        return medianMicros(1, [&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db.handle(), join.c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                (void)sqlite3_column_int64(st, 2);
            sqlite3_finalize(st);
        });
    };
    ours();  // the page cache, as the engine's first run would warm it
    auto [mine, base] = inTurns(5, ours, engine);
    reportDetail("report by category, 1M rows: store", mine / 1000, "ms");
    reportDetail("engine's join and GROUP BY, 1M rows", base / 1000, "ms");
    report("report.by_category_1M_vs_engine_join_group_by", mine / base, 1.3);
}

// A month's budget status (every category's budget and spending) against the engine summing
// that month's expenses, on the same open connection.
void monthStatus(const std::string& file)
{
    store::Connection db(file, store::kDefaultPassword);
    db.open();
    const store::BudgetMonth june{2007, 6};
    const char* sum = "SELECT total(小计) FROM table1 WHERE 收支 = 0 AND 日期 >= '2007-06-01' AND 日期 < '2007-07-01'";
    auto ours = [&] { return medianMicros(3, [&] { (void)store::budgetStatus(db, june); }); };
    auto engine = [&] { return medianMicros(3, [&] { (void)store::firstText(db.handle(), sum); }); };
    ours();
    auto [mine, base] = inTurns(7, ours, engine);
    reportDetail("budget status of a month, 1M rows", mine / 1000, "ms");
    reportDetail("engine's sum of the month's expenses", base / 1000, "ms");
    report("budget.month_status_1M_vs_engine_sum", mine / base, 1.3);
}

struct FirstPaint : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        painted = painted || e->type() == QEvent::Paint;
        return false;
    }
};

// A folder holding db1.mdb as a link to `file`.
std::string startFolder(const std::string& data, const std::string& name, const std::string& file)
{
    const std::string folder = data + "/" + name;
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/db1.mdb");
    std::filesystem::create_symlink(std::filesystem::absolute(file), folder + "/db1.mdb");
    return folder;
}

// One start in `folder`: from making the windows to the grid's first paint and the check of
// what is due, in microseconds.
double start(QApplication& app, const std::string& folder)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QElapsedTimer t;
    t.start();
    double us = 0;
    {
        app::Program program(app, store::kDefaultLedgerFile, store::kDefaultPassword);
        FirstPaint probe;
        program.mainWindow().findChild<ui::DataGrid*>("DBGrid1")->viewport()->installEventFilter(&probe);
        program.mainWindow().show();
        while (!probe.painted)
            app.processEvents(QEventLoop::AllEvents, 5);
        program.offerDueEntries();
        us = t.nsecsElapsed() / 1000.0;
    }
    ui::removeSkin(app);
    std::filesystem::current_path(previous);
    return us;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
    const std::string plain = ledgerFile(data, 1000000), planned = plannedLedger(data, 1000000);
    reportByCategory(planned);
    monthStatus(planned);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const std::string none = startFolder(data, "plan-start-none", plain);
    const std::string hundred = startFolder(data, "plan-start-100", planned);
    start(app, none);  // the page cache
    auto [with, without] = inTurns(
        5, [&] { return start(app, hundred); }, [&] { return start(app, none); });
    reportDetail("start to first paint and due check, 1M rows", without / 1000, "ms");
    reportDetail("the same with 100 recurring entries and categories", with / 1000, "ms");
    report("app.startup_100_recurring_1M_vs_none_1M", with / without, 1.1);
    return 0;
}
