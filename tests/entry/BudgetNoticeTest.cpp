// The entry dialog's status line after a save that takes a category past 80 % or past 100 % of
// this month's budget, beside the documented success message, which stays as it is; and the
// correction dialog's word on it, in the main window's status bar once it has closed.
#include <QLabel>
#include <QStatusBar>

#include "entry/CorrectionDialog.h"
#include "store/ledger/BudgetStatus.h"
#include "store/ledger/CategoryMap.h"
#include "tests/entry/EntryFixture.h"

using namespace entrytest;

namespace {

// The fixture starts the program, files 大米 under the category 餐饮 and gives that category a monthly
// budget, so every save of 大米 counts against it.
class BudgetNoticeTest : public EntryDialogTest {
protected:
    void SetUp() override
    {
        start();
        store::Connection& db = program->ledger().connection();
        store::assignItemByName(db, "大米", "餐饮", false);
        store::setBudget(db, store::findCategory(db, "餐饮").id, std::nullopt, 10000);  // 100.00 a month
    }
    QLabel* statusLabel() const { return control<QLabel>(dialog, "statusLabel"); }
};

}  // namespace

TEST_F(BudgetNoticeTest, TheStatusLineSaysWhenASaveTakesACategoryPast80Or100Percent)
{
    showDialog();
    retype(nameBox(), QStringLiteral("大米"));
    retype(priceEdit(), QStringLiteral("1"));
    retype(quantityEdit(), QStringLiteral("1"));
    // The saves add up within the month: 79.99 stays under 80 %, +5 makes 84.99 (84 %), +10 makes
    // 94.99 with an empty line, and +5.02 makes 100.01, 0.01 over. So the line reports only the
    // save that crosses a mark.
    const struct {
        const char* subtotal;
        const char* status;
    } saves[] = {
        {"79.99", ""},
        {"5", "餐饮：本月预算已用 84%（84.99 / 100.00）"},
        {"10", ""},
        {"5.02", "餐饮：本月已超出预算 0.01（100.01 / 100.00）"},
    };
    for (const auto& save : saves) {
        // A fresh recorder for each save makes seen()[0] this save's message, and press("OK")
        // answers the success box it shows.
        DialogRecorder boxes;
        boxes.press("OK");
        retype(subtotalEdit(), QString::fromUtf8(save.subtotal));
        QTest::mouseClick(appendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !boxes.seen().empty(); }));
        EXPECT_EQ(boxes.seen()[0].text, "数据追加成功！") << "the documented message stays";
        EXPECT_EQ(statusLabel()->text(), QString::fromUtf8(save.status)) << save.subtotal;
        ASSERT_TRUE(dialogActive());
    }
    EXPECT_EQ(storedRows().size(), kLedgerRows + 4u);
}

TEST_F(BudgetNoticeTest, ACorrectionSaysItInTheMainWindowsStatusBar)
{
    program->mainWindow().show();
    // Row r1 becomes a 大米 row of 10 dated now, so it falls in this month's budget. Reopening the
    // table and stepping first then next puts the dataset back on that row.
    LedgerFolder::exec("UPDATE table1 SET 名称 = '大米', 小计 = 10, 日期 = strftime('%Y-%m-%d %H:%M:%S', 'now', "
                       "'localtime') WHERE 名称 = 'r1'");
    ledgerTable().close();
    ledgerTable().open();
    ledgerTable().first();
    ledgerTable().next();
    CorrectionDialog& correction = program->correctionDialog();
    // correctCurrentRow runs the dialog modally, so the edit and the click are queued to run once
    // its loop is up. A subtotal of 150 against 100.00 is 50.00 over.
    QTimer::singleShot(0, [&] {
        retype(control<QLineEdit>(&correction, "LabeledEdit3"), QStringLiteral("150"));
        QTest::mouseClick(control<QPushButton>(&correction, "Button1"), Qt::LeftButton);
    });
    correction.correctCurrentRow();
    EXPECT_EQ(program->mainWindow().statusBar()->currentMessage(), "餐饮：本月已超出预算 50.00（150.00 / 100.00）");
}
