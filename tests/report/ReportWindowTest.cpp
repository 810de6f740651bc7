// The report window and the result grids' menus, driven with real clicks and keys on Qt's
// offscreen platform, over the demo ledger (July 2008) with a few more months.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "query/QueryWindow.h"
#include "report/ChartWindow.h"
#include "report/ReportWindow.h"
#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/ledger/LedgerFile.h"
#include "tests/report/Popups.h"
#include "tests/store/CsvReader.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/ReportChart.h"
#include "ui/Skin.h"
#include "ui/UserSettings.h"

using testutil::parseCsv;
using testutil::Table;

namespace {

// August to October 2008 beside the demo's July: income, expense, and an undated entry.
const char* const kMoreMonths = R"(
INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) VALUES
  ('工资','月',3500,1,3500,-1,NULL,'2008-08-05 00:00:00'),
  ('香烟','包',15,2,30,0,'说"好",再买'||char(13)||char(10)||'两包','2008-08-31 23:59:00'),
  ('电费','度',0.52,100,52,0,NULL,'2008-10-01 00:00:00'),
  ('大米','公斤',3.3,3,9.89999961853027,0,NULL,NULL);
)";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ui::userSettings()->fileName());  // each test starts from the designed choices
        folder = std::make_unique<LedgerFolder>(0, false);
        store::createLedgerFile("db1.mdb", "pakvun", true);
        LedgerFolder::exec(kMoreMonths);
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        form = &program->reportWindow();
        program->mainWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->mainWindow()));
    }
    void TearDown() override
    {
        form = nullptr;
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }

    void openWindow()
    {
        QTest::mouseClick(program->mainWindow().toolButton(3), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Opens the combo box's list with a click and clicks the entry `text`.
    static void choose(QComboBox* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        // A list takes no release as a choice within a double-click's time of opening.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseMove(list->viewport(), cell.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        ASSERT_EQ(box->currentText(), text);
    }

    // Brings a picker to `date` with the arrow keys, year, then month, then day.
    static void stepDate(QDateEdit* picker, const QDate& date)
    {
        picker->setFocus();
        for (auto section : {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection}) {
            picker->setCurrentSection(section);
            const QDate now = picker->date();
            const int by = section == QDateTimeEdit::YearSection    ? date.year() - now.year()
                           : section == QDateTimeEdit::MonthSection ? date.month() - now.month()
                                                                    : date.day() - now.day();
            for (int i = 0; i < std::abs(by); ++i)
                QTest::keyClick(picker, by < 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(picker->date(), date) << picker->text().toStdString();
    }

    // The table as it shows: titles, then every line.
    Table shownTable() const
    {
        QAbstractItemModel* model = table()->model();
        Table rows(1);
        for (int c = 0; c < model->columnCount(); ++c)
            rows[0].push_back(model->headerData(c, Qt::Horizontal).toString().toStdString());
        for (int r = 0; r < model->rowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < model->columnCount(); ++c)
                rows.back().push_back(model->index(r, c).data().toString().toStdString());
        }
        return rows;
    }

    ui::ChartFigures figures() const { return ui::chartFigures(form->chart()); }

    // Saves through the button's dialog under `name` in the ledger's folder; returns the path.
    QString exportWith(QPushButton* button, const QString& name)
    {
        const QString path = folder->path() + "/" + name;
        WhenShown<QFileDialog> save([&](QFileDialog* d) { typeFileName(d, path); });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(save.done());
        return path;
    }

    QComboBox* periodBox() const { return control<QComboBox>(form, "periodBox"); }
    QComboBox* groupingBox() const { return control<QComboBox>(form, "groupingBox"); }
    QDateEdit* fromPicker() const { return control<QDateEdit>(form, "fromPicker"); }
    QDateEdit* toPicker() const { return control<QDateEdit>(form, "toPicker"); }
    QTableView* table() const { return control<QTableView>(form, "reportTable"); }
    QLabel* note() const { return control<QLabel>(form, "noteLabel"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(form, name); }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
    ReportWindow* form = nullptr;
};

}  // namespace

TEST_F(ReportWindowTest, OpensBesideTheMainWindowFromItsTileOrCtrlR)
{
    QToolButton* tile = program->mainWindow().toolButton(3);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->size(), QSize(72, 61));
    EXPECT_EQ(tile->accessibleName(), QString::fromUtf8("报表"));
    EXPECT_FALSE(tile->icon().isNull());
    EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);

    openWindow();
    QToolBar* toolBar = program->mainWindow().findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_GE(form->frameGeometry().top(), toolBar->mapToGlobal(QPoint(0, toolBar->height())).y())
        << "the main window's toolbar stays in view";
    EXPECT_FALSE(form->isModal());
    EXPECT_TRUE(program->mainWindow().isEnabled()) << "modeless, like the query window";
    EXPECT_TRUE(form->property("skinned").toBool()) << "skinned like every window";
    EXPECT_EQ(periodBox()->currentText(), QString::fromUtf8("今年"));
    const int year = QDate::currentDate().year();
    EXPECT_EQ(fromPicker()->date(), QDate(year, 1, 1));
    EXPECT_EQ(toPicker()->date(), QDate(year, 12, 31));
    EXPECT_EQ(groupingBox()->currentText(), QString::fromUtf8("按月"));

    QTest::mouseClick(button("closeButton"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    program->mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->mainWindow()));
    QTest::keyClick(&program->mainWindow(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form)) << "Ctrl+R opens it, the toolbar taking no focus";
    QTest::mouseClick(tile, Qt::LeftButton);  // already open: only brought to the front
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<ReportWindow*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
}

