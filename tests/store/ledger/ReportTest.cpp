// The report's figures against sums made here, independently, over a small ledger: income and
// expense across months and years, month and year boundaries, an empty month, a leap day,
// entries at 23:59, single-precision subtotals, a row without a date and one without a name.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "store/ledger/Ledger.h"
#include "store/ledger/Report.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

struct Entry {
    std::optional<std::string> name;
    double subtotal;
    bool income;
    std::optional<std::string> date;  // as stored
};

// Subtotals as the entry dialog stores them: single-precision products (12.6 is 12.6000003814697).
const std::vector<Entry> kLedger = {
    {"香烟", 30, false, "2007-12-01 00:00:00"},
    {"大米", 12.6000003814697, false, "2007-12-31 23:59:00"},
    {"工资", 3500, true, "2008-01-01 00:00:00"},
    {"香烟", 15, false, "2008-01-05 21:00:00"},
    {"电费", 62.4000015258789, false, "2008-01-31 23:59:59"},
    {"洗衣粉", 17.6000003814697, false, "2008-02-01 00:00:00"},
    {"鸡蛋", 8.60000038146973, false, "2008-02-14 07:30:00"},
    {"奖金", 500, true, "2008-02-29 23:59:00"},
    {"香烟", 45.5, false, "2008-02-29 23:59:00"},
    // March 2008: no entries
    {"电费", 55.2000007629395, false, "2008-04-02 12:00:00"},
    {"退款", 6.59999990463257, true, "2008-04-30 23:59:59"},
    {std::nullopt, 3, false, "2008-04-15 10:00:00"},
    {"香烟", 20, false, std::nullopt},
    {"大米", 1, false, "2009-01-01 00:00:00"},
};

std::string quoted(const std::optional<std::string>& s) { return s ? "'" + *s + "'" : "NULL"; }

void writeLedger()
{
    std::string sql = "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,日期) VALUES ";
    for (std::size_t i = 0; i < kLedger.size(); ++i) {
        const Entry& e = kLedger[i];
        char amount[64];
        // %.17g prints enough digits to read back the same double, so the stored subtotal is
        // exactly the value the expected sums below add up, such as 12.6000003814697.
        std::snprintf(amount, sizeof amount, "%.17g", e.subtotal);
        // Each entry becomes one row of a single multi-row INSERT, with unit '个' and price and
        // quantity 1. 收支 is -1 for income and 0 for expense, and a missing name or date is written
        // as NULL.
        sql += (i ? "," : "") + ("(" + quoted(e.name) + ",'个',1,1," + amount + "," + (e.income ? "-1" : "0") + "," +
                                 quoted(e.date) + ")");
    }
    testutil::rawExec("db1.mdb", sql);
}

// Sums are kept in doubles and turned into cents only once a group is complete, at the point where
// the expected map is built.
struct Sums {
    double income = 0, expense = 0;
    long long entries = 0;
};

// "2008-04-30": the day of a stored date, compared as text with the period's ends.
std::string dayOf(const DateTime& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// Only the first ten characters of a stored date are compared, so the time of day never matters.
// For example, "2008-01-31 23:59:59" becomes "2008-01-31", which is <= "2008-01-31". An end given
// as 13:05 still takes in that day's 00:00 entry. Reversed ends match nothing. An undated entry
// belongs only to the everything period.
bool inPeriod(const Entry& e, const ReportPeriod& p)
{
    if (p.isEverything())
        return true;
    if (!e.date)
        return false;
    // The ISO text order of "YYYY-MM-DD" matches date order, which is why the string comparisons
    // below are valid.
    const std::string day = e.date->substr(0, 10);
    return (!p.from || day >= dayOf(*p.from)) && (!p.to || day <= dayOf(*p.to));
}

using Key = std::pair<std::string, std::string>;  // month, item

// The expected groups, summed here entry by entry, without the engine.
std::map<Key, Sums> expectedGroups(ReportGrouping grouping, const ReportPeriod& period)
{
    std::map<Key, Sums> groups;
    for (const Entry& e : kLedger) {
        if (!inPeriod(e, period))
            continue;
        // The key has two parts. The month part is empty under Item grouping, is "2008-02" taken
        // from the stored text when there is a date, and is kNoDateLabel when there is none. The
        // item part is empty under Month grouping and falls back to kNoItemLabel for a nameless
        // row.
        Key key{grouping == ReportGrouping::Item ? ""
                : e.date                         ? e.date->substr(0, 7)
                                                 : kNoDateLabel,
                grouping == ReportGrouping::Month ? "" : e.name.value_or(kNoItemLabel)};
        // operator[] creates a zeroed group the first time an entry of that key is seen.
        Sums& s = groups[key];
        (e.income ? s.income : s.expense) += e.subtotal;
        ++s.entries;
    }
    return groups;
}

// llround rounds halves away from zero. The February expense of 71.7000007629395 becomes 7170.
long long cents(double amount) { return std::llround(amount * 100); }

std::map<Key, std::tuple<long long, long long, long long>> asMap(const std::vector<ReportRow>& rows)
{
    std::map<Key, std::tuple<long long, long long, long long>> out;
    for (const ReportRow& r : rows)
        if (r.entries > 0)  // months of zeros are checked on their own
            out[{r.month, r.item}] = {r.incomeCents, r.expenseCents, r.entries};
    return out;
}

DateTime day(int y, int m, int d) { return DateTime{y, m, d}; }

struct PeriodCase {
    const char* name;
    ReportPeriod period;
};

// The report is run for each of these periods under each grouping. "ends reversed" and the empty
// March are both expected to produce no groups at all.
const PeriodCase kPeriods[] = {
    {"everything", {}},
    {"December 2007, ending at 23:59 on New Year's Eve", {day(2007, 12, 1), day(2007, 12, 31)}},
    {"January 2008, its last second included", {day(2008, 1, 1), day(2008, 1, 31)}},
    {"February 2008 with its leap day at 23:59", {day(2008, 2, 1), day(2008, 2, 29)}},
    {"one day, the leap day", {day(2008, 2, 29), day(2008, 2, 29)}},
    {"January 2008, its ends given with a time of day", {DateTime{2008, 1, 1, 13, 5}, DateTime{2008, 1, 31, 8}}},
    {"March 2008, empty", {day(2008, 3, 1), day(2008, 3, 31)}},
    {"from February on, open end", {day(2008, 2, 1), std::nullopt}},
    {"up to 2007, open start", {std::nullopt, day(2007, 12, 31)}},
    {"ends reversed", {day(2008, 2, 1), day(2008, 1, 1)}},
};

class ReportTest : public ::testing::Test {
protected:
    // The rows are written once the members are constructed, so every report below reads the same
    // fourteen entries through db.
    void SetUp() override { writeLedger(); }
    LedgerFolder folder;
    Connection db{kDefaultLedgerFile, kDefaultPassword};
};

}  // namespace

