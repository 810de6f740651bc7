// Recurring entries: the rules' days across month ends, leap years and year ends; the due
// list after a pause; and that nothing reaches the ledger without a confirmation, each
// occurrence being posted or skipped once only.
#include <gtest/gtest.h>

#include "store/data/TableDataset.h"
#include "store/ledger/RecurringEntries.h"
#include "store/values/DateText.h"
#include "tests/store/PlanFixture.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;

namespace {

DateTime day(int y, int m, int d) { return DateTime{y, m, d}; }

// dateText writes months and days without leading zeros, as the expected strings show, for example
// "2024-1-31".
std::vector<std::string> texts(const std::vector<DateTime>& days)
{
    std::vector<std::string> out;
    for (const DateTime& d : days)
        out.push_back(dateText(d));
    return out;
}

// The first `count` occurrences of `rule` from `from` on.
std::vector<std::string> occurrences(const RecurringRule& rule, const DateTime& from, int count)
{
    // firstFrom may return `from` itself, as the cases starting on an occurrence show. The loop
    // stops at `count` or when a rule returns no further day. The year-9999 cases show the second
    // way, giving only two days.
    std::vector<DateTime> days;
    for (std::optional<DateTime> d = rule.firstFrom(from); d && static_cast<int>(days.size()) < count;
         d = rule.after(*d))
        days.push_back(*d);
    return texts(days);
}

RecurringRule rule(const char* text)
{
    // A text that fails to read is reported as a failure but still yields a default rule, so the
    // rest of the test goes on running.
    std::optional<RecurringRule> r = readRecurringRule(text);
    EXPECT_TRUE(r) << text;
    return r.value_or(RecurringRule{});
}

// The quantity is always 1 and no subtotal is set; callers change fields after the call where a
// case needs it.
EntryInput entry(const char* name, const char* price, bool income = false)
{
    EntryInput e;
    e.name = name;
    e.unit = "月";
    e.price = price;
    e.quantity = "1";
    e.income = income;
    return e;
}

// Keeps dueEntries' order, so a comparison with a list also checks the order.
std::vector<std::string> dueTexts(Connection& db, const DateTime& today)
{
    std::vector<std::string> out;
    for (const DueEntry& d : dueEntries(db, today))
        out.push_back(dateText(d.date) + " " + d.entry.name);
    return out;
}

}  // namespace

