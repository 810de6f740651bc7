// The due list at start-up and the recurring entries' dialog, driven with real clicks and keys
// on Qt's offscreen platform: nothing reaches the ledger without "记账"; a posted line carries
// the amount as it stands in the list; skipped lines never come back, postponed ones do.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "entry/DueDialog.h"
#include "entry/RecurringDialog.h"
#include "store/engine/Sqlite.h"
#include "store/values/DateText.h"
#include "tests/report/Popups.h"
#include "tests/ui/Controls.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/Skin.h"

namespace {

// Two recurring entries from the first of the month two months ago: a rent on the 1st and a
// salary on the 31st (the last day of shorter months), both due by now at least twice.
std::string templatesSql()
{
    // The templates start on the first day of the month two months back, at midnight, with the
    // month zero-padded to two digits.
    const QDate first = QDate::currentDate().addMonths(-2);
    const QString from = QStringLiteral("%1-%2-01 00:00:00").arg(first.year()).arg(first.month(), 2, 10, QChar('0'));
    // The rent's next date is the start itself. The salary's next date is the last day of the
    // start month, from daysInMonth, so a 30-day month gives day 30.
    return QStringLiteral("INSERT INTO table1_recurring (名称,单位,单价,数量,小计,收支,备注,规则,起始,下次) VALUES "
                          "('房租','月',2500,1,2500,0,'押一付三','month:1','%1','%1'),"
                          "('工资','月',8000,1,8000,-1,NULL,'month:31','%1','%2')")
        .arg(from, QStringLiteral("%1-%2-%3 00:00:00")
                       .arg(first.year())
                       .arg(first.month(), 2, 10, QChar('0'))
                       .arg(first.daysInMonth(), 2, 10, QChar('0')))
        .toStdString();
}

// Each test gets a two-row ledger plus the two templates, with the program started and its main
// window active. TearDown undoes this in reverse order: program, then skin, then folder.
class DueDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<LedgerFolder>(2);
        LedgerFolder::exec(templatesSql());
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        program->mainWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->mainWindow()));
    }
    void TearDown() override
    {
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }
    DueDialog& dialog() { return program->dueDialog(); }
    QTableWidget* list() { return control<QTableWidget>(&dialog(), "dueList"); }
    void click(const char* button) { QTest::mouseClick(control<QPushButton>(&dialog(), button), Qt::LeftButton); }
    // The selection is cleared first because every row starts selected, so only the chosen row is
    // acted on.
    void selectRow(int row)
    {
        list()->clearSelection();
        list()->selectRow(row);
    }
    // The row count comes from a separate connection that reads the file itself, not the program's
    // datasets.
    long long ledgerRows()
    {
        store::Connection db(store::kDefaultLedgerFile, store::kDefaultPassword);
        db.open();
        return std::stoll(store::firstText(db.handle(), "SELECT count(*) FROM table1"));
    }
    // Due lines are rendered as "date name" strings, so the lists before and after an action
    // compare directly.
    std::vector<std::string> dueNow()
    {
        std::vector<std::string> out;
        for (const store::DueEntry& d : store::dueEntries(program->ledger().connection(), store::today()))
            out.push_back(store::dateText(d.date) + " " + d.entry.name);
        return out;
    }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
};

}  // namespace

TEST_F(DueDialogTest, NothingIsPostedWithoutAConfirmation)
{
    const std::vector<std::string> due = dueNow();
    // Each template is due at least twice since its start, so at least four lines are listed.
    ASSERT_GE(due.size(), 4u);
    // The offer is made twice to show that closing posts nothing and that the list is offered
    // again.
    for (int start = 0; start < 2; ++start) {
        WhenShown<DueDialog> shown([&](DueDialog* d) {
            EXPECT_EQ(list()->rowCount(), static_cast<int>(due.size()));
            EXPECT_EQ(list()->selectionModel()->selectedRows().size(), list()->rowCount()) << "all are offered";
            QTest::mouseClick(control<QPushButton>(d, "closeButton"), Qt::LeftButton);
        });
        program->offerDueEntries();
        EXPECT_TRUE(shown.done()) << "shown at every start while anything is due";
    }
    // The ledger still holds its two fixture rows, and the due list is unchanged.
    EXPECT_EQ(ledgerRows(), 2);
    EXPECT_EQ(dueNow(), due);
}

