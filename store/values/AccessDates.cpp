/*
 * Implements the dialect's date functions by reducing moments to counts. A moment becomes whole
 * days from dayNumber, or seconds as days times 86400 plus the time of day. The arithmetic runs on
 * that count, and momentAt turns it back while enforcing the years 100 to 9999. Month-based steps
 * use a month index (year times 12 plus month minus 1) and clamp the day to the target month.
 * firstDay and weekRule check and default the week settings before they are used; no state is kept
 * between calls.
 */
#include "store/values/AccessDates.h"

#include <algorithm>
#include <string>

#include "store/values/AccessValues.h"

namespace store::access {
namespace {

constexpr long long kSecondsPerDay = 86400;

// The remainder takes the sign of b because it is built on floorDiv, so -1 mod 86400 is 86399.
long long floorMod(long long a, long long b) { return a - floorDiv(a, b) * b; }

long long daysOf(const DateTime& m) { return dayNumber(m.year, m.month, m.day); }
long long secondsOfDay(const DateTime& m) { return m.hour * 3600LL + m.minute * 60LL + m.second; }
long long secondsOf(const DateTime& m) { return daysOf(m) * kSecondsPerDay + secondsOfDay(m); }

// Floor division makes a second before day 0 land on the previous day at 23:59:59 instead of
// truncating toward zero.
DateTime momentAt(long long seconds, std::string_view function)
{
    const long long days = floorDiv(seconds, kSecondsPerDay);
    const long long rest = floorMod(seconds, kSecondsPerDay);
    DateTime m;
    civilDate(days, m.year, m.month, m.day);
    m.hour = static_cast<int>(rest / 3600);
    m.minute = static_cast<int>(rest / 60 % 60);
    m.second = static_cast<int>(rest % 60);
    if (!inDateRange(m))
        throw ValueError("Invalid argument for " + std::string(function) +
                         ": the date falls outside the years 100 to 9999");
    return m;
}

// Keeps a count far enough from the limits of 64-bit arithmetic; no date range needs more.
long long bounded(long long count, std::string_view function, long long limit = 4000000000000LL)
{
    // The default limit leaves room for the largest multiplier in dateAdd: 4e12 weeks times 604800
    // seconds is about 2.4e18, below the roughly 9.2e18 limit of a signed 64-bit integer.
    if (count > limit || count < -limit)
        throw invalidArgument(function);
    return count;
}

int firstDay(int firstDayOfWeek)
{
    if (firstDayOfWeek == 0)
        return 2;  // the desktop's first day: Monday
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        throw ValueError("Invalid argument: the first day of the week must be 0 to 7");
    return firstDayOfWeek;
}

int weekRule(int firstWeekOfYear)
{
    if (firstWeekOfYear == 0)
        return 1;
    if (firstWeekOfYear < 1 || firstWeekOfYear > 3)
        throw ValueError("Invalid argument: the first week of the year must be 0 to 3");
    return firstWeekOfYear;
}

// 1 to 7 for a day number, counted from the first day `first` (1 Sunday ... 7 Saturday).
int weekdayOfDay(long long days, int first)
{
    const int sundayBased = static_cast<int>(floorMod(days + 6, 7)) + 1;  // day 0 was a Saturday
    // Shifts the count to the chosen first day. With first = 2 (Monday), a Sunday (1) gives
    // floorMod(-1, 7) + 1 = 7.
    return static_cast<int>(floorMod(sundayBased - first, 7)) + 1;
}

// The day number on which week 1 of `year` starts.
long long firstWeekStart(long long year, int first, int rule)
{
    const long long jan1 = dayNumber(year, 1, 1);
    // offset is how many days 1 January lies after the start of its week, 0 to 6.
    const int offset = weekdayOfDay(jan1, first) - 1;
    switch (rule) {
    // Under rule 2, 1 January's week counts when 1 January is at most its fourth day (offset 0 to
    // 3), since the week then holds at least four days of the year. Under rule 3 that week counts
    // only when it starts on 1 January; otherwise week 1 starts on the next first day.
    case 2: return offset <= 3 ? jan1 - offset : jan1 - offset + 7;
    case 3: return offset == 0 ? jan1 : jan1 - offset + 7;
    default: return jan1 - offset;
    }
}

long long weekOfYear(const DateTime& m, int first, int rule)
{
    const long long day = daysOf(m);
    // Only rules 2 and 3 check against next year's week 1; under rule 1, late December days keep
    // counting from this year's week 1.
    if (rule != 1 && day >= firstWeekStart(m.year + 1, first, rule))
        return 1;  // already next year's first week
    long long start = firstWeekStart(m.year, first, rule);
    // Early January days before this year's week 1 are counted from the previous year's week 1.
    if (day < start)
        start = firstWeekStart(m.year - 1, first, rule);
    return (day - start) / 7 + 1;
}

// March 2024 gives 2024 * 12 + 2 = 24290, so a difference of these indexes is a number of months.
long long monthIndex(const DateTime& m) { return m.year * 12LL + (m.month - 1); }

}  // namespace

Interval readInterval(std::string_view text, std::string_view function)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    static constexpr std::pair<std::string_view, Interval> kIntervals[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month}, {"y", Interval::DayOfYear},
        {"d", Interval::Day},     {"w", Interval::Weekday}, {"ww", Interval::Week}, {"h", Interval::Hour},
        {"n", Interval::Minute},  {"s", Interval::Second},
    };
    for (const auto& [name, interval] : kIntervals)
        if (lower == name)
            return interval;
    throw ValueError("Invalid argument for " + std::string(function) + ": '" + std::string(text) +
                     "' is not an interval (yyyy, q, m, y, d, w, ww, h, n or s)");
}