TEST_F(ReportWindowTest, TableAndChartFollowThePeriodAndTheGrouping)
{
    openWindow();
    choose(periodBox(), QString::fromUtf8("全部"));
    EXPECT_FALSE(fromPicker()->isEnabled());
    EXPECT_EQ(fromPicker()->date(), QDate(2008, 7, 1)) << "the greyed pickers show the ledger's first day";
    EXPECT_EQ(toPicker()->date(), QDate(2008, 10, 1)) << "and its last";
    const Table byMonth = {
        {"月份", "收入", "支出", "结余", "笔数"},        {"2008-07", "4000.00", "636.90", "3363.10", "30"},
        {"2008-08", "3500.00", "30.00", "3470.00", "2"}, {"2008-09", "0.00", "0.00", "0.00", "0"},
        {"2008-10", "0.00", "52.00", "-52.00", "1"},     {"(无日期)", "0.00", "9.90", "-9.90", "1"},
        {"合计", "7500.00", "728.80", "6771.20", "34"},
    };
    EXPECT_EQ(shownTable(), byMonth);
    EXPECT_TRUE(table()->model()->index(5, 1).data(Qt::FontRole).value<QFont>().bold()) << "the totals line";
    EXPECT_FALSE(table()->model()->index(4, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(figures().series, 3) << "income, expense, balance";
    EXPECT_EQ(figures().categories, 5);

    choose(groupingBox(), QString::fromUtf8("按名称"));
    EXPECT_EQ(shownTable()[0], (std::vector<std::string>{"名称", "收入", "支出", "结余", "笔数"}));
    EXPECT_EQ(shownTable()[1], (std::vector<std::string>{"香烟", "0.00", "205.00", "-205.00", "8"}));
    EXPECT_EQ(shownTable().back()[0], "合计");
    EXPECT_EQ(figures().series, 1) << "one pie";
    EXPECT_EQ(figures().categories, 11) << "the ten largest expenses and the rest";

    choose(groupingBox(), QString::fromUtf8("按月和名称"));
    EXPECT_EQ(shownTable()[0].size(), 6u);
    EXPECT_EQ(figures().categories, 5) << "the chart sums the items of each month";

    choose(groupingBox(), QString::fromUtf8("按月"));
    choose(periodBox(), QString::fromUtf8("自定义"));
    EXPECT_TRUE(fromPicker()->isEnabled());
    stepDate(fromPicker(), QDate(2008, 8, 1));
    stepDate(toPicker(), QDate(2008, 8, 31));
    EXPECT_EQ(periodBox()->currentText(), QString::fromUtf8("自定义"));
    const Table august = {
        {"月份", "收入", "支出", "结余", "笔数"},
        {"2008-08", "3500.00", "30.00", "3470.00", "2"},
        {"合计", "3500.00", "30.00", "3470.00", "2"},
    };
    EXPECT_EQ(shownTable(), august) << "the last day counts until 23:59";
    EXPECT_TRUE(form->chart()->title().contains(QString::fromUtf8("2008-8-1 至 2008-8-31")));
}

// A typed date counts once it is finished (Enter, or leaving the box); the focus stays.
TEST_F(ReportWindowTest, ADateTypedIntoAPickerSetsThePeriodAndKeepsTheFocus)
{
    openWindow();
    typeDate(fromPicker(), "2008.7.2");
    QTest::keyClick(fromPicker(), Qt::Key_Return);
    EXPECT_EQ(fromPicker()->date(), QDate(2008, 7, 2));
    EXPECT_EQ(QApplication::focusWidget(), fromPicker());
    EXPECT_EQ(periodBox()->currentText(), QString::fromUtf8("自定义"));
    EXPECT_EQ(toPicker()->date(), QDate(QDate::currentDate().year(), 12, 31)) << "nothing typed lands in the next box";
    EXPECT_TRUE(form->chart()->title().contains(QString::fromUtf8("2008-7-2 至"))) << "the report follows";
}

TEST_F(ReportWindowTest, TheLastChoicesComeBackAtTheNextRun)
{
    openWindow();
    choose(groupingBox(), QString::fromUtf8("按名称"));
    choose(periodBox(), QString::fromUtf8("自定义"));
    stepDate(fromPicker(), QDate(2008, 8, 1));
    stepDate(toPicker(), QDate(2008, 8, 31));
    form->close();
    form = nullptr;
    program.reset();
    program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
    form = &program->reportWindow();
    EXPECT_EQ(periodBox()->currentText(), QString::fromUtf8("自定义"));
    EXPECT_EQ(fromPicker()->date(), QDate(2008, 8, 1));
    EXPECT_EQ(toPicker()->date(), QDate(2008, 8, 31));
    EXPECT_EQ(groupingBox()->currentText(), QString::fromUtf8("按名称"));
}

TEST_F(ReportWindowTest, AnEmptyPeriodShowsAnEmptyTableAndSaysSoWithoutABox)
{
    DialogRecorder boxes;
    openWindow();  // this year: the ledger ends in 2008
    EXPECT_EQ(table()->model()->rowCount(), 0);
    EXPECT_EQ(form->chart()->series().size(), 0);
    EXPECT_TRUE(form->chart()->title().contains(QString::fromUtf8("此期间没有记录")));
    EXPECT_EQ(note()->text(), QString::fromUtf8("此期间没有记录。"));

    choose(periodBox(), QString::fromUtf8("全部"));
    EXPECT_EQ(note()->text(), QString());
    EXPECT_EQ(boxes.seen().size(), 0u);
}

TEST_F(ReportWindowTest, SavesTheTableAsCsvAndTheChartAsPngOrSvg)
{
    openWindow();
    choose(periodBox(), QString::fromUtf8("全部"));
    choose(groupingBox(), QString::fromUtf8("按月和名称"));

    const QByteArray csv = readAll(exportWith(button("exportTableButton"), "report.csv"));
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "a byte-order mark for spreadsheet programs";
    EXPECT_EQ(parseCsv(csv.mid(3).toStdString()), shownTable());

    const QString png = exportWith(button("exportChartButton"), "chart.png");
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), control<QWidget>(form, "chartView")->size());
    const QByteArray svg = readAll(exportWith(button("exportChartButton"), "chart.svg"));
    EXPECT_TRUE(svg.contains("<svg")) << "the name's extension picks the format";

    WhenShown<QFileDialog> cancel([](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QTest::mouseClick(button("exportTableButton"), Qt::LeftButton);
    EXPECT_TRUE(cancel.done());
    EXPECT_FALSE(QFile::exists(folder->path() + "/收支报表.csv"));
}

TEST_F(ReportWindowTest, ResultGridsExportEveryRowAndDrawTheirResult)
{
    QueryWindow& query = program->queryWindow();
    QTest::mouseClick(program->mainWindow().toolButton(1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&query));
    auto* grid = control<ui::DataGrid>(&query, "DBGrid1");
    auto* statement = control<QComboBox>(&query, "ComboBox2");
    auto run = [&](const char* text) {
        statement->setEditText(QString::fromUtf8(text));
        QTest::mouseClick(control<QPushButton>(&query, "Button2"), Qt::LeftButton);
    };

    {
        WhenShown<QMenu> menu([](QMenu* m) {
            for (QAction* a : m->actions())
                EXPECT_FALSE(a->isEnabled()) << "nothing to export before a statement ran";
            QTest::keyClick(m, Qt::Key_Escape);
        });
        rightClick(grid);
        EXPECT_TRUE(menu.done());
    }

    run("select * from table1");
    const QString path = folder->path() + "/result.csv";
    {
        WhenShown<QMenu> menu([](QMenu* m) { clickEntry(m, QString::fromUtf8("导出 CSV…")); });
        WhenShown<QFileDialog> save([&](QFileDialog* d) { typeFileName(d, path); });
        rightClick(grid);
        EXPECT_TRUE(save.done());
    }
    const QByteArray csv = readAll(path);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const Table rows = parseCsv(csv.mid(3).toStdString());
    ASSERT_EQ(rows.size(), 1u + 34u) << "every row, not only those the grid has shown";
    EXPECT_EQ(rows[32][6], "说\"好\",再买\r\n两包");

    // Every statement keeps a 备注 column: the remarks box needs one.
    run("select 名称, sum(小计) as 支出, count(*) as 笔数, max(备注) as 备注 from table1 group by 名称");
    {
        WhenShown<QMenu> menu([](QMenu* m) { clickEntry(m, QString::fromUtf8("图表…")); });
        rightClick(grid);
        EXPECT_TRUE(menu.done());
    }
    auto* chartWindow = query.findChild<ChartWindow*>();
    ASSERT_NE(chartWindow, nullptr);
    EXPECT_TRUE(chartWindow->isVisible());
    EXPECT_EQ(ui::chartFigures(chartWindow->chart()).series, 2) << "支出 and 笔数";
    EXPECT_EQ(ui::chartFigures(chartWindow->chart()).categories, 13);

    run("select 名称, 备注 from table1");
    DialogRecorder boxes;
    {
        WhenShown<QMenu> menu([](QMenu* m) { clickEntry(m, QString::fromUtf8("图表…")); });
        rightClick(grid);
    }
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8("这个结果没有数值列，画不出图表。"));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::NoIcon) << "a plain message, not an error";
}

TEST_F(ReportWindowTest, TheMainGridExportsTheWholeLedger)
{
    const QString path = folder->path() + "/ledger.csv";
    store::TableDataset& ledger = program->ledger().ledgerTable();
    long long rowAtMenu = -2;
    {
        WhenShown<QMenu> menu([&](QMenu* m) {
            rowAtMenu = ledger.currentRow();
            clickEntry(m, QString::fromUtf8("导出 CSV…"));
        });
        WhenShown<QFileDialog> save([&](QFileDialog* d) { typeFileName(d, path); });
        rightClick(control<ui::DataGrid>(&program->mainWindow(), "DBGrid1"));
        EXPECT_TRUE(save.done());
    }
    const Table rows = parseCsv(readAll(path).mid(3).toStdString());
    ASSERT_EQ(rows.size(), 35u);
    EXPECT_EQ(rows[0][0], "名称");
    EXPECT_EQ(rows[34][0], "大米");
    EXPECT_EQ(ledger.currentRow(), rowAtMenu) << "writing does not move the grid";
}
