// Categories of items: the report by category against sums made here item by item, and the
// changes of the category dialog (make, rename, merge, remove, assign), each refused change
// leaving the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "store/ledger/BudgetStatus.h"
#include "store/ledger/CategoryMap.h"
#include "store/ledger/Report.h"
#include "tests/store/PlanFixture.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;
using testutil::LedgerRow;
using testutil::tableRows;

namespace {

// These rows sit at the edges of periods: 大米 one second before February, 猪肉 at its first second
// and 电费 on the leap day. 工资 also has an expense row, which counts as expense under its income
// category. 退款 belongs to no category, and the undated row counts only in the period of
// everything.
const std::vector<LedgerRow> kRows = {
    {"大米", 12.6000003814697, false, "2008-01-31 23:59:59"},
    {"猪肉", 25, false, "2008-02-01 00:00:00"},
    {"外卖", 33.3, false, "2008-02-14 12:00:00"},
    {"工资", 3500, true, "2008-02-05 00:00:00"},
    {"工资", 100, false, "2008-02-06 00:00:00"},  // an expense row of an item of an income category
    {"电费", 62.4000015258789, false, "2008-02-29 23:59:00"},
    {"退款", 6.59999990463257, true, "2008-03-01 00:00:00"},
    {std::nullopt, 3, false, "2008-02-15 10:00:00"},
    {"大米", 1, false, std::nullopt},
};

// The items' categories as the test sets them; the rest belong to none.
const std::map<std::string, std::string> kCategoryOf = {
    {"大米", "餐饮"}, {"猪肉", "餐饮"}, {"外卖", "外出"}, {"工资", "工资"}, {"电费", "居住"}};

// Sums for one (month, category) group. Both the hand-made map and the report's map are filled
// with them, so the two can be compared.
struct Figures {
    double income = 0, expense = 0;
    long long entries = 0;
};

// Rounds to whole cents so that single-precision noise drops out: 12.6000003814697 * 100 =
// 1260.00003814697 gives 1260.
long long cents(double amount) { return std::llround(amount * 100); }

DateTime day(int y, int m, int d) { return DateTime{y, m, d}; }

// The day is zero-padded so that comparing the texts orders the days: 2008-2-1 gives 2008-02-01.
std::string dayOf(const DateTime& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// Only the first 10 characters of the date are compared, so a row at 23:59 on the last day counts
// as inside. An open end (nullopt) bounds nothing, and an undated row is inside only the period of
// everything.
bool inPeriod(const LedgerRow& r, const ReportPeriod& p)
{
    if (p.isEverything())
        return true;
    if (!r.date)
        return false;
    const std::string d = r.date->substr(0, 10);
    return (!p.from || d >= dayOf(*p.from)) && (!p.to || d <= dayOf(*p.to));
}

class CategoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::writeRows(kRows);
        // Only 工资 is assigned as an income category.
        for (const auto& [item, category] : kCategoryOf)
            assignItemByName(db, item, category, category == "工资");
    }
    LedgerFolder folder;
    Connection db{kDefaultLedgerFile, kDefaultPassword};
};

// Everything the planning tables hold, to see that a refused change changed nothing.
std::vector<std::string> planState()
{
    // Each row carries its table's name, so a row moved from one planning table to another still
    // shows as a change.
    std::vector<std::string> all;
    for (const char* table : {"table1_categories", "table1_category_items", "table1_budgets"})
        for (const std::string& row : tableRows(table))
            all.push_back(std::string(table) + ": " + row);
    return all;
}

}  // namespace

