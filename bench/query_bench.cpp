// Query window benchmarks on the generated ledgers, through the real window: the program's
// windows are made as at start-up in a folder whose db1.mdb is a link to the ledger.
// usage: query_bench FOLDER              timing figures   (run with QT_QPA_PLATFORM=offscreen)
//        query_bench FOLDER --memory N   resident memory grown by a calculated-column result of
//                                        N rows, run and moved to its last row
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <tuple>
#include <utility>

#include "BenchUtil.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "query/QueryWindow.h"
#include "store/ledger/Csv.h"
#include "ui/DataGrid.h"
#include "ui/Skin.h"

using namespace bench;

namespace {

// The four windows made on `file` as at start-up, with the main and query windows shown.
class Windows {
public:
    explicit Windows(const std::string& file) : previous_(QDir::currentPath())
    {
        std::string target = QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString();
        std::string link = folder_.path().toStdString() + "/db1.mdb";
        if (symlink(target.c_str(), link.c_str()) != 0)
            std::perror("symlink");
        QDir::setCurrent(folder_.path());
        program_ = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        program_->mainWindow().show();
        program_->queryWindow().show();
        QCoreApplication::processEvents();
    }
    ~Windows()
    {
        program_.reset();
        ui::removeSkin(*qApp);
        QDir::setCurrent(previous_);
    }
    QueryWindow& form() const { return program_->queryWindow(); }
    sqlite3* engine() const { return program_->ledger().connection().handle(); }
    template <class W>
    W* control(const char* name) const
    {
        return form().findChild<W*>(QString::fromLatin1(name));
    }

private:
    QTemporaryDir folder_;
    QString previous_;
    std::unique_ptr<app::Program> program_;
};

// Median times of `ours` and `raw`, each call timed, run in turns so that both meet the same
// machine state.
std::pair<double, double> timedInTurns(int runs, const std::function<void()>& ours, const std::function<void()>& raw)
{
    return inTurns(
        runs, [&] { return medianMicros(1, ours); }, [&] { return medianMicros(1, raw); });
}

// A press of a button and everything it leaves to do until the window is painted again.
void pressAndShow(QPushButton* button)
{
    button->click();
    QCoreApplication::processEvents();
}

void rawStep(sqlite3* db, const std::string& sql, int limit)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int columns = sqlite3_column_count(st);
    for (int n = 0; (limit < 0 || n < limit) && sqlite3_step(st) == SQLITE_ROW; ++n)
        for (int c = 0; c < columns; ++c)
            (void)sqlite3_column_text(st, c);
    sqlite3_finalize(st);
}

// "查询(&Q)" for an object between two dates against the engine running the same translated
// statement on the same connection.
void total(const Windows& program, const char* name, const QString& object)
{
    program.control<QComboBox>("ComboBox1")->setEditText(object);
    program.control<QDateEdit>("DateTimePicker1")->setDate(QDate(2007, 1, 1));
    program.control<QDateEdit>("DateTimePicker2")->setDate(QDate(2008, 6, 30));
    QPushButton* button = program.control<QPushButton>("Button1");
    pressAndShow(button);  // warms the cache and gives the engine text
    std::string engineText = program.form().totalQuery().engineText();
    // The handler itself: the total is in the total grid's model when it returns; painting follows.
    auto [ours, raw] = timedInTurns(
        9, [&] { button->click(); }, [&] { rawStep(program.engine(), engineText, -1); });
    double painted = medianMicros(9, [&] { pressAndShow(button); });
    reportDetail(std::string(name) + ": runTotal", ours / 1000, "ms");
    reportDetail(std::string(name) + ": runTotal and paint", painted / 1000, "ms");
    reportDetail(std::string(name) + ": engine", raw / 1000, "ms");
    report(std::string("query_window.") + name + "_vs_raw", ours / raw, 1.2);
}

// "执行(&E)" with the default text until its first rows are painted.
double freeStatement(const Windows& program)
{
    program.control<QComboBox>("ComboBox2")->setEditText(QStringLiteral("select * from table1"));
    QPushButton* button = program.control<QPushButton>("Button2");
    pressAndShow(button);
    return medianMicros(11, [&] { pressAndShow(button); });
}

// A result that is read-only for its calculated column, run in the real window and moved to its
// last row with the End key, as a user would; what that adds to the resident memory.
const char* const kCalculatedColumn = "select *, 1 as one from table1";