TEST_F(DueDialogTest, PostedSkippedAndPostponedLines)
{
    const std::vector<std::string> due = dueNow();
    std::string rentRemarks;
    WhenShown<DueDialog> shown([&](DueDialog* d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // The list must start with a rent line for the edit below to land on it.
        ASSERT_EQ(list()->item(0, 1)->text(), "房租");
        // The first rent, its amount changed in the list, is posted.
        selectRow(0);
        QTableWidgetItem* amount = list()->item(0, 2);
        list()->editItem(amount);
        auto* editor = list()->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        // Ctrl+A selects the editor's whole text, so the typed amount replaces it rather than
        // appending.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("2600.5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor's commit, which Enter queues
        click("postButton");
        EXPECT_EQ(control<QLabel>(d, "statusLabel")->text(), "已记账 1 笔。");
        // The remarks are read from the ledger dataset right after posting, to check that the
        // template's remarks were carried over.
        rentRemarks = program->ledger().ledgerTable().fieldAsString("备注");
        // The first salary is skipped, the next line postponed.
        selectRow(0);
        click("skipButton");
        selectRow(0);
        click("postponeButton");
        // The posted, the skipped and the postponed lines have all left the list: three fewer
        // rows.
        EXPECT_EQ(list()->rowCount(), static_cast<int>(due.size()) - 3);
        QTest::mouseClick(control<QPushButton>(d, "closeButton"), Qt::LeftButton);
    });
    program->offerDueEntries();
    ASSERT_TRUE(shown.done());

    store::TableDataset& table = program->ledger().ledgerTable();
    // Posting adds exactly one row to the file.
    EXPECT_EQ(ledgerRows(), 3);
    EXPECT_EQ(table.fieldAsString("名称"), "房租") << "the main grid stands on the posted row";
    EXPECT_EQ(std::get<double>(table.fieldByName("小计")), 2600.5);
    EXPECT_EQ(rentRemarks, "押一付三");
    // Only the first two lines (the posted rent and the skipped salary) are gone for good. The
    // postponed third line is due again.
    EXPECT_EQ(dueNow(), std::vector<std::string>(due.begin() + 2, due.end())) << "the postponed line is due again";
}

TEST_F(DueDialogTest, TheRecurringDialogAddsAWeeklyEntryThatComesDue)
{
    RecurringDialog& recurring = program->recurringDialog();
    WhenShown<RecurringDialog> shown([&](RecurringDialog* d) {
        EXPECT_EQ(d->templates().size(), 2u);
        control<QComboBox>(d, "nameBox")->setCurrentText(QStringLiteral("菜"));
        control<QLineEdit>(d, "unitEdit")->setText(QStringLiteral("周"));
        QTest::keyClicks(control<QLineEdit>(d, "priceEdit"), QStringLiteral("120"));
        auto* rule = control<QComboBox>(d, "ruleBox");
        rule->setCurrentIndex(rule->findText(QStringLiteral("每周")));
        EXPECT_FALSE(control<QSpinBox>(d, "daySpin")->isVisible()) << "a week has no day of the month";
        control<QComboBox>(d, "weekdayBox")->setCurrentIndex(6);  // Sunday
        // The entry starts 14 days back, so its due dates fall within the last two weeks.
        control<QDateEdit>(d, "fromPicker")->setDate(QDate::currentDate().addDays(-14));
        QTest::mouseClick(control<QPushButton>(d, "addButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, "closeButton"), Qt::LeftButton);
    });
    recurring.showList();
    ASSERT_TRUE(shown.done());
    const std::vector<store::RecurringTemplate> all = store::listRecurring(program->ledger().connection());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].name, "菜");
    EXPECT_EQ(all[2].subtotal, 120);
    // The rule is stored as week:7 for the Sunday picked above.
    EXPECT_EQ(all[2].rule.text(), "week:7");
    // The 15 days from 14 days back through today hold two or three Sundays, depending on today's
    // weekday. Each due line for 菜 counts once.
    int sundays = 0;
    for (const std::string& line : dueNow())
        sundays += line.find(" 菜") != std::string::npos;
    EXPECT_TRUE(sundays == 2 || sundays == 3) << sundays << " Sundays in the last two weeks";
}
