/*
 * Writes a RecurringRule as stored text and a Chinese description, reads that text back, and finds
 * occurrences: firstFrom gives the rule's first day on or after a day, after() the one following
 * an occurrence. Day and weekday arithmetic goes through std::chrono's sys_days. A monthly or
 * yearly day beyond a month's end is cut to its last day, and no day past year 9999 is returned.
 */
#include "store/ledger/RecurringRule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace store {
namespace {

namespace ch = std::chrono;

constexpr int kLastYear = 9999;
// Index i names ISO weekday i + 1; kWeekdayWords keeps the same order.
const char* const kWeekdayNames[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
const char* const kWeekdayWords[] = {"一", "二", "三", "四", "五", "六", "日"};

ch::sys_days daysOf(const DateTime& d)
{
    return ch::sys_days{ch::year{d.year} / ch::month{static_cast<unsigned>(d.month)} /
                        ch::day{static_cast<unsigned>(d.day)}};
}

DateTime dateOf(ch::sys_days days)
{
    const ch::year_month_day ymd{days};
    return DateTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The month's number of days: (2023, 2) gives 28, (2024, 2) gives 29.
int lastDay(int year, int month)
{
    return static_cast<int>(static_cast<unsigned>(
        ch::year_month_day_last{ch::year{year} / ch::month{static_cast<unsigned>(month)} / ch::last}.day()));
}

// The rule's day in `year`-`month`, cut to the month's last day.
DateTime inMonth(int year, int month, int day) { return DateTime{year, month, std::min(day, lastDay(year, month))}; }

bool before(const DateTime& a, const DateTime& b) { return daysOf(a) < daysOf(b); }

// Reads a whole number from 1 to `most`.
std::optional<int> readNumber(std::string_view text, int most)
{
    // At most two digits and no sign: "05" reads as 5, while "005", "+5" and 0 are refused.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    if (n < 1 || n > most)
        return std::nullopt;
    return n;
}

}  // namespace

std::string RecurringRule::text() const
{
    switch (unit) {
    case RecurringUnit::Month: return "month:" + std::to_string(day);
    case RecurringUnit::Week: return "week:" + std::to_string(day);
    // Year is written after the switch as "year:<month>-<day>", the form readRecurringRule reads
    // back.
    case RecurringUnit::Year: break;
    }
    return "year:" + std::to_string(month) + "-" + std::to_string(day);
}

std::string RecurringRule::description() const
{
    switch (unit) {
    case RecurringUnit::Month: return "每月" + std::to_string(day) + "日";
    // A day outside 1 to 7 is clamped to index the word table.
    case RecurringUnit::Week: return std::string("每周") + kWeekdayWords[std::clamp(day, 1, 7) - 1];
    case RecurringUnit::Year: break;
    }
    return "每年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

std::optional<DateTime> RecurringRule::firstFrom(const DateTime& from) const
{
    const DateTime d{from.year, from.month, from.day};
    DateTime first;
    switch (unit) {
    case RecurringUnit::Month:
        // month:31 from 2024-02-10 gives 2024-02-29; from 2024-03-31 it gives that day itself; a
        // December day already passed moves to January of the next year.
        first = inMonth(d.year, d.month, day);
        if (before(first, d))
            first = d.month == 12 ? inMonth(d.year + 1, 1, day) : inMonth(d.year, d.month + 1, day);
        break;
    case RecurringUnit::Week: {
        const ch::sys_days days = daysOf(d);
        const unsigned today = ch::weekday{days}.iso_encoding();  // 1 (Monday) to 7
        // Adds (1 + 7 − 3) % 7 = 5 days for rule 1 (Monday) from a Wednesday (3), and 0 when
        // `from` already is that weekday.
        first = dateOf(days + ch::days{(static_cast<unsigned>(day) + 7 - today) % 7});
        break;
    }
    case RecurringUnit::Year:
        // year:2-29 in 2023 is cut to 2023-02-28.
        first = inMonth(d.year, month, day);
        if (before(first, d))
            first = inMonth(d.year + 1, month, day);
        break;
    }
    if (first.year > kLastYear)
        return std::nullopt;
    return first;
}

std::optional<DateTime> RecurringRule::after(const DateTime& occurrence) const
{
    // Starts from the next day, so a cut day does not hold later months back: month:31 after
    // 2024-02-29 gives 2024-03-31.
    return firstFrom(dayAfter(occurrence));
}

std::optional<RecurringRule> readRecurringRule(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view unit = text.substr(0, colon), rest = text.substr(colon + 1);
    RecurringRule rule;
    if (unit == "month") {
        rule.unit = RecurringUnit::Month;
        auto day = readNumber(rest, 31);
        if (!day)
            return std::nullopt;
        rule.day = *day;
        return rule;
    }
    if (unit == "week") {
        rule.unit = RecurringUnit::Week;
        // A weekday name sets the day, "week:tue" giving 2; a number from 1 to 7 is read as well.
        for (int i = 0; i < 7; ++i)
            if (rest == kWeekdayNames[i])
                rule.day = i + 1;
        if (auto day = readNumber(rest, 7))
            rule.day = *day;
        else if (rule.day == 1 && rest != kWeekdayNames[0])
            return std::nullopt;
        return rule;
    }
    if (unit != "year")
        return std::nullopt;
    rule.unit = RecurringUnit::Year;
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    auto month = readNumber(rest.substr(0, dash), 12);
    auto day = readNumber(rest.substr(dash + 1), 31);
    if (!month || !day || *day > lastDay(2000, *month))  // 2000: a leap year, which has every day
        return std::nullopt;
    rule.month = *month;
    rule.day = *day;
    return rule;
}

// Drops the time of day; 2024-12-31 gives 2025-01-01.
DateTime dayAfter(const DateTime& day) { return dateOf(daysOf(DateTime{day.year, day.month, day.day}) + ch::days{1}); }

}  // namespace store
