// Budgets: a month's status against sums made here (through the file's item index and
// without it), budgets for every month and for one month, and the warnings after a save that
// takes a category past 80 % or past 100 % of its budget.
#include <gtest/gtest.h>

#include <cmath>

#include "store/data/TableDataset.h"
#include "store/ledger/BudgetStatus.h"
#include "store/ledger/CategoryMap.h"
#include "store/ledger/LedgerEntry.h"
#include "tests/store/PlanFixture.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;
using testutil::LedgerRow;

namespace {

// Rows for February's status, worked by hand: 餐饮 spends 大米 12.6000003814697 plus 猪肉 25, shown as
// 37.60. The March 7 and the January 9 lie outside the month, the income 5 is left out, and the
// undated 大米 row falls in no month. 电费 62.4000015258789 plus the unnamed 3 give the 65.40 of 未分类.
const std::vector<LedgerRow> kRows = {
    {"大米", 12.6000003814697, false, "2008-02-01 00:00:00"},
    {"猪肉", 25, false, "2008-02-29 23:59:59"},
    {"猪肉", 7, false, "2008-03-01 00:00:00"},  // next month
    {"猪肉", 9, false, "2008-01-31 23:59:59"},  // last month
    {"猪肉", 5, true, "2008-02-10 00:00:00"},   // income is no spending
    {"外卖", 33.3, false, "2008-02-14 12:00:00"},
    {"电费", 62.4000015258789, false, "2008-02-20 00:00:00"},
    {std::nullopt, 3, false, "2008-02-15 10:00:00"},
    {"大米", 1, false, std::nullopt},
};

class BudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::writeRows(kRows);
        for (const char* item : {"大米", "猪肉"})
            assignItemByName(db, item, "餐饮", false);
        assignItemByName(db, "外卖", "外出", false);
        assignItemByName(db, "工资", "工资", true);
        food = findCategory(db, "餐饮").id;
        out = findCategory(db, "外出").id;
    }
    LedgerFolder folder;
    // Declared after folder, so it is constructed after the folder and destroyed before it.
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    long long food = 0, out = 0;
};

}  // namespace

TEST_F(BudgetTest, AMonthsStatusSetsEachBudgetAgainstWhatItsItemsSpent)
{
    // February has no budget of its own, so it is measured against the every-month 500.00. 37.60 /
    // 500.00 = 7.52 %, shown as 7.5 %, and the total 136.30 / 500.00 = 27.26 %, shown as 27.3 %.
    setBudget(db, food, std::nullopt, 50000);
    setBudget(db, food, BudgetMonth{2008, 3}, 100);
    const std::vector<std::vector<std::string>> february = {
        {"餐饮", "500.00", "37.60", "462.40", "7.5%"},  // 12.6000003814697 + 25
        {"外出", "", "33.30", "", ""},
        {"未分类", "", "65.40", "", ""},  // 电费 and the row without a name
        {"合计", "500.00", "136.30", "363.70", "27.3%"},
    };
    // The pass with the index runs first because the DROP below is never undone. Both passes must
    // give the same lines.
    for (bool byIndex : {true, false}) {
        SCOPED_TRACE(byIndex ? "through the item index" : "without it");
        if (!byIndex)
            testutil::rawExec(kDefaultLedgerFile, "DROP INDEX table1_expense_by_name");
        // Opened after the raw DROP, so hasItemIndex is asked about the file as it now is.
        Connection fresh(kDefaultLedgerFile, kDefaultPassword);
        fresh.open();
        EXPECT_EQ(hasItemIndex(fresh.handle()), byIndex);
        EXPECT_EQ(budgetLines(budgetStatus(fresh, {2008, 2})), february);
        const BudgetStatus march = budgetStatus(fresh, {2008, 3});
        ASSERT_EQ(march.lines.size(), 2u) << "nothing else was spent in March";
        EXPECT_EQ(march.lines[0].budgetCents, 100) << "a month's own budget first";
        EXPECT_FALSE(march.lines[0].everyMonth);
        EXPECT_EQ(march.lines[0].spentCents, 700);
        // share() is spending over budget as a ratio: 700 cents over 100 cents gives 7.0, that is
        // 700 %.
        EXPECT_EQ(march.lines[0].share(), 7.0);
        // January holds only the 9.00 of 猪肉 at 23:59:59 on the 31st and has no budget of its own.
        EXPECT_EQ(budgetStatus(fresh, {2008, 1}).lines[0].budgetCents, 50000) << "the every-month budget";
    }
    // Clearing March's own budget falls back to the every-month one. Clearing that as well leaves
    // 餐饮 a line without a budget.
    clearBudget(db, food, BudgetMonth{2008, 3});
    EXPECT_EQ(budgetStatus(db, {2008, 3}).lines[0].budgetCents, 50000);
    clearBudget(db, food, std::nullopt);
    EXPECT_EQ(budgetStatus(db, {2008, 3}).lines[0].budgetCents, std::nullopt);
}

