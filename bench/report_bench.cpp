// Report benchmarks on the generated 1M-row ledger: the report's statement through the store
// against the engine's own shell, the report window from opening to its first painted table and
// chart against the engine running the statement, and plumeth-cli chart against plumeth-cli
// report. usage: report_bench FOLDER   (run with QT_QPA_PLATFORM=offscreen; plumeth-cli is
// looked for beside this program)
#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "BenchUtil.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "report/ReportWindow.h"
#include "store/engine/Connection.h"
#include "store/ledger/Report.h"
#include "ui/Skin.h"

extern char** environ;

using namespace bench;

namespace {

constexpr int kEverything = 4;  // the period box's "全部"

// Runs a program to its end with stdin from `input` (or /dev/null) and stdout and stderr to
// /dev/null; returns its wall time in microseconds.
double runProcess(const std::vector<std::string>& argv, const std::string& input = "/dev/null")
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    const double us = medianMicros(1, [&] {
        if (posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ) == 0)
            waitpid(pid, &status, 0);
    });
    posix_spawn_file_actions_destroy(&files);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    return us;
}

std::string reportStatement() { return store::reportStatement(store::ReportGrouping::Month, {}); }

// The report through the store (opening the file included, as a command does) against the
// engine's shell running the same statement on the same file.
void reportVsShell(const std::string& file, const std::string& folder)
{
    const std::string script = folder + "/report-by-month.sql";
    {
        std::ofstream out(script);
        out << "PRAGMA key = '" << store::kDefaultPassword << "';\nPRAGMA cipher_page_size = 4096;\n"
            << "PRAGMA kdf_iter = 64000;\n"
            << reportStatement() << ";\n";
    }
    auto ours = [&] {
        return medianMicros(1, [&] {
            store::Connection db(file, store::kDefaultPassword);
            (void)store::runReport(db, store::ReportGrouping::Month, {});
        });
    };
    auto shell = [&] { return runProcess({"sqlcipher", file}, script); };
    auto [throughStore, inShell] = inTurns(5, ours, shell);
    reportDetail("report by month, 1M rows: store", throughStore / 1000, "ms");
    reportDetail("report by month, 1M rows: sqlcipher shell", inShell / 1000, "ms");
    report("report.by_month_1M_vs_engine_shell", throughStore / inShell, 1.3);
}

// Counts the paints of the widgets it watches.
struct PaintProbe : QObject {
    int painted = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        painted += e->type() == QEvent::Paint;
        return false;
    }
};

void windowOpen(const std::string& file)
{
    QTemporaryDir folder;
    const std::string target = QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString();
    if (symlink(target.c_str(), (folder.path().toStdString() + "/db1.mdb").c_str()) != 0)
        std::perror("symlink");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        app::Program program(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        program.mainWindow().show();
        ReportWindow& window = program.reportWindow();
        window.choosePeriod(kEverything);
        QWidget* table = window.findChild<QTableView*>(QStringLiteral("reportTable"))->viewport();
        QWidget* chart = window.findChild<QChartView*>(QStringLiteral("chartView"))->viewport();
        auto open = [&] {
            window.hide();
            QCoreApplication::processEvents();
            PaintProbe tableProbe, chartProbe;
            table->installEventFilter(&tableProbe);
            chart->installEventFilter(&chartProbe);
            const double us = medianMicros(1, [&] {
                program.mainWindow().openReportWindow();
                while (!tableProbe.painted || !chartProbe.painted)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            });
            table->removeEventFilter(&tableProbe);
            chart->removeEventFilter(&chartProbe);
            return us;
        };
        sqlite3* db = program.ledger().connection().handle();
        const std::string sql = reportStatement();
        auto engine = [&] {
            return medianMicros(1, [&] {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    (void)sqlite3_column_int64(st, 2);
                sqlite3_finalize(st);
            });
        };
        open();  // warms the page cache, as the engine's first run would
        auto [ours, base] = inTurns(5, open, engine);
        reportDetail("report window open to first paint, 1M rows", ours / 1000, "ms");
        reportDetail("report statement, engine, 1M rows", base / 1000, "ms");
        report("report_window.open_1M_vs_engine_statement", ours / base, 1.3);
    }
    ui::removeSkin(*qApp);
    QDir::setCurrent(previous);
}

// Whole processes: plumeth-cli chart against plumeth-cli report, on the same ledger.
void chartVsReport(const std::string& cli, const std::string& file, const std::string& folder)
{
    const std::string png = folder + "/chart-by-month.png";
    auto chart = [&] { return runProcess({cli, "chart", file, "--by", "month", "--out", png}); };
    auto table = [&] { return runProcess({cli, "report", file, "--by", "month"}); };
    auto [drawn, printed] = inTurns(5, chart, table);
    reportDetail("plumeth-cli chart by month, 1M rows", drawn / 1000, "ms");
    reportDetail("plumeth-cli report by month, 1M rows", printed / 1000, "ms");
    report("cli.chart_png_1M_vs_report_1M", drawn / printed, 1.3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
    const std::string big = ledgerFile(folder, 1000000);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ui::initResources();
    reportVsShell(big, folder);
    windowOpen(big);
    const std::string cli = (QCoreApplication::applicationDirPath() + "/plumeth-cli").toStdString();
    chartVsReport(cli, big, folder);
    return 0;
}
