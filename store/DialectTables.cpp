#include "store/DialectTables.h"

#include <cstdio>

#include "store/Errors.h"

namespace store::dialect {
namespace {

constexpr std::string_view kReservedWords[] = {
    "ALL",    "ALTER",    "AND",         "AS",      "ASC",       "ATTACH", "BEGIN",  "BETWEEN", "BY",
    "CASE",   "COMMIT",   "CREATE",      "CROSS",   "DELETE",    "DESC",   "DETACH", "DISTINCT",
    "DISTINCTROW",        "DROP",        "ELSE",    "END",       "EQV",    "ESCAPE", "EXISTS",
    "EXPLAIN", "FALSE",   "FROM",        "FULL",    "GROUP",     "HAVING", "IMP",    "IN",
    "INNER",  "INSERT",   "INTO",        "IS",      "JOIN",      "LEFT",   "LIKE",   "LIMIT",
    "MOD",    "NO",       "NOT",         "NULL",    "OFF",       "OFFSET", "ON",     "OR",
    "ORDER",  "OUTER",    "PARAMETERS",  "PERCENT", "PIVOT",     "PRAGMA", "RIGHT",  "ROLLBACK",
    "SELECT", "SET",      "THEN",        "TOP",     "TRANSFORM", "TRUE",   "UNION",  "UPDATE",
    "VACUUM", "VALUES",   "WHEN",        "WHERE",   "WITH",      "XOR",    "YES",
};

struct LiteralRow {
    std::string_view word;
    const char* sql;
};

constexpr LiteralRow kLiteralWords[] = {
    {"TRUE", "-1"}, {"FALSE", "0"}, {"YES", "-1"}, {"NO", "0"},
    {"ON", "-1"},   {"OFF", "0"},   {"NULL", "NULL"},
};

// Access functions. Arguments placed directly inside a call's parentheses are
// written as they are; elsewhere they are put in parentheses when they need them.
constexpr FunctionRow kFunctions[] = {
    {"Sum", 1, 1, "sum($1)", true},
    {"Avg", 1, 1, "avg($1)", true},
    {"Count", 1, 1, "count($1)", true, true},
    {"Min", 1, 1, "min($1)", true},
    {"Max", 1, 1, "max($1)", true},
    {"Now", 0, 0, "datetime('now', 'localtime')"},
    {"Date", 0, 0, "(date('now', 'localtime') || ' 00:00:00')"},
    {"Time", 0, 0, "('1899-12-30 ' || time('now', 'localtime'))"},
    {"Year", 1, 1, "CAST(strftime('%Y', $1) AS INTEGER)"},
    {"Month", 1, 1, "CAST(strftime('%m', $1) AS INTEGER)"},
    {"Day", 1, 1, "CAST(strftime('%d', $1) AS INTEGER)"},
    {"Hour", 1, 1, "CAST(strftime('%H', $1) AS INTEGER)"},
    {"Minute", 1, 1, "CAST(strftime('%M', $1) AS INTEGER)"},
    {"Second", 1, 1, "CAST(strftime('%S', $1) AS INTEGER)"},
    {"Weekday", 1, 1, "(CAST(strftime('%w', $1) AS INTEGER) + 1)"},
    {"IIf", 3, 3, "CASE WHEN $1 THEN $2 ELSE $3 END"},
    {"Nz", 1, 1, "ifnull($1, '')"},
    {"Nz", 2, 2, "ifnull($1, $2)"},
    {"IsNull", 1, 1, "CASE WHEN $1 IS NULL THEN -1 ELSE 0 END"},
    {"Len", 1, 1, "length($1)"},
    {"UCase", 1, 1, "upper($1)"},
    {"LCase", 1, 1, "lower($1)"},
    {"Mid", 2, 2, "substr($1, $2)"},
    {"Mid", 3, 3, "substr($1, $2, $3)"},
    {"Left", 2, 2, "substr($1, 1, $2)"},
    {"Right", 2, 2, "substr($1, max(length($1) - $2 + 1, 1))"},
    {"Trim", 1, 1, "trim($1, ' ')"},
    {"LTrim", 1, 1, "ltrim($1, ' ')"},
    {"RTrim", 1, 1, "rtrim($1, ' ')"},
    {"InStr", 2, 2, "instr($1, $2)"},
    {"Val", 1, 1, "CAST($1 AS NUMERIC)"},
    {"Int", 1, 1, "CASE WHEN $1 < CAST($1 AS INTEGER) THEN CAST($1 AS INTEGER) - 1 ELSE CAST($1 AS INTEGER) END"},
    {"Fix", 1, 1, "CAST($1 AS INTEGER)"},
    {"Abs", 1, 1, "abs($1)"},
    {"CDbl", 1, 1, "CAST($1 AS REAL)"},
};

bool equalNoCase(std::string_view a, std::string_view b) { return upperAscii(a) == upperAscii(b); }

}  // namespace

std::string upperAscii(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isReservedWord(std::string_view word) {
    const std::string upper = upperAscii(word);
    for (std::string_view reserved : kReservedWords)
        if (upper == reserved) return true;
    return false;
}

const char* literalWord(std::string_view word) {
    const std::string upper = upperAscii(word);
    for (const LiteralRow& row : kLiteralWords)
        if (upper == row.word) return row.sql;
    return nullptr;
}

const FunctionRow* findFunction(std::string_view name, int argCount) {
    for (const FunctionRow& row : kFunctions)
        if (equalNoCase(name, row.name) && argCount >= row.minArgs && argCount <= row.maxArgs) return &row;
    return nullptr;
}

bool isKnownFunction(std::string_view name) {
    for (const FunctionRow& row : kFunctions)
        if (equalNoCase(name, row.name)) return true;
    return false;
}

namespace {

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Reads the numbers and signs of a date literal's body from left to right.
class DateReader {
public:
    explicit DateReader(std::string_view text) : text_(text) {}

    // A run of at most five digits; `digits` tells how many there were.
    bool number(int& value, int& digits) {
        value = digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && digits < 5) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool accept(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool acceptWord(std::string_view word) {
        if (upperAscii(text_.substr(pos_, word.size())) != word) return false;
        pos_ += word.size();
        return true;
    }
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool atEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool validDay(int year, int month, int day) {
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// The date part, three numbers joined by "-" or "/": year-month-day when the
// first has three or more digits, else month/day/year, or day/month/year when
// only that reading gives a valid day. Two-digit years: 00-29 are 2000-2029.
bool readDate(DateReader& reader, int first, int firstDigits, DateParts& out) {
    int second = 0, third = 0, digits = 0, thirdDigits = 0;
    if (!(reader.accept('-') || reader.accept('/')) || !reader.number(second, digits) || digits > 2) return false;
    if (!(reader.accept('-') || reader.accept('/')) || !reader.number(third, thirdDigits)) return false;
    if (firstDigits >= 3) {
        out.year = first, out.month = second, out.day = third;
        return thirdDigits <= 2 && validDay(out.year, out.month, out.day);
    }
    if (firstDigits > 2 || thirdDigits == 3) return false;
    out.year = thirdDigits <= 2 ? third + (third < 30 ? 2000 : 1900) : third;
    out.month = first, out.day = second;
    if (validDay(out.year, out.month, out.day)) return true;
    out.month = second, out.day = first;
    return validDay(out.year, out.month, out.day);
}

// The time part after its hour: ":mm", an optional ":ss", an optional AM or PM.
bool readTime(DateReader& reader, int hour, DateParts& out) {
    int minute = 0, second = 0, digits = 0;
    if (!reader.accept(':') || !reader.number(minute, digits) || digits > 2) return false;
    if (reader.accept(':') && (!reader.number(second, digits) || digits > 2)) return false;
    reader.skipBlanks();
    const bool am = reader.acceptWord("AM");
    const bool pm = !am && reader.acceptWord("PM");
    if (am || pm) {
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    out.hour = hour, out.minute = minute, out.second = second;
    return hour <= 23 && minute <= 59 && second <= 59;
}

bool readDateLiteral(std::string_view body, DateParts& out) {
    DateReader reader(body);
    reader.skipBlanks();
    int first = 0, digits = 0;
    if (!reader.number(first, digits)) return false;
    if (reader.peek() != ':') {  // a date, perhaps followed by a time
        if (!readDate(reader, first, digits, out)) return false;
        reader.skipBlanks();
        if (reader.atEnd()) return true;
        if (!reader.number(first, digits)) return false;
    }
    if (digits > 2 || !readTime(reader, first, out)) return false;
    reader.skipBlanks();
    return reader.atEnd();
}

}  // namespace

std::string dateLiteralText(std::string_view body) {
    DateParts parts;
    if (!readDateLiteral(body, parts))
        throw StatementError("Syntax error: #" + std::string(body) + "# is not a valid date");
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.year, parts.month, parts.day,
                  parts.hour, parts.minute, parts.second);
    return text;
}

}  // namespace store::dialect
