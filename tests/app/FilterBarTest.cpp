// Finding rows in the main window on a real ledger, driven by keys and clicks: the rows the
// filter bar shows for a text, a period and a kind against counts made here, the navigator
// over what is shown, the totals line against sums made here, rows added while a filter is in
// force, Esc back to the whole ledger, sorting by a click on a title, and deleting the row the
// grid stands on.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "app/FilterBar.h"
#include "app/MainWindow.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/Ledger.h"
#include "store/values/DateText.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/ContextMenu.h"
#include "ui/DataGrid.h"
#include "ui/Navigator.h"

namespace {

using Nav = ui::Navigator;

// Twelve rows: r0..r9, expenses (小计 = n) dated today by the table's default, then an income
// early this year and an expense on the last day of last year.
class FilterBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<LedgerFolder>(10);
        const int year = store::today().year;
        LedgerFolder::exec("INSERT INTO table1 (名称,单位,小计,收支,备注,日期) VALUES "
                           "('Salary','月',1000.25,-1,'BONUS included','" +
                           std::to_string(year) +
                           "-01-15 00:00:00'),"
                           "('咖啡','杯',3.3,0,NULL,'" +
                           std::to_string(year - 1) + "-12-31 23:59:59')");
        ledger = std::make_unique<store::Ledger>(store::kDefaultLedgerFile, store::kDefaultPassword);
        form = std::make_unique<MainWindow>(ledger->ledgerTable());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        ledger.reset();
        folder.reset();
    }
    ui::DataGrid* grid() const { return control<ui::DataGrid>(form.get(), "DBGrid1"); }
    FilterBar* bar() const { return control<FilterBar>(form.get(), "filterBar"); }
    store::Dataset& shown() const { return *grid()->dataSource()->dataSet(); }
    // Types `text` into the bar's text box a key at a time (Chinese as an input method hands it on).
    void type(const char* text)
    {
        for (QChar c : QString::fromUtf8(text))
            QTest::sendKeyEvent(QTest::Click, bar()->textBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The totals line once its counts are in (they are made beside the window).
    QString totals() const
    {
        QApplication::processEvents();
        for (QDeadlineTimer limit(10000); !form->shownTotalsSettled() && !limit.hasExpired();)
            QTest::qWait(5);
        return control<QLabel>(form.get(), "shownTotals")->text();
    }
    // The names of every shown row, stepping through them with the navigator.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        QTest::mouseClick(control<Nav>(form.get(), "DBNavigator1")->button(Nav::First), Qt::LeftButton);
        for (int i = 0; !shown().isEmpty() && i < 100; ++i) {
            out.push_back(shown().fieldAsString("名称"));
            QTest::keyClick(grid(), Qt::Key_Down);
            if (shown().eof())
                break;
        }
        return out;
    }

    // A click on the title of the column named `title`.
    void clickTitle(const char* title)
    {
        QHeaderView* titles = grid()->horizontalHeader();
        for (int c = 0; c < titles->count(); ++c)
            if (grid()->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(title)) {
                QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                                  QPoint(titles->sectionViewportPosition(c) + 8, titles->height() / 2));
                return;
            }
        ADD_FAILURE() << "no column " << title;
    }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<store::Ledger> ledger;
    std::unique_ptr<MainWindow> form;
};

