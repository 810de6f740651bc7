#pragma once
// Texts of dates and times: the date text "yyyy-m-d", the stored form
// "YYYY-MM-DD HH:MM:SS", and display patterns in the Windows style.
#include <optional>
#include <string>
#include <string_view>

#include "store/values/Value.h"

namespace store {

// "2008-7-1": four-digit year, month and day without leading zeros, no time.
std::string dateText(const DateTime& value);

// "2008-07-01 15:04:05": the form in which the file keeps date/time values.
std::string storageText(const DateTime& value);

// Reads "yyyy-m-d", optionally followed by one or more blanks and
// "h:mm[:ss[.zzz]]"; the stored form reads the same way. "/" may stand for
// both hyphens. Blanks around the text are allowed. Returns nullopt for
// anything else, including dates that do not exist (2008-2-30).
std::optional<DateTime> readDateTimeText(std::string_view text);

// Reads a time of day alone, "h:mm[:ss[.zzz]]" (date part 1899-12-30), or
// anything readDateTimeText accepts.
std::optional<DateTime> readTimeText(std::string_view text);

// Formats with a Windows-style pattern: yyyy, yy, M, MM, d, dd, H, HH, h, hh,
// m, mm, s, ss, tt (AM/PM), t (A/P); text between double or single quotes is
// literal (quotes removed); every other character is copied.
std::string formatDateTime(const DateTime& value, std::string_view pattern);

// The local clock: today at 0:00, and now to the millisecond.
DateTime today();
DateTime now();

// Whether year-month-day is a calendar date (years 1 to 9999).
bool isValidDate(int year, int month, int day);

}  // namespace store
