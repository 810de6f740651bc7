// The calls of Replace, InStrRev, StrComp, StrConv, MonthName, WeekdayName, Partition and
// FormatNumber, FormatCurrency, FormatPercent and FormatDateTime. The Format... functions
// become Format with the pattern their arguments describe, so their number of digits and
// their kind of date must be written out as numbers.
#include <algorithm>

#include "store/sql/DialectCalls.h"
#include "store/values/Errors.h"
#include "store/values/SqlFunctionNames.h"

namespace store::dialect {
namespace {

using Args = std::vector<Expr>;

Expr call(const char* function, const Args& a, Type type, std::vector<std::string> sqls)
{
    Expr e = make(std::string(function) + "(" + joined(sqls, ", ") + ")", kPrimary, type);
    for (const Expr& arg : a) {
        e.hasAggregate = e.hasAggregate || arg.hasAggregate;
        e.freeColumns.insert(e.freeColumns.end(), arg.freeColumns.begin(), arg.freeColumns.end());
    }
    return e;
}

// Every argument as a value, texts as texts where `texts` says so.
std::vector<std::string> values(const Args& a, std::initializer_list<std::size_t> texts = {})
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        out.push_back(std::find(texts.begin(), texts.end(), i) != texts.end() ? textSql(a[i]) : valueSql(a[i]));
    return out;
}

// Argument `i` as a whole number written out, or `fallback` when it is not given.
long long literal(const Args& a, std::size_t i, long long fallback, const char* function)
{
    if (i >= a.size())
        return fallback;
    const Expr& e = a[i];
    double value = 0;
    if (e.number && e.isLiteral)
        value = *e.number;
    else
        throw StatementError(std::string(function) + " takes its arguments after the first as numbers written out");
    return static_cast<long long>(value);
}

// The number pattern of FormatNumber and its kin: digits after the point (-1: two) and
// whether thousands are grouped (argument 4: 0 no, otherwise yes).
std::string numberPattern(const Args& a, const char* function)
{
    long long digits = literal(a, 1, -1, function);
    if (digits == -1)
        digits = 2;
    if (digits < 0 || digits > 15)
        throw StatementError(std::string("Invalid argument for ") + function);
    const bool grouped = literal(a, 4, -2, function) != 0;
    std::string pattern = grouped ? "#,##0" : "0";
    if (digits > 0)
        pattern += "." + std::string(static_cast<std::size_t>(digits), '0');
    return pattern;
}

Expr formatted(const Args& a, const std::string& pattern)
{
    return call(fn::kFormat, a, Type::Text, {valueSql(a[0]), quoteText(pattern), "1", "1", "''"});
}

Expr formatDateTime(const Args& a)
{
    static const char* const kNamed[] = {"General Date", "Long Date", "Short Date", "Long Time", "Short Time"};
    const long long kind = literal(a, 1, 0, "FormatDateTime");
    if (kind < 0 || kind > 4)
        throw StatementError("Invalid argument for FormatDateTime");
    return call(fn::kFormat, a, Type::Text, {valueSql(a[0]), quoteText(kNamed[kind]), "1", "1", "'d'"});
}

const std::vector<CallRow> kWordCalls = {
    {"Replace", 3, 6,
     [](const Args& a) {
         return call(fn::kReplace, a, Type::Text, values(a, {0, 1, 2}));
     }},
    {"InStrRev", 2, 4,
     [](const Args& a) {
         return call(fn::kInStrRev, a, Type::Integer, values(a, {0, 1}));
     }},
    {"StrComp", 2, 3,
     [](const Args& a) {
         return call(fn::kStrComp, a, Type::Integer, values(a, {0, 1}));
     }},
    {"StrConv", 2, 3,
     [](const Args& a) {
         return call(fn::kStrConv, a, Type::Text, {textSql(a[0]), valueSql(a[1])});
     }},
    {"MonthName", 1, 2, [](const Args& a) { return call(fn::kMonthName, a, Type::Text, values(a)); }},
    {"WeekdayName", 1, 3, [](const Args& a) { return call(fn::kWeekdayName, a, Type::Text, values(a)); }},
    {"Partition", 4, 4, [](const Args& a) { return call(fn::kPartition, a, Type::Text, values(a)); }},
    {"FormatNumber", 1, 5, [](const Args& a) { return formatted(a, numberPattern(a, "FormatNumber")); }},
    {"FormatPercent", 1, 5, [](const Args& a) { return formatted(a, numberPattern(a, "FormatPercent") + "%"); }},
    {"FormatCurrency", 1, 5,
     [](const Args& a) {
         const std::string pattern = numberPattern(a, "FormatCurrency");
         return formatted(a, "\xEF\xBF\xA5" + pattern + ";\xEF\xBF\xA5-" + pattern);
     }},
    {"FormatDateTime", 1, 2, formatDateTime},
};

}  // namespace

const std::vector<CallRow>& wordCalls() { return kWordCalls; }

}  // namespace store::dialect