TEST(RecurringRules, DaysAcrossMonthEndsLeapYearsAndYearEnds)
{
    struct Case {
        const char* name;
        const char* rule;
        DateTime from;
        std::vector<std::string> days;
    };
    // month:N falls back to a shorter month's last day, and year:2-29 falls back to the 28th in
    // common years. Starting on an occurrence includes it; for example, Mondays from Wednesday
    // 2024-12-25 start with 12-30.
    const Case cases[] = {
        {"the 31st, on the last day of shorter months",
         "month:31",
         day(2024, 1, 15),
         {"2024-1-31", "2024-2-29", "2024-3-31", "2024-4-30", "2024-5-31"}},
        {"the 31st in a common February",
         "month:31",
         day(2023, 1, 31),
         {"2023-1-31", "2023-2-28", "2023-3-31", "2023-4-30", "2023-5-31"}},
        {"the 29th, cut in February only",
         "month:29",
         day(2023, 2, 1),
         {"2023-2-28", "2023-3-29", "2023-4-29", "2023-5-29", "2023-6-29"}},
        {"the 30th across the year's end",
         "month:30",
         day(2024, 12, 31),
         {"2025-1-30", "2025-2-28", "2025-3-30", "2025-4-30", "2025-5-30"}},
        {"the 1st from the 1st",
         "month:1",
         day(2024, 12, 1),
         {"2024-12-1", "2025-1-1", "2025-2-1", "2025-3-1", "2025-4-1"}},
        {"29 February, on the 28th in common years",
         "year:2-29",
         day(2023, 3, 1),
         {"2024-2-29", "2025-2-28", "2026-2-28", "2027-2-28", "2028-2-29"}},
        {"New Year's Eve",
         "year:12-31",
         day(2024, 12, 31),
         {"2024-12-31", "2025-12-31", "2026-12-31", "2027-12-31", "2028-12-31"}},
        {"Mondays across the year's end",
         "week:1",
         day(2024, 12, 25),
         {"2024-12-30", "2025-1-6", "2025-1-13", "2025-1-20", "2025-1-27"}},
        {"Sundays by name, across the year's end",
         "week:sun",
         day(2025, 12, 21),
         {"2025-12-21", "2025-12-28", "2026-1-4", "2026-1-11", "2026-1-18"}},
        {"Wednesdays across a leap day",
         "week:wed",
         day(2024, 2, 22),
         {"2024-2-28", "2024-3-6", "2024-3-13", "2024-3-20", "2024-3-27"}},
        {"the last days of 9999, and no more", "month:31", day(9999, 11, 1), {"9999-11-30", "9999-12-31"}},
        {"weekly up to the end of 9999", "week:5", day(9999, 12, 20), {"9999-12-24", "9999-12-31"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(occurrences(rule(c.rule), c.from, 5), c.days) << c.name;
}

TEST(RecurringRules, TextsAreReadAndWritten)
{
    // Each canonical text reads and writes back unchanged. week:mon is read as day 1 of the week
    // and written back as "week:1".
    for (const char* text : {"month:1", "month:31", "week:1", "week:7", "year:2-29", "year:12-31"})
        EXPECT_EQ(rule(text).text(), text);
    EXPECT_EQ(rule("week:mon").text(), "week:1");
    EXPECT_EQ(rule("week:sun").description(), "每周日");
    EXPECT_EQ(rule("month:31").description(), "每月31日");
    EXPECT_EQ(rule("year:2-29").description(), "每年2月29日");
    // Both a day that is out of range for its month and an unknown unit are rejected, yet
    // year:2-29 above is accepted.
    for (const char* bad : {"month:0", "month:32", "month:", "week:8", "week:0", "week:monday", "year:2-30",
                            "year:4-31", "year:13-1", "year:2", "day:1", "month 1", "", "month:1x", "month:-1"})
        EXPECT_EQ(readRecurringRule(bad), std::nullopt) << bad;
}

TEST(Recurring, AfterAPauseOfThreeMonthsEveryMissedOccurrenceIsDueInOrder)
{
    LedgerFolder folder;
    Connection db(kDefaultLedgerFile, kDefaultPassword);
    addRecurring(db, entry("房租", "3000"), rule("month:31"), day(2024, 1, 1), std::nullopt, '.');
    // The salary ends on 2024-2-29, so the March 5 payment is excluded.
    addRecurring(db, entry("工资", "8000", true), rule("month:5"), day(2024, 1, 1), day(2024, 2, 29), '.');
    // 20 March 2024 is a Wednesday, so the Fridays due are 3-22 and 3-29.
    addRecurring(db, entry("周报", "10"), rule("week:fri"), day(2024, 3, 20), std::nullopt, '.');
    addRecurring(db, entry("年费", "99"), rule("year:3-1"), day(2024, 1, 1), std::nullopt, '.');

    // The program was last used in December; it is started again on 30 March 2024.
    EXPECT_EQ(dueTexts(db, day(2024, 3, 30)),
              (std::vector<std::string>{"2024-1-5 工资", "2024-1-31 房租", "2024-2-5 工资", "2024-2-29 房租",
                                        "2024-3-1 年费", "2024-3-22 周报", "2024-3-29 周报"}))
        << "the salary ended with February; the rent of 31 March is not due yet";
    // A day before every template's first day has nothing due.
    EXPECT_EQ(dueTexts(db, day(2023, 12, 31)), std::vector<std::string>{});
    // A range is refused when it holds no occurrence at all: 2025 has no 29 February.
    EXPECT_EQ(
        errorOf([&] { addRecurring(db, entry("x", "1"), rule("year:2-29"), day(2025, 3, 1), day(2025, 12, 31), '.'); }),
        "No day from 2025-3-1 to 2025-12-31 is 每年2月29日");
}

TEST(Recurring, NothingIsPostedWithoutAConfirmationAndEachOccurrenceOnce)
{
    LedgerFolder folder;
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    Connection& db = ledger.connection();
    TableDataset& table = ledger.ledgerTable();
    table.open();
    EntryInput phone = entry("话费", "58");
    phone.quantity = "2";
    phone.remarks = "两张卡";
    // The phone template is due on the 10th of each month from January to April, giving 4
    // occurrences. The rent is due on the 1st from January to May, giving 5 by 20 May. That makes
    // the 9 below.
    const long long id = addRecurring(db, phone, rule("month:10"), day(2024, 1, 1), day(2024, 4, 30), '.');
    const long long rent = addRecurring(db, entry("房租", "3000"), rule("month:1"), day(2024, 1, 1), std::nullopt, '.');
    const DateTime today = day(2024, 5, 20);

    // Listing the same day three times yields the same 9 each time, so showing the list handles
    // nothing.
    for (int start = 0; start < 3; ++start)  // starts of the program, the due list shown and left
        EXPECT_EQ(dueEntries(db, today).size(), 9u);
    ledger.tidyKeptRows();
    EXPECT_EQ(testutil::rowsIn(kDefaultLedgerFile), 0) << "listing posts nothing";

    // Confirmed with another amount: the row has the template's values, that amount and day.
    EXPECT_GT(postDue(table, id, day(2024, 2, 10), 61.5), 0);
    EXPECT_EQ(table.fieldAsString("名称"), "话费") << "the dataset stands on the new row";
    EXPECT_EQ(std::get<double>(table.fieldByName("小计")), 61.5);
    EXPECT_EQ(std::get<double>(table.fieldByName("单价")), 58) << "with a quantity of 2 the price stays";
    EXPECT_EQ(std::get<double>(table.fieldByName("数量")), 2);
    EXPECT_EQ(table.fieldAsString("备注"), "两张卡");
    EXPECT_EQ(std::get<DateTime>(table.fieldByName("日期")), day(2024, 2, 10));
    postDue(table, rent, day(2024, 1, 1), 3100);
    // With a quantity of 1, the price takes the confirmed amount of 3100.
    EXPECT_EQ(std::get<double>(table.fieldByName("单价")), 3100) << "with a quantity of 1 the price is the amount";
    // 10 January was still open when 10 February was posted. Skipping it now closes the gap, and
    // skipping adds no ledger row.
    skipDue(db, id, day(2024, 1, 10));
    EXPECT_EQ(testutil::rowsIn(kDefaultLedgerFile), 2);

    const std::string notDue = "Recurring entry " + std::to_string(id) + " is not due on ";
    // Each refusal gives the template id and the day. None of them adds a row, as the second count
    // shows.
    EXPECT_EQ(errorOf([&] { postDue(table, id, day(2024, 2, 10)); }), notDue + "2024-2-10") << "posted already";
    EXPECT_EQ(errorOf([&] { skipDue(db, id, day(2024, 1, 10)); }), notDue + "2024-1-10") << "skipped already";
    EXPECT_EQ(errorOf([&] { postDue(table, id, day(2024, 3, 11)); }), notDue + "2024-3-11") << "no such day";
    EXPECT_EQ(errorOf([&] { postDue(table, id, day(2024, 5, 10)); }), notDue + "2024-5-10") << "after the end";
    EXPECT_EQ(errorOf([&] { postDue(table, 99, day(2024, 5, 10)); }), "There is no recurring entry 99");
    EXPECT_EQ(testutil::rowsIn(kDefaultLedgerFile), 2);

    // The occurrences postponed (left alone) are still due, and only they.
    EXPECT_EQ(dueTexts(db, today), (std::vector<std::string>{"2024-2-1 房租", "2024-3-1 房租", "2024-3-10 话费",
                                                             "2024-4-1 房租", "2024-4-10 话费", "2024-5-1 房租"}));
    const std::vector<RecurringTemplate> list = listRecurring(db);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].next, day(2024, 3, 10)) << "past the occurrence handled out of turn";
    EXPECT_TRUE(testutil::tableRows("table1_recurring_done").empty()) << "nothing is left noted beside it";

    // 10 April is skipped while 10 March is still open, so it is noted. Posting 10 March then
    // carries next past 10 April; the end on 30 April leaves no further occurrence.
    skipDue(db, id, day(2024, 4, 10));  // out of turn: noted, until 10 March is handled
    EXPECT_EQ(testutil::tableRows("table1_recurring_done").size(), 1u);
    postDue(table, id, day(2024, 3, 10));
    EXPECT_EQ(listRecurring(db)[0].next, std::nullopt) << "every occurrence up to its end is handled";
    EXPECT_TRUE(testutil::tableRows("table1_recurring_done").empty());

    // Removing rent drops its due occurrences. The ledger keeps three rows: the phone bills of 10
    // February and 10 March, and the rent of 1 January.
    removeRecurring(db, rent);
    EXPECT_EQ(dueTexts(db, today), std::vector<std::string>{});
    EXPECT_EQ(testutil::rowsIn(kDefaultLedgerFile), 3) << "the rows it posted stay";
    // A second removal of the same id reports it as unknown.
    EXPECT_EQ(errorOf([&] { removeRecurring(db, rent); }), "There is no recurring entry " + std::to_string(rent));
}

TEST(Recurring, ATemplateNeedsAmountsAndADayInItsRange)
{
    LedgerFolder folder;
    Connection db(kDefaultLedgerFile, kDefaultPassword);
    EntryInput noPrice = entry("x", "abc");
    EXPECT_EQ(errorOf([&] { addRecurring(db, noPrice, rule("month:1"), day(2024, 1, 1), std::nullopt, '.'); }),
              "'abc' is not a valid floating point value");
    EXPECT_EQ(
        errorOf([&] { addRecurring(db, entry("x", "1"), rule("month:1"), day(2024, 2, 1), day(2024, 1, 1), '.'); }),
        "The last day 2024-1-1 lies before the first day 2024-2-1");
    // 2024-1-1 and 2024-1-8 are Mondays, so the range from the 2nd to the 7th holds none.
    EXPECT_EQ(
        errorOf([&] { addRecurring(db, entry("x", "1"), rule("week:1"), day(2024, 1, 2), day(2024, 1, 7), '.'); }),
        "No day from 2024-1-2 to 2024-1-7 is 每周一");
    // None of the refused templates was stored.
    EXPECT_TRUE(listRecurring(db).empty());
    EntryInput computed = entry("x", "3.3");
    computed.quantity = "2";
    // The subtotal is left empty, so it is worked out as price times quantity: 3.3 × 2. Doubling
    // is exact in floating point, so the comparison with 6.6 holds.
    addRecurring(db, computed, rule("month:1"), day(2024, 1, 1), std::nullopt, '.');
    EXPECT_EQ(listRecurring(db)[0].subtotal, 6.6) << "price times quantity, as the entry dialog has it";
}
