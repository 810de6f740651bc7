// Replace, InStrRev, StrComp, StrConv, MonthName, WeekdayName and Partition as the
// dialect's functions. A compare argument of 0 compares texts byte for byte; 1, the default
// here as in InStr, compares them without regard to letter case.
#include <string>
#include <unordered_map>
#include <vector>

#include "store/engine/functions/SqlFunctionCall.h"
#include "store/values/AccessText.h"
#include "store/values/SqlFunctionNames.h"

namespace store::sqlfn {
namespace {

using access::ValueError;

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string> charactersOf(std::string_view text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool textCompare(Call& c, int i, const char* function)
{
    if (c.count() <= i)
        return true;
    const long long compare = c.whole(i, function);
    if (compare != 0 && compare != 1)
        throw access::invalidArgument(function);
    return compare == 1;
}

// Whether `find` stands at character `at` of `text`.
bool standsAt(const std::vector<std::string>& text, std::size_t at, const std::vector<std::string>& find, bool caseless)
{
    if (at + find.size() > text.size())
        return false;
    std::string here, wanted;
    for (std::size_t k = 0; k < find.size(); ++k)
        here += text[at + k], wanted += find[k];
    return caseless ? access::lowerCase(here) == access::lowerCase(wanted) : here == wanted;
}

std::string joinedFrom(const std::vector<std::string>& parts, std::size_t from)
{
    std::string out;
    for (std::size_t k = from; k < parts.size(); ++k)
        out += parts[k];
    return out;
}

// Replace(text, find, with[, start[, count[, compare]]]): the text from `start` on, with
// `count` (-1: every) occurrences of `find` replaced.
void replace(Call& c)
{
    for (int i = 0; i < c.count(); ++i)
        if (c.isNull(i))
            throw ValueError("Invalid use of Null");
    const std::vector<std::string> text = charactersOf(c.text(0)), find = charactersOf(c.text(1));
    const std::string with = c.text(2);
    const long long start = c.count() > 3 ? c.whole(3, "Replace") : 1;
    long long count = c.count() > 4 ? c.whole(4, "Replace") : -1;
    if (start < 1 || count < -1)
        throw access::invalidArgument("Replace");
    const bool caseless = textCompare(c, 5, "Replace");
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= text.size())
        return c.result(std::string_view());
    if (find.empty() || count == 0)
        return c.result(std::string_view(joinedFrom(text, from)));
    std::string out;
    for (std::size_t at = from; at < text.size();) {
        if (count != 0 && standsAt(text, at, find, caseless)) {
            out += with;
            at += find.size();
            if (count > 0)
                --count;
        } else {
            out += text[at++];
        }
    }
    c.result(std::string_view(out));
}

// InStrRev(text, find[, start[, compare]]): the place of the last `find` that ends at or
// before character `start` (-1: the end); 0 when there is none.
void inStrRev(Call& c)
{
    if (c.isNull(0) || c.isNull(1) || (c.count() > 2 && c.isNull(2)))
        return c.resultNull();
    const std::vector<std::string> text = charactersOf(c.text(0)), find = charactersOf(c.text(1));
    long long start = c.count() > 2 ? c.whole(2, "InStrRev") : -1;
    if (start == 0 || start < -1)
        throw access::invalidArgument("InStrRev");
    const bool caseless = textCompare(c, 3, "InStrRev");
    const auto length = static_cast<long long>(text.size());
    if (start == -1)
        start = length;
    if (text.empty() || start > length)
        return c.result(0LL);
    if (find.empty())
        return c.result(start);
    for (long long at = start - static_cast<long long>(find.size()); at >= 0; --at)
        if (standsAt(text, static_cast<std::size_t>(at), find, caseless))
            return c.result(at + 1);
    c.result(0LL);
}

// StrComp(a, b[, compare]): -1, 0 or 1; Null when either is Null.
void strComp(Call& c)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const bool caseless = textCompare(c, 2, "StrComp");
    const std::string a = c.text(0), b = c.text(1);
    const int order = caseless ? access::compareText(a, b) : a.compare(b);
    c.result(static_cast<long long>(order < 0 ? -1 : order > 0 ? 1 : 0));
}

bool isWordBreak(const std::string& ch)
{
    return ch == " " || ch == "\t" || ch == "\n" || ch == "\r" || ch == "\0" || ch == "\x0B" || ch == "\x0C";
}

std::string properCase(std::string_view text)
{
    std::string out;
    bool start = true;
    for (const std::string& ch : charactersOf(text)) {
        out += start ? access::upperCase(ch) : access::lowerCase(ch);
        start = isWordBreak(ch);
    }
    return out;
}

// ASCII 0x21-0x7E and the blank become their full-width forms (4), or back (8).
std::string widened(std::string_view text, bool wide)
{
    std::string out;
    for (const std::string& ch : charactersOf(text)) {
        long long code = access::unicodeCode(ch);
        if (code < 0)
            code += 0x10000;  // AscW's codes are signed 16-bit numbers
        if (wide && code == 0x20)
            out += access::unicodeCharacter(0x3000);
        else if (wide && code >= 0x21 && code <= 0x7E)
            out += access::unicodeCharacter(code + 0xFEE0);
        else if (!wide && code == 0x3000)
            out += " ";
        else if (!wide && code >= 0xFF01 && code <= 0xFF5E)
            out += access::unicodeCharacter(code - 0xFEE0);
        else
            out += ch;
    }
    return out;
}

// StrConv(text, conversion): 1 upper case, 2 lower case, 3 proper case, added to 4 wide or
// 8 narrow. Any other conversion is refused.
void strConv(Call& c)
{
    if (c.isNull(0))
        return c.resultNull();
    const long long conversion = c.whole(1, "StrConv");
    const long long letterCase = conversion & 3, width = conversion & ~3LL;
    if (width != 0 && width != 4 && width != 8)
        throw access::invalidArgument("StrConv");
    if (conversion == 0)
        throw access::invalidArgument("StrConv");
    std::string text = c.text(0);
    if (letterCase == 1)
        text = access::upperCase(text);
    else if (letterCase == 2)
        text = access::lowerCase(text);
    else if (letterCase == 3)
        text = properCase(text);
    if (width)
        text = widened(text, width == 4);
    c.result(std::string_view(text));
}

constexpr const char* kMonths[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};
constexpr const char* kDays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr const char* kShortDays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// MonthName(month[, abbreviate]): the month's name; the short name is the same.
void monthName(Call& c)
{
    if (c.isNull(0))
        throw ValueError("Invalid use of Null");
    const long long month = c.whole(0, "MonthName");
    if (month < 1 || month > 12)
        throw access::invalidArgument("MonthName");
    c.result(std::string_view(kMonths[month - 1]));
}

// WeekdayName(day[, abbreviate[, first day]]): day 1 is the first day of the week, Sunday
// unless `first day` says otherwise (1 Sunday ... 7 Saturday; 0 the system's, Sunday).
void weekdayName(Call& c)
{
    for (int i = 0; i < c.count(); ++i)
        if (c.isNull(i))
            throw ValueError("Invalid use of Null");
    const long long day = c.whole(0, "WeekdayName");
    const bool shortName = c.count() > 1 && c.number(1) != 0;
    long long first = c.count() > 2 ? c.whole(2, "WeekdayName") : 1;
    if (first == 0)
        first = 1;
    if (day < 1 || day > 7 || first < 1 || first > 7)
        throw access::invalidArgument("WeekdayName");
    const long long index = (first - 1 + day - 1) % 7;
    c.result(std::string_view((shortName ? kShortDays : kDays)[index]));
}

std::string padded(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Partition(number, start, stop, interval): "lower:upper" of the range that holds the
// number, each side as wide as stop has digits plus one; below start " :start-1", above
// stop "stop+1: ".
void partition(Call& c)
{
    if (c.anyNull())
        return c.resultNull();
    const long long number = c.whole(0, "Partition"), start = c.whole(1, "Partition");
    const long long stop = c.whole(2, "Partition"), interval = c.whole(3, "Partition");
    if (start < 0 || stop <= start || interval < 1)
        throw access::invalidArgument("Partition");
    const std::size_t width = std::max(std::to_string(stop).size() + 1, std::to_string(start - 1).size());
    std::string lower, upper;
    if (number < start) {
        upper = std::to_string(start - 1);
    } else if (number > stop) {
        lower = std::to_string(stop + 1);
    } else {
        const long long low = start + (number - start) / interval * interval;
        lower = std::to_string(low);
        upper = std::to_string(std::min(low + interval - 1, stop));
    }
    const std::string text = padded(lower, width) + ":" + padded(upper, width);
    c.result(std::string_view(text));
}

// The key of a text in the dialect's text order (a blob); any other value as it is. Grouped
// columns repeat few texts many times, so the keys of recent texts are kept.
void textKey(Call& c)
{
    if (!c.isText(0))
        return c.resultArgument(0);
    constexpr std::size_t kKeptKeys = 4096;
    thread_local std::unordered_map<std::string, std::string> kept;
    const std::string_view text = c.rawText(0);
    auto found = kept.find(std::string(text));
    if (found == kept.end()) {
        if (kept.size() >= kKeptKeys)
            kept.clear();
        found = kept.emplace(std::string(text), access::textOrderKey(text)).first;
    }
    const std::string& key = found->second;
    sqlite3_result_blob(c.context(), key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::vector<ScalarFunction> wordFunctions()
{
    return {
        {fn::kReplace, -1, replace},    {fn::kInStrRev, -1, inStrRev},   {fn::kStrComp, -1, strComp},
        {fn::kStrConv, 2, strConv},     {fn::kMonthName, -1, monthName}, {fn::kWeekdayName, -1, weekdayName},
        {fn::kPartition, 4, partition}, {fn::kTextKey, 1, textKey},
    };
}

}  // namespace store::sqlfn
