/*
 * Formats a value by a Format pattern of the dialect. formatValue first tries the named formats:
 * general number, the number names, the true/false kinds and the date names. Any other pattern is
 * classed by its characters as text, number or date. Number patterns go to formatNumber, date
 * patterns to MomentWriter, which walks the first section run by run, and text patterns to
 * formatText, which fills the @ and & slots. The input is first read with asNumber, asMoment or
 * generalText, and a value that cannot be read as the wanted kind comes back as its own text.
 */
#include "store/values/AccessFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/values/AccessDates.h"
#include "store/values/AccessText.h"
#include "store/values/AccessValues.h"
#include "store/values/DateText.h"
#include "store/values/FormatPattern.h"
#include "store/values/Locale.h"

namespace store::access {
namespace {

// ---- the desktop's texts (Simplified Chinese) -------------------------------------

constexpr const char* kDayNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr const char* kDayAbbreviations[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
constexpr const char* kMonthNames[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                       "七月", "八月", "九月", "十月", "十一月", "十二月"};
constexpr const char* kAm = "上午";
constexpr const char* kPm = "下午";
constexpr const char* kLongDate = "yyyy'年'M'月'd'日'";  // in the desktop's own pattern letters
constexpr const char* kMediumDate = "yy-MM-dd";
constexpr const char* kShortTime = "HH:mm";

// Takes the first character of the locale's short date pattern that is not y, M or d, and writes
// it for each '/'. When the pattern has no such character, '/' is used.
char dateSeparator()
{
    for (char c : chineseLocale().shortDateFormat)
        if (c != 'y' && c != 'M' && c != 'd')
            return c;
    return '/';
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

enum class PatternKind { Text, Number, Date };

// A text marker anywhere outranks digit placeholders, and digit placeholders outrank date letters.
// A pattern with none of them counts as a number pattern; "yyyy 0", for example, is a number
// pattern.
PatternKind kindOf(std::string_view pattern)
{
    bool text = false, number = false, date = false;
    eachPatternCharacter(pattern, [&](char c) {
        if (c == '@' || c == '&' || c == '<' || c == '>' || c == '!')
            text = true;
        if (c == '0' || c == '#')
            number = true;
        if (std::string_view("dDmMyYhHnNsSwWqQcCtT").find(c) != std::string_view::npos)
            date = true;
    });
    if (text)
        return PatternKind::Text;
    if (number)
        return PatternKind::Number;
    return date ? PatternKind::Date : PatternKind::Number;
}

// ---- dates ------------------------------------------------------------------------------

// Whether the pattern shows hours on the 12-hour clock: it holds an AM/PM marker.
bool usesTwelveHours(std::string_view pattern)
{
    // The lowercased copy lets "AM/PM", "am/pm" and "A/P" all switch the hours to the 12-hour
    // clock.
    const std::string lowered = lower(pattern);
    return lowered.find("am/pm") != std::string::npos || lowered.find("a/p") != std::string::npos ||
           lowered.find("ampm") != std::string::npos;
}

// How many times the character at `i` stands there in a row, letters in either case.
std::size_t runAt(std::string_view pattern, std::size_t i)
{
    const char c = pattern[i];
    const char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::size_t run = 1;
    // The other case of the same letter also extends the run, so "mM" is one run of 2 and is read
    // like "mm".
    while (i + run < pattern.size() && (pattern[i + run] == c || pattern[i + run] == (lc == c ? c - 32 : lc)))
        ++run;
    return run;
}

std::string dayText(const DateTime& m, std::size_t run, const Locale& locale)
{
    // d and dd write the day, ddd the weekday's short name and dddd its full name. ddddd writes
    // the short date, and six or more write the long date.
    if (run == 1)
        return std::to_string(m.day);
    if (run == 2)
        return twoDigits(m.day);
    // weekday with first day 1 gives 1 for Sunday, which indexes these Sunday-first tables.
    if (run == 3)
        return kDayAbbreviations[weekday(m, 1) - 1];
    if (run == 4)
        return kDayNames[weekday(m, 1) - 1];
    if (run == 5)
        return formatDateTime(m, locale.shortDateFormat);
    return formatDateTime(m, kLongDate);
}

// m and mm right after an hour are minutes.
std::string monthText(const DateTime& m, std::size_t run, bool afterHour)
{
    if (run <= 2 && afterHour)
        return run == 1 ? std::to_string(m.minute) : twoDigits(m.minute);
    if (run == 1)
        return std::to_string(m.month);
    if (run == 2)
        return twoDigits(m.month);
    // mmm writes the month number followed by the month sign; mmmm and longer write the full month
    // name.
    if (run == 3)
        return std::to_string(m.month) + "月";
    return kMonthNames[m.month - 1];
}

std::string yearText(const DateTime& m, std::size_t run)
{
    // y alone writes the day of the year and yy the last two digits of the year. yyy writes those
    // digits followed by the day of the year, so 5 February 2024 gives "2436". Four or more y
    // write the full year.
    if (run == 1)
        return std::to_string(datePart(Interval::DayOfYear, m, 1, 1));
    if (run <= 3)
        return twoDigits(m.year % 100) + (run == 3 ? std::to_string(datePart(Interval::DayOfYear, m, 1, 1)) : "");
    return std::to_string(m.year);
}

// Writes one moment by a date pattern: literals as they stand, AM/PM markers, then each run
// of one pattern letter as that letter's part of the moment.
class MomentWriter {
public:
    MomentWriter(const DateTime& m, std::string_view pattern, int firstDayOfWeek, int firstWeekOfYear)
        : m_(m), pattern_(pattern), firstDayOfWeek_(firstDayOfWeek), firstWeekOfYear_(firstWeekOfYear),
          twelveHours_(usesTwelveHours(pattern))
    {
    }

    std::string write()
    {
        for (std::size_t i = 0; i < pattern_.size();) {
            // Literals and AM/PM markers are taken before runs so their letters are not read as
            // pattern letters, such as the m in am/pm.
            if (takeLiteral(pattern_, i, out_) || takeAmPm(i))
                continue;
            i += writeRun(i, runAt(pattern_, i));
        }
        return out_;
    }

private:
    // An AM/PM marker at `i`, written for the moment's hour; moves `i` past it. False when
    // there is none.
    bool takeAmPm(std::size_t& i)
    {
        const std::string rest = lower(pattern_.substr(i, 5));
        if (rest == "am/pm") {
            // The marker keeps the pattern's own letters and case: "am/pm" writes "am" before
            // noon, and "AM/PM" writes "PM" from noon on.
            out_ += m_.hour < 12 ? std::string(pattern_.substr(i, 2)) : std::string(pattern_.substr(i + 3, 2));
            i += 5;
            return true;
        }
        if (rest.starts_with("a/p")) {
            out_ += m_.hour < 12 ? pattern_[i] : pattern_[i + 2];
            i += 3;
            return true;
        }
        if (rest.starts_with("ampm")) {
            // The joined form writes the desktop's words instead of letters from the pattern.
            out_ += m_.hour < 12 ? kAm : kPm;
            i += 4;
            return true;
        }
        return false;
    }

    // The run of `run` characters at `i`; returns how many bytes of the pattern it took.
    std::size_t writeRun(std::size_t i, std::size_t run)
    {
        const DateTime& m = m_;
        const char c = pattern_[i];
        const char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        bool hour = false;
        switch (lc) {
        case 'c': out_ += momentText(m); break;
        case 'd': out_ += dayText(m, run, locale_); break;
        case 'w':
            out_ += std::to_string(
                datePart(run == 1 ? Interval::Weekday : Interval::Week, m, firstDayOfWeek_, firstWeekOfYear_));
            break;
        case 'm': out_ += monthText(m, run, afterHour_); break;
        case 'q': out_ += std::to_string((m.month - 1) / 3 + 1); break;
        case 'y': out_ += yearText(m, run); break;
        case 'h': {
            // On the 12-hour clock, hours 0 and 12 show as 12 and hour 13 shows as 1.
            const int h = twelveHours_ ? (m.hour % 12 == 0 ? 12 : m.hour % 12) : m.hour;
            out_ += run == 1 ? std::to_string(h) : twoDigits(h);
            hour = true;
            break;
        }
        case 'n': out_ += run == 1 ? std::to_string(m.minute) : twoDigits(m.minute); break;
        case 's': out_ += run == 1 ? std::to_string(m.second) : twoDigits(m.second); break;
        case 't':
            // t runs shorter than five are copied as they stand; ttttt or more writes the long
            // time.
            if (run >= 5)
                out_ += formatDateTime(m, locale_.longTimeFormat);
            else
                out_.append(pattern_.substr(i, run));
            break;
        // Each '/' in the run writes one date separator.
        case '/': out_.append(run, dateSeparator()); break;
        default: {
            // Other characters are copied one at a time by copyCharacter, and run becomes the
            // number of bytes it moved past, so write steps exactly past what was copied.
            std::size_t at = i;
            for (std::size_t k = 0; k < run; ++k)
                copyCharacter(pattern_, at, out_);
            run = at - i;
            break;
        }
        }
        // An hour sets the flag for a following m run, a colon or a blank keeps it, and any other
        // run clears it. So in "h:mm" the mm is minutes, while in "h d mm" it is the month.
        if (hour)
            afterHour_ = true;
        else if (lc != ':' && lc != ' ')
            afterHour_ = false;
        return run;
    }

    const DateTime& m_;
    std::string_view pattern_;
    int firstDayOfWeek_, firstWeekOfYear_;
    bool twelveHours_;
    const Locale locale_ = chineseLocale();
    std::string out_;
    bool afterHour_ = false;  // the last run was an hour (a colon or a space between keeps it)
};

std::string formatMoment(const DateTime& m, std::string_view pattern, int firstDayOfWeek, int firstWeekOfYear)
{
    return MomentWriter(m, pattern, firstDayOfWeek, firstWeekOfYear).write();
}

// ---- texts --------------------------------------------------------------------------------

std::string formatText(const std::string& value, std::string_view pattern)
{
    // Only the first section is used; any later ones are ignored.
    const std::string section = sections(pattern)[0];
    bool toLower = false, toUpper = false, leftToRight = false;
    std::size_t places = 0;
    eachPatternCharacter(section, [&](char c) {
        toLower |= c == '<';
        toUpper |= c == '>';
        leftToRight |= c == '!';
        places += c == '@' || c == '&';
    });
    // Case conversion applies to the whole value before any character is placed.
    std::string text = toLower ? lowerCase(value) : toUpper ? upperCase(value) : value;
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        // Splits into whole UTF-8 characters so each slot takes one character. A lead byte that
        // promises more bytes than remain is clamped to the end of the text.
        const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        chars.emplace_back(text.data() + i, length);
        i += length;
    }
    // With no slots the converted value is returned alone, and the pattern's literals are not
    // written.
    if (places == 0)
        return text;
    // By default slots align to the end of the value. With 5 characters and 3 slots the offset is
    // 2: the first two characters are written before the first slot, and the slots take characters
    // 2, 3 and 4. With more slots than characters the offset is negative, and a slot before the
    // text writes a blank for @ and nothing for &.
    const long long offset = leftToRight ? 0 : static_cast<long long>(chars.size()) - static_cast<long long>(places);
    std::string out;
    std::size_t place = 0;
    for (std::size_t i = 0; i < section.size();) {
        if (takeLiteral(section, i, out))
            continue;
        const char c = section[i];
        if (c == '<' || c == '>' || c == '!') {
            ++i;
            continue;
        }
        if (c != '@' && c != '&') {
            copyCharacter(section, i, out);
            continue;
        }
        const long long at = offset + static_cast<long long>(place);
        if (place == 0 && offset > 0)
            for (long long k = 0; k < offset; ++k)
                out += chars[static_cast<std::size_t>(k)];
        if (at >= 0 && at < static_cast<long long>(chars.size()))
            out += chars[static_cast<std::size_t>(at)];
        else if (c == '@')
            out += ' ';
        ++place, ++i;
    }
    // With ! the slots take characters from the start, and characters beyond the last slot are
    // appended after the pattern's output.
    if (leftToRight)
        for (std::size_t k = places; k < chars.size(); ++k)
            out += chars[k];
    return out;
}

// ---- named formats ------------------------------------------------------------------------

std::optional<std::string> namedDateFormat(const std::string& name, const DateTime& m)
{
    const Locale locale = chineseLocale();
    if (name == "general date")
        return momentText(m);
    if (name == "long date")
        return formatDateTime(m, kLongDate);
    if (name == "medium date")
        return formatDateTime(m, kMediumDate);
    if (name == "short date")
        return formatDateTime(m, locale.shortDateFormat);
    if (name == "long time")
        return formatDateTime(m, locale.longTimeFormat);
    // Medium time writes h:mm followed by the desktop's AM or PM word for the hour.
    if (name == "medium time")
        return formatDateTime(m, "h:mm") + " " + (m.hour < 12 ? kAm : kPm);
    if (name == "short time")
        return formatDateTime(m, kShortTime);
    return std::nullopt;
}

const char* namedNumberPattern(const std::string& name)
{
    // The currency form has a separate negative section, with the minus written after the currency
    // sign.
    if (name == "currency")
        return "\xEF\xBF\xA5#,##0.00;\xEF\xBF\xA5-#,##0.00";
    if (name == "fixed")
        return "0.00";
    if (name == "standard")
        return "#,##0.00";
    if (name == "percent")
        return "0.00%";
    if (name == "scientific")
        return "0.00E+00";
    return nullptr;
}

const char* const* namedTruthWords(const std::string& name)
{
    static constexpr const char* kYesNo[] = {"Yes", "No"};
    static constexpr const char* kTrueFalse[] = {"True", "False"};
    static constexpr const char* kOnOff[] = {"On", "Off"};
    if (name == "yes/no")
        return kYesNo;
    if (name == "true/false")
        return kTrueFalse;
    if (name == "on/off")
        return kOnOff;
    return nullptr;
}

bool isNamedDateFormat(const std::string& name)
{
    return name == "general date" || name == "long date" || name == "medium date" || name == "short date" ||
           name == "long time" || name == "medium time" || name == "short time";
}

// What a value reads as when a number is wanted; nullopt when it reads as none.
std::optional<double> asNumber(const FormatInput& value)
{
    // A text holding a stored moment becomes its serial number before being read as a number text.
    if (value.kind == FormatInput::Kind::Number)
        return value.number;
    if (auto moment = readStoredMoment(value.text))
        return serialOf(*moment);
    return readNumberText(value.text);
}

std::optional<DateTime> asMoment(const FormatInput& value)
{
    // A number is read as a serial date. A text is tried first as a date and then as a number
    // taken as a serial date.
    if (value.kind == FormatInput::Kind::Number)
        return momentOf(value.number);
    if (auto moment = readDateText(value.text))
        return moment;
    if (auto number = readNumberText(value.text))
        return momentOf(*number);
    return std::nullopt;
}

std::string generalText(const FormatInput& value)
{
    if (value.kind == FormatInput::Kind::Number)
        return numberText(value.number);
    if (auto moment = readStoredMoment(value.text))
        return momentText(*moment);
    return value.text;
}

}  // namespace

std::optional<std::string> formatValue(const FormatInput& value, std::string_view pattern, int firstDayOfWeek,
                                       int firstWeekOfYear)
{
    const bool isNull = value.kind == FormatInput::Kind::Null;
    // An empty pattern writes the general text of the value, and nullopt for Null.
    if (pattern.empty())
        return isNull ? std::nullopt : std::optional<std::string>(generalText(value));
    const std::string name = lower(pattern);
    if (name == "general number") {
        if (isNull)
            return std::nullopt;
        const auto number = asNumber(value);
        return number ? numberText(*number) : value.text;
    }
    if (const char* numberPattern = namedNumberPattern(name)) {
        if (isNull)
            return std::nullopt;
        const auto number = asNumber(value);
        return number ? formatNumber(number, numberPattern) : value.text;
    }
    if (const char* const* words = namedTruthWords(name)) {
        if (isNull)
            return std::nullopt;
        const auto number = asNumber(value);
        // Any nonzero number picks the first word and zero picks the second, so -1 gives Yes.
        return number ? words[*number == 0 ? 1 : 0] : value.text;
    }
    if (isNamedDateFormat(name)) {
        if (isNull)
            return std::nullopt;
        const auto moment = asMoment(value);
        return moment ? namedDateFormat(name, *moment) : value.text;
    }
    switch (kindOf(pattern)) {
    case PatternKind::Text:
        if (isNull)
            return std::nullopt;
        return formatText(generalText(value), pattern);
    case PatternKind::Number: {
        // Only number patterns pass a Null on, as an absent number, to formatNumber; every other
        // kind gives nullopt for Null.
        if (isNull)
            return formatNumber(std::nullopt, pattern);
        const auto number = asNumber(value);
        return number ? formatNumber(number, pattern) : value.text;
    }
    case PatternKind::Date: {
        if (isNull)
            return std::nullopt;
        const auto moment = asMoment(value);
        // Date patterns use only their first section.
        return moment ? formatMoment(*moment, sections(pattern)[0], firstDayOfWeek, firstWeekOfYear) : value.text;
    }
    }
    return std::nullopt;
}

}  // namespace store::access
