/*
 * Reads and writes dates in year-month-day form, checks calendar dates, formats moments with a
 * pattern of field letters, and reads the local clock. Parsing goes through a Scanner that
 * readDate and then readTime advance, and readDateTimeText and readTimeText decide which parts may
 * appear. Writing goes through appendPadded, which appendDate, storageText and appendPatternField
 * all call.
 */
#include "store/values/DateText.h"

#include <chrono>
#include <ctime>

namespace store {
namespace {

// A small cursor over the text being read.
struct Scanner {
    std::string_view s;
    std::size_t i = 0;

    bool atEnd() const { return i == s.size(); }
    void skipBlanks()
    {
        while (i < s.size() && s[i] == ' ')
            ++i;
    }
    bool take(char c)
    {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // 1 to maxDigits decimal digits.
    bool number(int maxDigits, int& out, int minDigits = 1)
    {
        int count = 0;
        out = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && count < maxDigits) {
            out = out * 10 + (s[i++] - '0');
            ++count;
        }
        if (i < s.size() && s[i] >= '0' && s[i] <= '9')
            return false;  // too many digits
        return count >= minDigits;
    }
};

bool readDate(Scanner& in, DateTime& dt)
{
    if (!in.number(4, dt.year, 4))
        return false;
    // The first separator, '-' or '/', must repeat before the day: "2008/3/5" reads, "2008-3/5"
    // does not.
    char sep = in.take('-') ? '-' : in.take('/') ? '/' : '\0';
    if (!sep || !in.number(2, dt.month) || !in.take(sep) || !in.number(2, dt.day))
        return false;
    return isValidDate(dt.year, dt.month, dt.day);
}

bool readTime(Scanner& in, DateTime& dt)
{
    if (!in.number(2, dt.hour) || !in.take(':') || !in.number(2, dt.minute))
        return false;
    if (in.take(':')) {
        if (!in.number(2, dt.second))
            return false;
        // The fraction takes one to three digits and is scaled, so ".05" becomes 50 ms; a fourth
        // digit fails.
        if (in.take('.')) {
            std::size_t start = in.i;
            if (!in.number(3, dt.msec))
                return false;
            for (std::size_t digits = in.i - start; digits < 3; ++digits)
                dt.msec *= 10;  // ".5" is 500 ms
        }
    }
    return dt.hour < 24 && dt.minute < 60 && dt.second < 60;
}

// Appends `value` in decimal, zero-padded to `width` characters as printf's "%0*d" does.
void appendPadded(std::string& out, int value, int width)
{
    char digits[16];
    // The magnitude is taken in unsigned arithmetic, and for a negative value the sign counts
    // toward the width: -5 at width 3 gives "-05".
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) {
        out += '-';
        --width;
    }
    for (int pad = width - count; pad > 0; --pad)
        out += '0';
    while (count)
        out += digits[--count];
}

// Appends one pattern letter repeated `run` times, for the fields that are numbers.
void appendPatternField(std::string& out, const DateTime& dt, char letter, int run)
{
    // One letter writes the number unpadded and two or more pad it to two digits; three or more
    // y's write the four-digit year, fewer write only its last two digits.
    int width = run >= 2 ? 2 : 1;
    switch (letter) {
    case 'y':
        if (run >= 3)
            return appendPadded(out, dt.year, 4);
        return appendPadded(out, dt.year % 100, width);
    case 'M': return appendPadded(out, dt.month, width);
    case 'd': return appendPadded(out, dt.day, width);
    case 'H': return appendPadded(out, dt.hour, width);
    // The 12-hour clock shows hour 0 and 12 as 12 and hour 13 as 1; t writes A or P, and tt adds
    // the M.
    case 'h': return appendPadded(out, dt.hour % 12 == 0 ? 12 : dt.hour % 12, width);
    case 'm': return appendPadded(out, dt.minute, width);
    case 's': return appendPadded(out, dt.second, width);
    case 't':
        out += dt.hour < 12 ? 'A' : 'P';
        if (run >= 2)
            out += 'M';
        return;
    }
    out.append(run, letter);
}

// Appends "year-month-day", the month and day zero-padded to `width`.
void appendDate(std::string& out, const DateTime& value, int width)
{
    appendPadded(out, value.year, 4);
    out += '-';
    appendPadded(out, value.month, width);
    out += '-';
    appendPadded(out, value.day, width);
}

DateTime fromTm(const std::tm& t)
{
    DateTime dt;
    dt.year = t.tm_year + 1900;
    dt.month = t.tm_mon + 1;
    dt.day = t.tm_mday;
    dt.hour = t.tm_hour;
    dt.minute = t.tm_min;
    dt.second = t.tm_sec;
    return dt;
}

}  // namespace

