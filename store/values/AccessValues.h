#pragma once
// Values as the functions of the Access dialect see them: date serial numbers, the texts
// of numbers and dates, and how texts are read as numbers and dates. Pure: used by the
// SQL functions registered on the connection and by the statement translator.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/values/Value.h"

namespace store::access {

// An argument a dialect function cannot take; what() is the message the user sees.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Type mismatch: 'abc' is not a number" and its kin.
ValueError typeMismatch(std::string_view text, std::string_view wanted);
ValueError invalidArgument(std::string_view function);  // "Invalid argument for F"
ValueError overflow(std::string_view function);         // "Overflow in F"

// The quotient rounded down (towards minus infinity), for any signs.
long long floorDiv(long long a, long long b);
// At least two digits, a leading zero before one ("07").
std::string twoDigits(long long value);

// Days counted from 30 December 1899, the dialect's day 0, for a calendar date (any
// month or day: 2008-13-1 is 2009-1-1, 2008-3-0 is 2008-2-29).
long long dayNumber(long long year, long long month, long long day);
// The calendar date of a day number.
void civilDate(long long days, int& year, int& month, int& day);

// The dialect's serial number of a moment: whole days from 1899-12-30, the time of day as
// the fraction, counted away from zero before that day (-1.25 is 1899-12-29 6:00).
double serialOf(const DateTime& moment);
// The moment of a serial number, rounded to the second; nullopt outside the years 100 to 9999.
std::optional<DateTime> momentOf(double serial);
// Whether a moment lies in the years 100 to 9999.
bool inDateRange(const DateTime& moment);

// The stored form "YYYY-MM-DD HH:MM:SS" exactly; nullopt for anything else.
std::optional<DateTime> readStoredMoment(std::string_view text);
// A date, a time or both, as CDate and the #...# literals read them: year-month-day,
// month/day/year (day/month/year when only that is a date), two-digit years (00-29 are
// 2000-2029), yyyy年m月d日, a time h:mm[:ss] [AM|PM]; a time alone falls on 1899-12-30.
std::optional<DateTime> readDateText(std::string_view text);
// A number as CDbl reads a text: blanks around, a sign, digits with ',' grouping, '.'
// and an exponent, or &H / &O integers.
std::optional<double> readNumberText(std::string_view text);

// A number as CStr writes it: up to 15 significant digits, scientific from 1E+15 and
// below 1E-04 ("1E+15", "1.5E-05").
std::string numberText(double value);
// A Single as CStr writes it: as numberText with 7 significant digits, scientific from
// 1E+07 ("1.234568E+07", "0.1" for the Single nearest 0.1).
std::string singleText(double value);
// A moment as CStr writes it: the short date, then the long time when the time of day
// is not 0:00:00; a moment on 1899-12-30 shows its time only.
std::string momentText(const DateTime& moment);

// Rounding to the nearest integer, ties to the even one, as CInt, CLng and Round do.
double roundHalfEven(double value);

}  // namespace store::access