TEST_F(BudgetTest, ASaveSaysSoWhenItTakesACategoryPast80Or100Percent)
{
    setBudget(db, food, std::nullopt, 10000);  // 100.00 a month
    struct Case {
        const char* name;
        const char* item;
        double spentBefore;  // in March 2008, through the same category
        const char* amount;
        bool income;
        const char* warning;
    };
    // A warning comes only from a save that crosses a mark. 79.99 + 0.01 reaches 80 % exactly and
    // warns, while 80 + 5 starts at the mark and does not. 95 + 5 ends at exactly 100 % and is not
    // over, but 100 + 0.01 is. 50 + 60 = 110 crosses both marks and gives only the over-budget
    // text.
    const Case cases[] = {
        {"to 79.99 %", "大米", 70, "9.99", false, ""},
        {"to exactly 80 %", "大米", 79.99, "0.01", false, "餐饮：2008年3月预算已用 80%（80.00 / 100.00）"},
        {"on from 80 %", "大米", 80, "5", false, ""},
        {"to exactly 100 %", "猪肉", 95, "5", false, ""},
        {"past 100 % by a cent", "猪肉", 100, "0.01", false, "餐饮：2008年3月已超出预算 0.01（100.01 / 100.00）"},
        {"from under 80 % straight past 100 %", "猪肉", 50, "60", false,
         "餐饮：2008年3月已超出预算 10.00（110.00 / 100.00）"},
        {"on past 100 %", "猪肉", 120, "1", false, ""},
        {"income", "猪肉", 79.99, "50", true, ""},
        {"a refund", "猪肉", 79.99, "-5", false, ""},
        {"an item without a category", "鸡蛋", 79.99, "50", false, ""},
        {"an item of a category without a budget", "外卖", 79.99, "500", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also deletes the fixture's March 猪肉 row of 7, so spentBefore is all the March
        // spending held before the save.
        testutil::rawExec(kDefaultLedgerFile, "DELETE FROM table1 WHERE 日期 LIKE '2008-03%'");
        testutil::writeRows({{"猪肉", c.spentBefore, false, "2008-03-01 00:00:00"}});
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.ledgerTable().open();
        EntryInput entry;
        entry.name = c.item;
        entry.price = entry.quantity = "1";
        entry.subtotal = c.amount;
        entry.income = c.income;
        entry.date = DateTime{2008, 3, 31};
        // The watch is taken before appendEntry and read after it. The test counts a missing watch
        // as no warning.
        std::optional<BudgetWatch> watch = watchBudget(ledger.connection(), c.item, {2008, 3});
        appendEntry(ledger.ledgerTable(), entry, '.');
        // Today is 1 April, outside March, so the texts name 2008年3月 rather than 本月.
        EXPECT_EQ(watch ? budgetWarning(ledger.connection(), *watch, DateTime{2008, 4, 1}) : "", c.warning);
    }
    // In the month of today the status line says 本月.
    testutil::writeRows({{"猪肉", 85, false, "2008-04-02 00:00:00"}});
    std::optional<BudgetWatch> watch = watchBudget(db, "猪肉", {2008, 4});
    ASSERT_TRUE(watch);
    // This row is written without appendEntry. 85 + 20 = 105 against 100.00 is over by 5.00.
    testutil::writeRows({{"猪肉", 20, false, "2008-04-03 00:00:00"}});
    EXPECT_EQ(budgetWarning(db, *watch, DateTime{2008, 4, 30}), "餐饮：本月已超出预算 5.00（105.00 / 100.00）");
}

TEST(BudgetTexts, AmountsAndMonthsAreRead)
{
    // Amounts become cents, with '.' as the decimal separator and blanks around them dropped: 99.5
    // gives 9950. Anything below 0 or above 10000000000000, such as 1e14, is refused.
    EXPECT_EQ(budgetCents("1500", '.'), 150000);
    EXPECT_EQ(budgetCents(" 99.5 ", '.'), 9950);
    EXPECT_EQ(budgetCents("0", '.'), 0);
    EXPECT_EQ(errorOf([] { budgetCents("-1", '.'); }), "A budget is an amount from 0 to 10000000000000");
    EXPECT_EQ(errorOf([] { budgetCents("1e14", '.'); }), "A budget is an amount from 0 to 10000000000000");
    EXPECT_EQ(errorOf([] { budgetCents("abc", '.'); }), "'abc' is not a valid floating point value");
    EXPECT_EQ(readMonthText("2024-5"), (BudgetMonth{2024, 5}));
    EXPECT_EQ(readMonthText("2024-05"), (BudgetMonth{2024, 5}));
    // Each of these is refused: month 13, month 0, no month, a day part, extra characters, a sign,
    // an inner blank and empty text.
    for (const char* bad : {"2024-13", "2024-0", "2024", "2024-5-1", "24-5x", "-2024-5", "2024- 5", ""})
        EXPECT_EQ(readMonthText(bad), std::nullopt) << bad;
}