TEST_F(FilterBarTest, CtrlFNarrowsByTextPeriodAndKindAndEscShowsTheWholeLedgerAgain)
{
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(totals(), QString::fromUtf8("共 12 笔　收入 1000.25　支出 48.30　结余 951.95"));
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar()->textBox());

    type("bonus");  // in a remark, letter case ignored
    EXPECT_EQ(names(), std::vector<std::string>{"Salary"});
    EXPECT_EQ(totals(), QString::fromUtf8("共 1 笔　收入 1000.25　支出 0.00　结余 1000.25"));

    bar()->textBox()->clear();
    type("r1");  // r1 only: the text is found anywhere, so r10 would match too
    EXPECT_EQ(names(), std::vector<std::string>{"r1"});

    bar()->textBox()->clear();
    type("个");  // the unit of r0..r9
    EXPECT_EQ(names().size(), 10u);
    EXPECT_EQ(totals(), QString::fromUtf8("共 10 笔　收入 0.00　支出 45.00　结余 -45.00"));

    bar()->textBox()->clear();
    QTest::keyClick(bar()->periodBox(), Qt::Key_Up);  // 全部 -> 去年
    EXPECT_EQ(names(), std::vector<std::string>{"咖啡"});
    QTest::keyClick(bar()->periodBox(), Qt::Key_Up);  // 今年
    EXPECT_EQ(names().size(), 11u);
    QTest::keyClick(bar()->periodBox(), Qt::Key_End);  // 自定义: the two date boxes show
    EXPECT_TRUE(bar()->fromPicker()->isVisible());
    QTest::keyClick(bar()->periodBox(), Qt::Key_Up);  // 全部
    QTest::keyClick(bar()->kindBox(), Qt::Key_Down);  // 收入
    EXPECT_EQ(names(), std::vector<std::string>{"Salary"});
    QTest::keyClick(bar()->kindBox(), Qt::Key_Down);  // 支出
    EXPECT_EQ(names().size(), 11u);

    QTest::keyClick(bar()->kindBox(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(&shown(), &ledger->ledgerTable());
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(names().size(), 12u);
    EXPECT_EQ(totals(), QString::fromUtf8("共 12 笔　收入 1000.25　支出 48.30　结余 951.95"));
}

TEST_F(FilterBarTest, RowsAddedWhileFilteredStayShownUntilTheFilterChanges)
{
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    type("r");  // r0..r9 and Salary
    store::TableDataset& table = ledger->ledgerTable();
    for (const char* name : {"r99", "面包"}) {  // as the entry dialog appends
        table.append();
        table.setField("名称", store::Value{std::string(name)});
        table.setField("小计", store::Value{2.5});
        table.post();
    }
    QApplication::processEvents();
    EXPECT_EQ(shown().fieldAsString("名称"), "面包") << "the last added row is current";
    EXPECT_EQ(names().size(), 13u);
    EXPECT_TRUE(
        control<QStatusBar>(form.get(), "StatusBar1")->currentMessage().contains(QString::fromUtf8("不符合筛选条件")));
    EXPECT_EQ(totals(), QString::fromUtf8("共 13 笔　收入 1000.25　支出 50.00　结余 950.25"));
    type("9");  // "r9": 面包 goes
    EXPECT_EQ(names(), (std::vector<std::string>{"r9", "r99"}));
}

TEST_F(FilterBarTest, RowsDeletedWhileFilteredAreGoneFromTheWholeLedgerToo)
{
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    type("r3");
    shown().remove();
    EXPECT_TRUE(names().empty());
    QTest::keyClick(bar()->textBox(), Qt::Key_Escape);
    auto all = names();
    EXPECT_EQ(all.size(), 11u);
    EXPECT_EQ(std::count(all.begin(), all.end(), "r3"), 0);
    EXPECT_EQ(shown().currentRow(), 10) << "back at the last row";
}

std::string firstText(const std::string& sql)
{
    store::Connection db(store::kDefaultLedgerFile, store::kDefaultPassword);
    db.open();
    return store::firstText(db.handle(), sql.c_str());
}

TEST_F(FilterBarTest, DeleteKeyAndMenuAskNamingTheRowAndDeleteExactlyItKeepingIt)
{
    struct Answer {
        const char* name;
        std::function<void(DialogRecorder&)> answer;
        bool deletes;
    };
    const Answer answers[] = {
        {"取消", [](DialogRecorder& r) { r.press(QString::fromUtf8("取消")); }, false},
        {"Esc", [](DialogRecorder& r) { r.escape(); }, false},
        {"close box", [](DialogRecorder& r) { r.closeBox(); }, false},
        {"删除", [](DialogRecorder& r) { r.press(QString::fromUtf8("删除")); }, true},
    };
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    type("r3");
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        form->activateWindow();  // the offscreen platform leaves no window active after a box
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid()->setFocus();
        DialogRecorder boxes;
        a.answer(boxes);
        QTest::keyClick(grid(), Qt::Key_Delete);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].caption, QString::fromUtf8("删除记录"));
        EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromUtf8("名称：r3　小计：3　日期：")));
        EXPECT_EQ(boxes.seen()[0].defaultButton, QString::fromUtf8("删除"));
        EXPECT_EQ(names().size(), a.deletes ? 0u : 1u);
    }
    EXPECT_EQ(firstText("SELECT group_concat(名称) FROM table1_deleted"), "r3");
    EXPECT_EQ(firstText("SELECT count(*) FROM table1 WHERE 名称 <> 'r3'"), "11");

    QTest::keyClick(bar()->textBox(), Qt::Key_Escape);  // the whole ledger, on its last row
    DialogRecorder boxes;
    boxes.press(QString::fromUtf8("删除"));
    std::unique_ptr<QMenu> menu(ui::makeContextMenu(grid()));
    menuEntry(*menu, "删除记录")->trigger();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromUtf8("名称：咖啡　小计：3.3")));
    EXPECT_EQ(firstText("SELECT group_concat(名称) FROM (SELECT 名称 FROM table1_deleted ORDER BY 1)"), "r3,咖啡");
    EXPECT_EQ(names().size(), 10u);
}

TEST_F(FilterBarTest, TitleClicksSortAscendingDescendingThenTableOrderWithTheFilter)
{
    const std::vector<std::string> tableOrder = names();
    QHeaderView* titles = grid()->horizontalHeader();
    clickTitle("小计");
    EXPECT_EQ(names(),
              (std::vector<std::string>{"r0", "r1", "r2", "r3", "咖啡", "r4", "r5", "r6", "r7", "r8", "r9", "Salary"}));
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle("小计");
    EXPECT_EQ(names().front(), "Salary");
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);

    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    type("r");  // r0..r9 and Salary, still by 小计 descending
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Salary", "r9", "r8", "r7", "r6", "r5", "r4", "r3", "r2", "r1", "r0"}));
    EXPECT_EQ(totals(), QString::fromUtf8("共 11 笔　收入 1000.25　支出 45.00　结余 955.25"));
    QTest::keyClick(bar()->textBox(), Qt::Key_Escape);  // the filter goes, the order stays
    EXPECT_EQ(names().size(), 12u);
    EXPECT_EQ(names().back(), "r0");

    clickTitle("小计");  // third click: the table's own order, the ledger itself
    EXPECT_EQ(titles->sortIndicatorSection(), -1);
    EXPECT_EQ(&shown(), &ledger->ledgerTable());
    EXPECT_EQ(names(), tableOrder);
}

}  // namespace
