#pragma once
// When a recurring entry comes due: every month on day N (on the last day of a month that is
// shorter), every week on a weekday, or every year on a month and day (29 February on the 28th
// in other years). Kept in the file as a short text: "month:31", "week:1", "year:2-29".
#include <optional>
#include <string>
#include <string_view>

#include "store/values/Value.h"

namespace store {

enum class RecurringUnit { Month, Week, Year };

struct RecurringRule {
    RecurringUnit unit = RecurringUnit::Month;
    int day = 1;    // the day of the month; by week the weekday, 1 (Monday) to 7 (Sunday)
    int month = 1;  // by year only

    // "month:31", "week:1", "year:2-29".
    std::string text() const;
    // As people read it: "每月31日", "每周一", "每年2月29日".
    std::string description() const;
    // The first occurrence on `day` or after it (the time of day is ignored); nullopt after
    // the year 9999.
    std::optional<DateTime> firstFrom(const DateTime& day) const;
    // The occurrence after `occurrence`.
    std::optional<DateTime> after(const DateTime& occurrence) const;

    friend bool operator==(const RecurringRule&, const RecurringRule&) = default;
};

// Reads "month:N" (1 to 31), "week:D" (1 to 7, or mon, tue, wed, thu, fri, sat, sun) and
// "year:M-D" (a day that some year has); nullopt for anything else.
std::optional<RecurringRule> readRecurringRule(std::string_view text);

// The day after `day` (at 0:00).
DateTime dayAfter(const DateTime& day);

}  // namespace store