bool isValidDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gains a day in years divisible by 4 but not by 100, and in years divisible by 400:
    // 2000 is a leap year, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

std::string dateText(const DateTime& value)
{
    std::string out;
    out.reserve(10);
    // Width 1 leaves month and day unpadded, e.g. "2008-3-5".
    appendDate(out, value, 1);
    return out;
}

std::string storageText(const DateTime& value)
{
    std::string out;
    out.reserve(19);
    // The fixed 19-character layout, e.g. "2008-03-05 07:04:09", which readStoredMoment in
    // AccessValues.cpp reads back.
    appendDate(out, value, 2);
    out += ' ';
    appendPadded(out, value.hour, 2);
    out += ':';
    appendPadded(out, value.minute, 2);
    out += ':';
    appendPadded(out, value.second, 2);
    return out;
}

std::optional<DateTime> readDateTimeText(std::string_view text)
{
    Scanner in{text};
    DateTime dt;
    in.skipBlanks();
    if (!readDate(in, dt))
        return std::nullopt;
    std::size_t beforeBlanks = in.i;
    in.skipBlanks();
    // A time is read only when at least one blank follows the date; trailing blanks alone are
    // allowed, and text right after the date with no blank fails at the end check.
    if (!in.atEnd() && in.i > beforeBlanks && !readTime(in, dt))
        return std::nullopt;
    in.skipBlanks();
    if (!in.atEnd())
        return std::nullopt;
    return dt;
}

std::optional<DateTime> readTimeText(std::string_view text)
{
    Scanner in{text};
    DateTime dt;
    in.skipBlanks();
    // A time alone is tried first; when it fails or leaves text over, the whole text is read again
    // from the start as a date with an optional time.
    if (readTime(in, dt)) {
        in.skipBlanks();
        if (in.atEnd())
            return dt;
    }
    return readDateTimeText(text);
}

std::string formatDateTime(const DateTime& value, std::string_view pattern)
{
    std::string out;
    out.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        // Text in single or double quotes is copied without its quotes; an unclosed quote copies
        // the rest of the pattern.
        if (c == '"' || c == '\'') {
            std::size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos)
                close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // A run of one repeated character is handled as a whole: "yyyy-M-d H:mm" on 2008-03-05
        // 07:04 gives "2008-3-5 7:04". Characters that are not field letters are copied as often
        // as they appear.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (std::string_view("yMdHhmst").find(c) != std::string_view::npos) {
            appendPatternField(out, value, c, static_cast<int>(run));
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

DateTime now()
{
    auto clock = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
    // Milliseconds come from the same clock reading as the local time; the remainder is negative
    // for readings before the epoch, so it is raised by 1000.
    localtime_r(&seconds, &local);
    DateTime dt = fromTm(local);
    auto sinceEpoch = clock.time_since_epoch();
    dt.msec = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    if (dt.msec < 0)
        dt.msec += 1000;
    return dt;
}

DateTime today()
{
    DateTime dt = now();
    dt.hour = dt.minute = dt.second = dt.msec = 0;
    return dt;
}

}  // namespace store