TEST_F(ReportTest, FiguresMatchSumsMadeEntryByEntry)
{
    for (ReportGrouping grouping : {ReportGrouping::Month, ReportGrouping::Item, ReportGrouping::MonthItem}) {
        for (const PeriodCase& c : kPeriods) {
            SCOPED_TRACE(std::string(c.name) + ", grouping " + std::to_string(static_cast<int>(grouping)));
            const Report report = runReport(db, grouping, c.period);
            std::map<Key, std::tuple<long long, long long, long long>> expected;
            Sums all;
            // Each group is rounded to cents on its own. The expected totals are then added up
            // from those rounded figures, so a totals line made by rounding the summed doubles
            // could differ by a cent.
            for (const auto& [key, s] : expectedGroups(grouping, c.period)) {
                expected[key] = {cents(s.income), cents(s.expense), s.entries};
                all.entries += s.entries;
            }
            EXPECT_EQ(asMap(report.rows), expected);
            const ReportRow totals = report.totals();
            EXPECT_EQ(totals.entries, all.entries);
            long long income = 0, expense = 0;
            for (const auto& [key, figures] : expected) {
                income += std::get<0>(figures);
                expense += std::get<1>(figures);
            }
            EXPECT_EQ(totals.incomeCents, income) << "the totals line foots with the lines above it";
            // Expense totals are only checked through the balance. Income was already compared
            // directly at the previous check.
            EXPECT_EQ(totals.balanceCents(), income - expense);
        }
    }
}

TEST_F(ReportTest, MonthsRunInOrderWithEmptyMonthsAsZerosAndTheUndatedLast)
{
    const Report report = runReport(db, ReportGrouping::Month, {});
    std::vector<std::string> months;
    for (const ReportRow& r : report.rows)
        months.push_back(r.month);
    // Every calendar month from the first dated entry to the last appears exactly once, including
    // March and May to December 2008, which have no entries. The undated group comes last.
    const std::vector<std::string> expected = {"2007-12", "2008-01", "2008-02", "2008-03", "2008-04",
                                               "2008-05", "2008-06", "2008-07", "2008-08", "2008-09",
                                               "2008-10", "2008-11", "2008-12", "2009-01", kNoDateLabel};
    EXPECT_EQ(months, expected);
    // Index 3 is 2008-03, the fourth month after 2007-12, 2008-01 and 2008-02.
    const ReportRow& march = report.rows[3];
    EXPECT_EQ(std::tie(march.incomeCents, march.expenseCents, march.entries), std::make_tuple(0LL, 0LL, 0LL));
    // The last row is the undated 香烟 entry of 20, which is 2000 cents.
    EXPECT_EQ(report.rows.back().expenseCents, 2000) << "an undated entry is counted in everything";

    const Report february = runReport(db, ReportGrouping::Month, {day(2008, 2, 1), day(2008, 2, 29)});
    ASSERT_EQ(february.rows.size(), 1u);
    EXPECT_EQ(february.rows[0].incomeCents, 50000);
    EXPECT_EQ(february.rows[0].expenseCents, 7170) << "17.6000003814697 + 8.60000038146973 + 45.5 is 71.70";
    // A bounded period with no entries yields no rows at all, even though the unbounded Month
    // report shows March as a row of zeros.
    EXPECT_EQ(runReport(db, ReportGrouping::Month, {day(2008, 3, 1), day(2008, 3, 31)}).rows.size(), 0u);
}

