/*
 * Converts between calendar moments and the dialect's date serial numbers, reads date and number
 * texts the way the dialect's conversions do, and writes numbers and moments back as text. Day
 * arithmetic runs through daysFromCivil, a count from 1970-01-01 that dayNumber and civilDate
 * shift by kDayZero so that day 0 is 1899-12-30; serialOf and momentOf put the time of day on top
 * as a fraction. readDateText first tries the exact stored layout. Otherwise it walks the text
 * with a Reader and hands what follows the first number to readDatePart or readTimePart.
 */
#include "store/values/AccessValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "store/values/DateText.h"
#include "store/values/Locale.h"

namespace store::access {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12).
long long daysFromCivil(long long y, long long m, long long d)
{
    // Counting years from March puts 29 February at the end of a year, so the day in the year
    // (doy) needs no leap test, and January and February belong to the year before. Worked:
    // 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468
    // = 0.
    y -= m <= 2;
    // Each 400-year era has exactly 146097 days; floorDiv puts negative years in the era below
    // instead of rounding toward zero.
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The dialect's day 0 counted from 1970-01-01 (-25569); dayNumber subtracts it and civilDate adds
// it back, so 1899-12-30 is 0.
const long long kDayZero = daysFromCivil(1899, 12, 30);

// A cursor over a date text, read from left to right.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Reads at most five digits and leaves any further ones for the caller's next step; returns
    // false, with value and digits 0, when no digit is there.
    bool number(int& value, int& digits)
    {
        value = digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && digits < 5) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool accept(std::string_view s)
    {
        if (text_.substr(pos_, s.size()) != s)
            return false;
        pos_ += s.size();
        return true;
    }
    // `upper` must be given in capitals: only ASCII a-z in the text are raised before comparing,
    // so "pm" and "Pm" both match "PM".
    bool acceptNoCase(std::string_view upper)
    {
        if (text_.size() - pos_ < upper.size())
            return false;
        for (std::size_t i = 0; i < upper.size(); ++i) {
            char c = text_[pos_ + i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i])
                return false;
        }
        pos_ += upper.size();
        return true;
    }
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }
    bool atEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Refuses years below 100 even where isValidDate would allow them, the same bound inDateRange
// keeps.
bool validDay(int year, int month, int day) { return year >= 100 && isValidDate(year, month, day); }

// Years written with one or two digits fall into 2000-2029 below 30 and into 1930-1999 otherwise:
// 29 gives 2029, 30 gives 1930, 5 gives 2005.
int fullYear(int year, int digits) { return digits <= 2 ? year + (year < 30 ? 2000 : 1900) : year; }

// The date after its first number: "-m-d", "/d/y", "年m月d日" and their readings.
bool readDatePart(Reader& in, int first, int firstDigits, DateTime& out)
{
    int second = 0, third = 0, digits = 0, thirdDigits = 0;
    // After 年 the first number is the year; month and day take at most two digits each and the
    // closing 日 is optional, so "2008年3月5" reads as 2008-03-05.
    if (in.accept("年")) {
        if (!in.number(second, digits) || digits > 2 || !in.accept("月") || !in.number(third, thirdDigits) ||
            thirdDigits > 2)
            return false;
        in.accept("日");
        out.year = fullYear(first, firstDigits), out.month = second, out.day = third;
        return validDay(out.year, out.month, out.day);
    }
    const char separator = in.peek();
    // The separator read here must recur between the second and third numbers: "3-5-2008" and
    // "3/5/2008" read, "3-5/2008" does not.
    if ((separator != '-' && separator != '/') || !in.accept(std::string_view(&separator, 1)))
        return false;
    if (!in.number(second, digits) || digits > 2)
        return false;
    if (!in.accept(std::string_view(&separator, 1)) || !in.number(third, thirdDigits))
        return false;
    // A first number of three or more digits is the year, in year-month-day order.
    if (firstDigits >= 3) {
        out.year = first, out.month = second, out.day = third;
        return thirdDigits <= 2 && validDay(out.year, out.month, out.day);
    }
    if (firstDigits > 2 || thirdDigits == 3)
        return false;
    // Otherwise the third number is the year and month/day is tried before day/month: "5/6/08"
    // reads as 2008-05-06, while "13/5/08" fails as month 13 and then reads as 2008-05-13.
    out.year = fullYear(third, thirdDigits);
    out.month = first, out.day = second;
    if (validDay(out.year, out.month, out.day))
        return true;
    out.month = second, out.day = first;
    return validDay(out.year, out.month, out.day);
}