int memory(const std::string& file)
{
    Windows program(file);
    long before = residentKb();
    program.control<QComboBox>("ComboBox2")->setEditText(QString::fromUtf8(kCalculatedColumn));
    pressAndShow(program.control<QPushButton>("Button2"));
    ui::DataGrid* grid = program.control<ui::DataGrid>("DBGrid1");
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &end);
    QCoreApplication::processEvents();
    if (program.form().statementQuery().canModify() || !program.form().statementQuery().allRowsKnown())
        std::fprintf(stderr, "query_bench: the result is not read-only, or End did not reach its last row\n");
    std::printf("%ld\n", residentKb() - before);
    return 0;
}

// Moving a calculated-column result of 1M rows to its last row, against the engine stepping
// every row of the same statement.
void lastRow(const Windows& program)
{
    store::QueryDataset& query = program.form().statementQuery();
    program.control<QComboBox>("ComboBox2")->setEditText(QString::fromUtf8(kCalculatedColumn));
    QPushButton* run = program.control<QPushButton>("Button2");
    pressAndShow(run);
    std::string engineText = query.engineText();
    auto [ours, raw] = timedInTurns(
        3,
        [&] {
            run->click();
            query.last();
        },
        [&] { rawStep(program.engine(), engineText, -1); });
    reportDetail("calculated column 1M: run and move to the last row", ours / 1000, "ms");
    reportDetail("calculated column 1M: engine steps every row", raw / 1000, "ms");
    report("query_window.readonly_1M_last_row_vs_raw_step", ours / raw, 1.5);
}

// Exporting a calculated-column result of 1M rows from the query window to a CSV file (the
// statement run, then what "导出 CSV…" does once a name is chosen), against the whole process
// of plumeth-cli sql --csv with the same statement, its output to a file.
void exportCalculated(const Windows& program, const QString& cli)
{
    QPushButton* run = program.control<QPushButton>("Button2");
    program.control<QComboBox>("ComboBox2")->setEditText(QString::fromUtf8(kCalculatedColumn));
    const QString folder = QDir::currentPath();
    auto [ours, theirs] = timedInTurns(
        3,
        [&] {
            run->click();
            std::ofstream out((folder + "/window.csv").toStdString(), std::ios::binary);
            store::writeDatasetCsv(program.form().statementQuery(), out);
        },
        [&] {
            QProcess companion;
            companion.setStandardOutputFile(folder + "/cli.csv");
            companion.start(cli, {"sql", "--csv", "db1.mdb", QString::fromUtf8(kCalculatedColumn)});
            companion.waitForFinished(-1);
            if (companion.exitStatus() != QProcess::NormalExit || companion.exitCode() != 0)
                std::fprintf(stderr, "query_bench: %s did not export\n", qPrintable(cli));
        });
    if (QFileInfo(folder + "/window.csv").size() < QFileInfo(folder + "/cli.csv").size())
        std::fprintf(stderr, "query_bench: the window's CSV is shorter than plumeth-cli's\n");
    reportDetail("calculated column 1M: run and export to CSV", ours / 1000, "ms");
    reportDetail("plumeth-cli sql --csv, the same statement", theirs / 1000, "ms");
    report("query_window.calculated_1M_export_csv_vs_cli_csv", ours / theirs, 1.5);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (argc == 4 && std::strcmp(argv[2], "--memory") == 0) {
        std::string file = ledgerFile(argv[1], std::atol(argv[3]));
        QApplication app(argc, argv);
        ui::initResources();
        return memory(file);
    }
    std::string big = ledgerFile(argv[1], 1000000), small = ledgerFile(argv[1], 1000);
    const QString cli = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/plumeth-cli";
    QApplication app(argc, argv);
    ui::initResources();
    double freeBig = 0, freeSmall = 0;
    {
        Windows program(big);
        total(program, "all_items_total", QStringLiteral("全部"));
        total(program, "item_total", QStringLiteral("item7"));
        freeBig = freeStatement(program);
        reportDetail("select * first rows: window, painted", freeBig / 1000, "ms");
        lastRow(program);
        exportCalculated(program, cli);
    }
    {
        Windows program(small);
        freeSmall = freeStatement(program);
    }
    report("query_window.select_star_first_rows_1M_vs_1K", freeBig / freeSmall, 1.5);
    return 0;
}