TEST_F(CategoryTest, ReportsByCategoryMatchSumsMadeRowByRow)
{
    struct Case {
        const char* name;
        ReportGrouping grouping;
        ReportPeriod period;
    };
    const Case cases[] = {
        {"by category, everything", ReportGrouping::Category, {}},
        {"by category, February with its leap day", ReportGrouping::Category, {day(2008, 2, 1), day(2008, 2, 29)}},
        {"by category within month, everything", ReportGrouping::MonthCategory, {}},
        {"by category within month, from February", ReportGrouping::MonthCategory, {day(2008, 2, 1), std::nullopt}},
        {"by category, an empty period", ReportGrouping::Category, {day(2009, 1, 1), day(2009, 1, 31)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool byMonth = groupsByMonth(c.grouping);
        // Keyed like the report's rows. The month is the date's first seven characters,
        // kNoDateLabel for undated rows, or empty when the report is not grouped by month. The
        // category is the mapped one or kUncategorized.
        std::map<std::pair<std::string, std::string>, Figures> expected;
        for (const LedgerRow& r : kRows) {
            if (!inPeriod(r, c.period))
                continue;
            auto found = r.name ? kCategoryOf.find(*r.name) : kCategoryOf.end();
            const std::string category = found == kCategoryOf.end() ? kUncategorized : found->second;
            const std::string month = !byMonth ? "" : r.date ? r.date->substr(0, 7) : kNoDateLabel;
            Figures& f = expected[{month, category}];
            (r.income ? f.income : f.expense) += r.subtotal;
            ++f.entries;
        }
        const Report report = runReport(db, c.grouping, c.period);
        std::map<std::pair<std::string, std::string>, Figures> got;
        for (const ReportRow& row : report.rows)
            got[{row.month, row.item}] = {row.incomeCents / 100.0, row.expenseCents / 100.0, row.entries};
        // Equal sizes plus a match for every expected key mean the report has no extra group. For
        // the 2009 period both maps are empty.
        ASSERT_EQ(got.size(), expected.size());
        for (const auto& [key, f] : expected) {
            SCOPED_TRACE(key.first + " " + key.second);
            ASSERT_TRUE(got.count(key));
            EXPECT_EQ(cents(got[key].income), cents(f.income));
            EXPECT_EQ(cents(got[key].expense), cents(f.expense));
            EXPECT_EQ(got[key].entries, f.entries);
        }
        // Only reports without months are checked for order, largest expense first.
        for (std::size_t i = 1; !byMonth && i < report.rows.size(); ++i)
            EXPECT_GE(report.rows[i - 1].expenseCents, report.rows[i].expenseCents) << "largest expense first";
    }
    EXPECT_EQ(reportTitles(ReportGrouping::Category),
              (std::vector<std::string>{"分类", "收入", "支出", "结余", "笔数"}));
}

TEST_F(CategoryTest, MakeRenameMergeAndRemove)
{
    // Before the merge, 餐饮 has 500.00 a month and 800.00 in February, and 外出 has 200.00 a month
    // and 100.00 in March. Merged, January gets 500 + 200 = 700.00, February 800 + 200 = 1000.00
    // and March 500 + 100 = 600.00, as the cents below expect.
    const long long food = findCategory(db, "餐饮").id, out = findCategory(db, "外出").id;
    setBudget(db, food, std::nullopt, 50000);
    setBudget(db, food, BudgetMonth{2008, 2}, 80000);
    setBudget(db, out, std::nullopt, 20000);
    setBudget(db, out, BudgetMonth{2008, 3}, 10000);

    mergeCategory(db, out, food);
    const Category merged = findCategory(db, "餐饮");
    EXPECT_EQ(merged.items, (std::vector<std::string>{"外卖", "大米", "猪肉"}));
    // An id of 0 stands for no category of that name.
    EXPECT_EQ(findCategory(db, "外出").id, 0);
    // Each month budgets what both did: its own budget or, without one, the every-month one.
    for (const auto& [month, expected] :
         std::vector<std::pair<BudgetMonth, long long>>{{{2008, 1}, 70000}, {{2008, 2}, 100000}, {{2008, 3}, 60000}}) {
        const BudgetStatus status = budgetStatus(db, month);
        ASSERT_FALSE(status.lines.empty());
        EXPECT_EQ(status.lines[0].category, "餐饮");
        EXPECT_EQ(status.lines[0].budgetCents, expected) << month.key();
    }

    renameCategory(db, merged.id, " 饮食 ");
    EXPECT_EQ(findCategory(db, "饮食").id, merged.id) << "blanks around a name are dropped";
    const long long made = createCategory(db, "交通", false);
    // Assigning 大米 here moves it out of 饮食. 公交卡 has no ledger row yet still gets the category.
    assignItems(db, {"公交卡", "大米"}, made);
    EXPECT_EQ(findCategory(db, "交通").items, (std::vector<std::string>{"公交卡", "大米"}));
    EXPECT_EQ(findCategory(db, "饮食").items, (std::vector<std::string>{"外卖", "猪肉"}))
        << "an item is in one category";

    // Removing 交通 leaves its items without a category. It never had a budget, so the budget rows
    // are left as they were.
    removeCategory(db, made);
    EXPECT_EQ(categoryOfItem(db, "大米"), 0);
    const std::vector<std::string> rest = uncategorizedItems(db);
    EXPECT_NE(std::find(rest.begin(), rest.end(), "大米"), rest.end());
    EXPECT_EQ(std::find(rest.begin(), rest.end(), "公交卡"), rest.end()) << "only names of the ledger or its list";
    EXPECT_NE(std::find(rest.begin(), rest.end(), "退款"), rest.end());
    EXPECT_EQ(tableRows("table1_budgets").size(), 3u) << "the removed category took no one else's budgets";
}

TEST_F(CategoryTest, RefusedChangesSaySoAndLeaveTheFileAsItWas)
{
    const long long food = findCategory(db, "餐饮").id, pay = findCategory(db, "工资").id;
    // 51 copies of one character, one past the 50-character limit.
    std::string tooLong;
    for (int i = 0; i < 51; ++i)
        tooLong += "长";
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* message;
    };
    const Case cases[] = {
        {"an empty name", [&] { createCategory(db, "  ", false); }, "A category needs a name"},
        {"the name of the rest", [&] { createCategory(db, kUncategorized, false); },
         "'未分类' stands for the items without a category"},
        {"a taken name", [&] { renameCategory(db, pay, "餐饮"); }, "There is already a category '餐饮'"},
        {"51 characters", [&] { createCategory(db, tooLong, false); }, "A category name has 50 characters at most"},
        {"a missing category", [&] { assignItems(db, {"大米"}, 999); }, "There is no category 999"},
        {"an item without a name",
         [&] {
             // The valid 鸡蛋 comes first. The unchanged planState shows that it was not assigned
             // either.
             assignItems(db, {"鸡蛋", ""}, food);
         },
         "An item needs a name"},
        {"into itself", [&] { mergeCategory(db, food, food); }, "A category cannot be merged into itself"},
        {"income into expense", [&] { mergeCategory(db, pay, food); },
         "An income category and an expense category cannot be merged"},
        {"a budget for income", [&] { setBudget(db, pay, std::nullopt, 100); },
         "Budgets are for expense categories only"},
    };
    // Each refused change is checked against a snapshot of the planning tables taken just before
    // it.
    for (const Case& c : cases) {
        const std::vector<std::string> before = planState();
        EXPECT_EQ(errorOf(c.change), c.message) << c.name;
        EXPECT_EQ(planState(), before) << c.name;
    }
    // errorOf gives "(no error)" when nothing is thrown, so renaming a category to its own name
    // succeeds.
    EXPECT_EQ(errorOf([&] { renameCategory(db, food, "餐饮"); }), "(no error)") << "its own name is no clash";
}