// The time after its hour: ":mm", an optional ":ss", an optional AM/PM (or 上午/下午).
bool readTimePart(Reader& in, int hour, DateTime& out)
{
    int minute = 0, second = 0, digits = 0;
    if (!in.accept(":") || !in.number(minute, digits) || digits > 2)
        return false;
    if (in.accept(":") && (!in.number(second, digits) || digits > 2))
        return false;
    in.skipBlanks();
    // Blanks before the marker are skipped and AM is tried before PM, so "3:00PM" and "3:00 pm"
    // both read.
    const bool am = in.acceptNoCase("AM") || in.accept("上午");
    const bool pm = !am && (in.acceptNoCase("PM") || in.accept("下午"));
    if (am || pm) {
        // With AM or PM the hour must be 1 to 12; hour % 12 maps 12 AM to 0 and keeps 12 PM at 12,
        // and 3 PM becomes 15.
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    out.hour = hour, out.minute = minute, out.second = second;
    return hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

// Built-in division truncates toward zero, so one is subtracted when a remainder exists and the
// signs differ: floorDiv(-1, 12) is 0 - 1 = -1, floorDiv(13, 12) is 1.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string twoDigits(long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

ValueError typeMismatch(std::string_view text, std::string_view wanted)
{
    return ValueError("Type mismatch: '" + std::string(text) + "' is not " + std::string(wanted));
}

ValueError invalidArgument(std::string_view function)
{
    return ValueError("Invalid argument for " + std::string(function));
}

ValueError overflow(std::string_view function) { return ValueError("Overflow in " + std::string(function)); }

long long dayNumber(long long year, long long month, long long day)
{
    // The month is brought into 1-12 by moving whole years, while the day is only an offset from
    // the first of that month: (2008, 0, 1) becomes 2007-12-01.
    year += floorDiv(month - 1, 12);
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    return daysFromCivil(year, month, 1) + (day - 1) - kDayZero;
}

void civilDate(long long days, int& year, int& month, int& day)
{
    // Undoes the offsets that daysFromCivil and kDayZero apply, then splits the count into
    // 400-year eras of 146097 days.
    const long long z = days + kDayZero + 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0, so mp 10 and 11 become January and February, and the year
    // is raised by one for them.
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

double serialOf(const DateTime& moment)
{
    const double days = static_cast<double>(dayNumber(moment.year, moment.month, moment.day));
    const double time =
        (moment.hour * 3600 + moment.minute * 60 + moment.second + moment.msec / 1000.0) / kSecondsPerDay;
    // Before day 0 the fraction moves further from zero instead of toward it, so 1899-12-28 18:00
    // is -2 - 0.75 = -2.75; day 0 itself takes the non-negative branch.
    return days >= 0 ? days + time : days - time;
}

std::optional<DateTime> momentOf(double serial)
{
    // Serials beyond three million days are refused before any conversion to integers; the actual
    // year range is checked by inDateRange below.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return std::nullopt;
    // Whole days truncate toward zero and the size of the fraction gives the time, which mirrors
    // serialOf: -1.25 gives day -1 and 21600 seconds, that is 1899-12-29 6:00.
    long long days = static_cast<long long>(std::trunc(serial));
    long long seconds = std::llround(std::fabs(serial - static_cast<double>(days)) * kSecondsPerDay);
    // Rounding to the second can reach a full day, e.g. 0.9999999 rounds to 86400 seconds; the day
    // then moves one step away from zero and the time becomes 0:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    DateTime moment;
    civilDate(days, moment.year, moment.month, moment.day);
    moment.hour = static_cast<int>(seconds / 3600);
    moment.minute = static_cast<int>(seconds / 60 % 60);
    moment.second = static_cast<int>(seconds % 60);
    if (!inDateRange(moment))
        return std::nullopt;
    return moment;
}

bool inDateRange(const DateTime& moment) { return moment.year >= 100 && moment.year <= 9999; }

std::optional<DateTime> readStoredMoment(std::string_view t)
{
    // Only the exact 19-character layout with separators at fixed offsets passes; a surrounding
    // blank or a missing seconds field fails.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    DateTime m;
    if (!digits(0, 4, m.year) || !digits(5, 2, m.month) || !digits(8, 2, m.day) || !digits(11, 2, m.hour) ||
        !digits(14, 2, m.minute) || !digits(17, 2, m.second))
        return std::nullopt;
    if (!validDay(m.year, m.month, m.day) || m.hour > 23 || m.minute > 59 || m.second > 59)
        return std::nullopt;
    return m;
}

std::optional<DateTime> readDateText(std::string_view text)
{
    // Texts in the stored layout are read without the general Reader.
    if (auto stored = readStoredMoment(text))
        return stored;
    Reader in(text);
    DateTime out;
    in.skipBlanks();
    int first = 0, digits = 0;
    if (!in.number(first, digits))
        return std::nullopt;
    // A ':' right after the first number means a time alone, and `out` keeps its default date;
    // otherwise a date comes first and a time may follow after blanks.
    if (in.peek() != ':') {  // a date, perhaps followed by a time
        if (!readDatePart(in, first, digits, out))
            return std::nullopt;
        in.skipBlanks();
        if (in.atEnd())
            return out;
        if (!in.number(first, digits))
            return std::nullopt;
    }
    // The hour takes at most two digits on both paths.
    if (digits > 2 || !readTimePart(in, first, out))
        return std::nullopt;
    in.skipBlanks();
    if (!in.atEnd())
        return std::nullopt;
    return out;
}

std::optional<double> readNumberText(std::string_view text)
{
    std::size_t i = 0, end = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < end && blank(text[i]))
        ++i;
    while (end > i && blank(text[end - 1]))
        --end;
    std::string_view s = text.substr(i, end - i);
    // &H and &O texts are hexadecimal or octal integers; any character strtoull stops on, or more
    // than 16 digits, rejects the text: "&HFF" is 255.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = s[1] == 'H' || s[1] == 'h' ? 16 : 8;
        std::string digits(s.substr(2));
        char* stop = nullptr;
        const unsigned long long value = std::strtoull(digits.c_str(), &stop, base);
        if (*stop != '\0' || digits.size() > 16)
            return std::nullopt;
        return static_cast<double>(value);
    }
    std::string clean;
    std::size_t p = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-'))
        clean += s[p++];
    bool mantissa = false;
    // Commas are dropped, but only after a first digit: "1,234.5" reads as 1234.5 and ",5" fails.
    while (p < s.size() && ((s[p] >= '0' && s[p] <= '9') || (s[p] == ',' && mantissa))) {
        if (s[p] != ',')
            clean += s[p], mantissa = true;
        ++p;
    }
    if (p < s.size() && s[p] == '.') {
        clean += s[p++];
        while (p < s.size() && s[p] >= '0' && s[p] <= '9')
            clean += s[p++], mantissa = true;
    }
    // At least one digit is needed before or after the point, so "." and "-" alone fail while "5."
    // and ".5" read.
    if (!mantissa)
        return std::nullopt;
    // D is read as an exponent marker like E, and an exponent needs at least one digit: "1D3" is
    // 1000, while "1E" fails.
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
        std::string exponent = "e";
        std::size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-'))
            exponent += s[q++];
        const std::size_t digitsAt = q;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9')
            exponent += s[q++];
        if (q == digitsAt)
            return std::nullopt;
        clean += exponent;
        p = q;
    }
    if (p != s.size())
        return std::nullopt;
    const double value = std::strtod(clean.c_str(), nullptr);
    // Texts that overflow a double, such as "1E400", fail instead of giving infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// `value` in `significant` digits (2 to 17), fixed below 10^significant and from 1E-04 on.
std::string numberTextIn(double value, int significant)
{
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    // %.*e prints "d.ddde±XX" with significant-1 decimals, so the digits sit at buffer[0] and from
    // buffer+2, and the exponent's sign is at buffer+significant+2. With 15 digits, 1234.5 gives
    // "1.23450000000000e+03", digits "12345" and exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(value));
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, static_cast<std::size_t>(significant - 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(buffer + significant + 2);
    std::string out = value < 0 ? "-" : "";
    // Scientific form is used when the exponent reaches the digit count or drops below -4, and the
    // exponent shows at least two digits: 1.5E-05.
    if (exponent >= significant || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        out += twoDigits(std::abs(exponent));
    } else if (exponent >= 0) {
        // Fixed form with a non-negative exponent: whole = exponent + 1 integer digits, padded
        // with zeros when the digits run out. For example, 1234.5 gives "1234" then ".5", and 1200
        // gives "1200".
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        out += digits.size() <= whole ? digits + std::string(whole - digits.size(), '0') : digits.substr(0, whole);
        if (digits.size() > whole)
            out += "." + digits.substr(whole);
    } else {
        // Below 1, -exponent - 1 zeros follow the point: 0.00015 (exponent -4) gives "0.00015".
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

}  // namespace

std::string numberText(double value) { return numberTextIn(value, 15); }

std::string singleText(double value) { return numberTextIn(value, 7); }

std::string momentText(const DateTime& moment)
{
    const Locale locale = chineseLocale();
    // A moment on day 0 that has a time of day is written as that time alone; day 0 without a time
    // still shows its date.
    const bool dayZero = moment.year == 1899 && moment.month == 12 && moment.day == 30;
    if (dayZero && moment.hasTime())
        return formatDateTime(moment, locale.longTimeFormat);
    std::string text = formatDateTime(moment, locale.shortDateFormat);
    if (moment.hasTime())
        text += " " + formatDateTime(moment, locale.longTimeFormat);
    return text;
}

double roundHalfEven(double value)
{
    const double low = std::floor(value);
    const double diff = value - low;
    if (diff > 0.5)
        return low + 1;
    if (diff < 0.5)
        return low;
    // For an exact half the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 (low -3, fmod
    // -1) gives -2.
    return std::fmod(low, 2.0) == 0 ? low : low + 1;
}

}  // namespace store::access
