#pragma once
// The date functions of the Access dialect on calendar moments: DateAdd, DateDiff,
// DatePart, DateSerial, TimeSerial and Weekday. Pure.
#include <string_view>

#include "store/values/Value.h"

namespace store::access {

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n" or "s", in any letter case.
// Throws ValueError for any other text, naming `function`.
Interval readInterval(std::string_view text, std::string_view function);

// Days of the week are numbered 1 (Sunday) to 7 (Saturday); 0 means the desktop's own
// first day, Monday. Weeks of a year: 1 the week of 1 January, 2 the first week with
// four days, 3 the first full week; 0 means the desktop's own rule, the week of 1 January.

// `count` intervals after `moment` (before when negative). Month arithmetic keeps the day
// when the month has it, else takes the month's last day. Throws ValueError when the
// result falls outside the years 100 to 9999.
DateTime dateAdd(Interval interval, long long count, const DateTime& moment);
// The number of interval boundaries crossed from `from` to `to` (negative when `to` is
// earlier). "w" counts whole weeks; "ww" counts first days of the week.
long long dateDiff(Interval interval, const DateTime& from, const DateTime& to, int firstDayOfWeek,
                   int firstWeekOfYear);
long long datePart(Interval interval, const DateTime& moment, int firstDayOfWeek, int firstWeekOfYear);
// 1 to 7, counted from `firstDayOfWeek`.
int weekday(const DateTime& moment, int firstDayOfWeek);

// The day `day` of month `month` of `year`, months and days beyond their range carried
// into the next larger unit; years 0-29 are 2000-2029 and 30-99 are 1930-1999.
// Throws ValueError outside the years 100 to 9999.
DateTime dateSerial(long long year, long long month, long long day);
// The time of day, carried into days before or after 1899-12-30 when it overflows.
DateTime timeSerial(long long hour, long long minute, long long second);

}  // namespace store::access