TEST_F(ReportTest, ItemsRunFromTheLargestExpenseAndMonthTotalsMatchTheMonthReport)
{
    const Report items = runReport(db, ReportGrouping::Item, {});
    ASSERT_GE(items.rows.size(), 3u);
    EXPECT_EQ(items.rows[0].item, "电费");
    // 62.4000015258789 + 55.2000007629395 is 117.6000022888184, which rounds to 11760 cents.
    EXPECT_EQ(items.rows[0].expenseCents, 11760) << "62.4000015258789 + 55.2000007629395";
    EXPECT_EQ(items.rows[1].item, "香烟");
    // 30 + 15 + 45.5 + 20 is 110.5. This puts 香烟 ahead of 大米, which comes to 12.6 + 1 = 13.6.
    EXPECT_EQ(items.rows[1].expenseCents, 11050) << "an undated entry is counted in everything";
    for (std::size_t i = 1; i < items.rows.size(); ++i)
        EXPECT_GE(items.rows[i - 1].expenseCents, items.rows[i].expenseCents) << items.rows[i].item;

    const Report byMonth = runReport(db, ReportGrouping::Month, {});
    // monthTotals collapses the month-and-item rows into one row per month. The result is compared
    // row by row with the Month report, including the zero months and the undated row.
    const Report summed = monthTotals(runReport(db, ReportGrouping::MonthItem, {}));
    ASSERT_EQ(summed.rows.size(), byMonth.rows.size());
    for (std::size_t i = 0; i < summed.rows.size(); ++i) {
        SCOPED_TRACE(byMonth.rows[i].month);
        EXPECT_EQ(summed.rows[i].month, byMonth.rows[i].month);
        EXPECT_EQ(summed.rows[i].incomeCents, byMonth.rows[i].incomeCents);
        EXPECT_EQ(summed.rows[i].expenseCents, byMonth.rows[i].expenseCents);
        EXPECT_EQ(summed.rows[i].entries, byMonth.rows[i].entries);
    }
}

TEST_F(ReportTest, LinesShowCentsAndEndWithTheTotals)
{
    const Report report = runReport(db, ReportGrouping::MonthItem, {day(2008, 1, 1), day(2008, 1, 31)});
    EXPECT_EQ(reportTitles(report.grouping),
              (std::vector<std::string>{"月份", "名称", "收入", "支出", "结余", "笔数"}));
    const auto lines = reportLines(report);
    // Within the month, rows appear in descending order of expense (6240, 1500, 0). The balance is
    // income minus expense, so 3500.00 - 77.40 gives 3422.60 on the 合计 line.
    const std::vector<std::vector<std::string>> expected = {
        {"2008-01", "电费", "0.00", "62.40", "-62.40", "1"},
        {"2008-01", "香烟", "0.00", "15.00", "-15.00", "1"},
        {"2008-01", "工资", "3500.00", "0.00", "3500.00", "1"},
        {"合计", "", "3500.00", "77.40", "3422.60", "3"},
    };
    EXPECT_EQ(lines, expected);
}

TEST(ReportTexts, CentsArePlainNumbersToTheCent)
{
    // The sign is placed in front of the whole number, so -5 cents is shown as "-0.05" even though
    // the whole-units part is zero.
    const std::pair<long long, const char*> cases[] = {
        {62190, "621.90"}, {-305, "-3.05"},           {0, "0.00"}, {5, "0.05"}, {-5, "-0.05"},
        {100, "1.00"},     {123456789, "1234567.89"},
    };
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(centsText(cents), text) << cents;
}

TEST(ReportPeriods, QuickChoicesFollowToday)
{
    struct Case {
        const char* name;
        DateTime today;
        PeriodChoice choice;
        std::optional<DateTime> from, to;
    };
    const Case cases[] = {
        {"this month in a leap February", day(2008, 2, 10), PeriodChoice::ThisMonth, day(2008, 2, 1), day(2008, 2, 29)},
        {"this month, 31 days", day(2008, 7, 31), PeriodChoice::ThisMonth, day(2008, 7, 1), day(2008, 7, 31)},
        {"last month across the year", day(2008, 1, 15), PeriodChoice::LastMonth, day(2007, 12, 1), day(2007, 12, 31)},
        {"last month, a common February", day(2009, 3, 31), PeriodChoice::LastMonth, day(2009, 2, 1), day(2009, 2, 28)},
        {"this year", day(2008, 7, 20), PeriodChoice::ThisYear, day(2008, 1, 1), day(2008, 12, 31)},
        {"last year", day(2008, 1, 1), PeriodChoice::LastYear, day(2007, 1, 1), day(2007, 12, 31)},
        {"everything", day(2008, 7, 20), PeriodChoice::Everything, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Everything is expected to leave both ends open (nullopt). The other choices give their
        // first and last days.
        ReportPeriod p = periodFor(c.choice, c.today);
        EXPECT_EQ(p.from, c.from) << c.name;
        EXPECT_EQ(p.to, c.to) << c.name;
    }
}