DateTime dateAdd(Interval interval, long long count, const DateTime& moment)
{
    // Bounded before any multiplication, so the second counts below cannot overflow.
    count = bounded(count, "DateAdd");
    long long months = 0, seconds = 0;
    switch (interval) {
    case Interval::Year: months = 12 * count; break;
    case Interval::Quarter: months = 3 * count; break;
    case Interval::Month: months = count; break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: seconds = count * kSecondsPerDay; break;
    case Interval::Week: seconds = count * 7 * kSecondsPerDay; break;
    case Interval::Hour: seconds = count * 3600; break;
    case Interval::Minute: seconds = count * 60; break;
    case Interval::Second: seconds = count; break;
    }
    // Every interval other than year, quarter and month is an exact number of seconds; "y", "d"
    // and "w" all add whole days.
    if (months == 0)
        return momentAt(secondsOf(moment) + seconds, "DateAdd");
    const long long index = monthIndex(moment) + months;
    const long long year = floorDiv(index, 12), month = floorMod(index, 12) + 1;
    // The year is checked before the day arithmetic, so a result outside the range throws here
    // instead of in momentAt.
    if (year < 100 || year > 9999)
        throw ValueError("Invalid argument for DateAdd: the date falls outside the years 100 to 9999");
    // For December, month + 1 is 13; this relies on dayNumber carrying months past 12, as
    // dateSerial also does.
    const long long lastDay = dayNumber(year, month + 1, 1) - dayNumber(year, month, 1);
    // 31 January 2023 plus one month gives a lastDay of 28, so the result is 28 February at the
    // same time of day.
    const long long day = std::min<long long>(moment.day, lastDay);
    return momentAt(dayNumber(year, month, day) * kSecondsPerDay + secondsOfDay(moment), "DateAdd");
}

long long dateDiff(Interval interval, const DateTime& from, const DateTime& to, int firstDayOfWeek, int firstWeekOfYear)
{
    // Only validates firstWeekOfYear, throwing outside 0 to 3; no interval below reads it.
    weekRule(firstWeekOfYear);
    switch (interval) {
    // Only calendar-year boundaries count, so 31 December to the following 1 January gives 1.
    case Interval::Year: return to.year - from.year;
    case Interval::Quarter: return (to.year * 4LL + (to.month - 1) / 3) - (from.year * 4LL + (from.month - 1) / 3);
    case Interval::Month: return monthIndex(to) - monthIndex(from);
    case Interval::DayOfYear:
    case Interval::Day: return daysOf(to) - daysOf(from);
    // The day difference is divided by 7 with truncation toward zero, so -13 days give -1.
    case Interval::Weekday: return (daysOf(to) - daysOf(from)) / 7;
    case Interval::Week: {
        const long long anchor = firstDay(firstDayOfWeek);  // day 1 (1899-12-31) was a Sunday
        // Each floorDiv counts the weeks that start on the chosen weekday, anchored on a day of
        // that weekday. Their difference is the number of first days after `from` up to and
        // including `to`.
        return floorDiv(daysOf(to) - anchor, 7) - floorDiv(daysOf(from) - anchor, 7);
    }
    // Floored per unit so the count is of boundaries crossed: 10:59 to 11:01 gives 1 hour.
    case Interval::Hour: return floorDiv(secondsOf(to), 3600) - floorDiv(secondsOf(from), 3600);
    case Interval::Minute: return floorDiv(secondsOf(to), 60) - floorDiv(secondsOf(from), 60);
    case Interval::Second: return secondsOf(to) - secondsOf(from);
    }
    return 0;
}

long long datePart(Interval interval, const DateTime& moment, int firstDayOfWeek, int firstWeekOfYear)
{
    const int first = firstDay(firstDayOfWeek);
    const int rule = weekRule(firstWeekOfYear);
    switch (interval) {
    case Interval::Year: return moment.year;
    case Interval::Quarter: return (moment.month - 1) / 3 + 1;
    case Interval::Month: return moment.month;
    // The day of the year, counted from 1 for 1 January.
    case Interval::DayOfYear: return daysOf(moment) - dayNumber(moment.year, 1, 1) + 1;
    case Interval::Day: return moment.day;
    case Interval::Weekday: return weekdayOfDay(daysOf(moment), first);
    case Interval::Week: return weekOfYear(moment, first, rule);
    case Interval::Hour: return moment.hour;
    case Interval::Minute: return moment.minute;
    case Interval::Second: return moment.second;
    }
    return 0;
}

int weekday(const DateTime& moment, int firstDayOfWeek)
{
    return weekdayOfDay(daysOf(moment), firstDay(firstDayOfWeek));
}

DateTime dateSerial(long long year, long long month, long long day)
{
    constexpr long long kLimit = 1000000000;
    year = bounded(year, "DateSerial", kLimit), month = bounded(month, "DateSerial", kLimit);
    day = bounded(day, "DateSerial", kLimit);
    // Two-digit years are mapped before the range check: 5 becomes 2005 and 45 becomes 1945.
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    return momentAt(dayNumber(year, month, day) * kSecondsPerDay, "DateSerial");
}

DateTime timeSerial(long long hour, long long minute, long long second)
{
    constexpr long long kLimit = 1000000000;
    hour = bounded(hour, "TimeSerial", kLimit), minute = bounded(minute, "TimeSerial", kLimit);
    second = bounded(second, "TimeSerial", kLimit);
    // Counted in seconds from day 0, so 25 hours gives the next day at 1:00 and negative totals
    // reach back before day 0.
    return momentAt(hour * 3600 + minute * 60 + second, "TimeSerial");
}

}  // namespace store::access
