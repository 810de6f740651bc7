/*
 * Turns declared column types into field definitions through a fixed name table, renders stored
 * values as grid text, and converts entered text into values. Display works on whatever
 * alternative a value holds: numberOf and dateTimeOf coerce it toward the field's kind, and when
 * that fails plainText shows it unchanged. Entry text goes through convertText, which picks a
 * reader by kind (readInteger, readBoolean, or the number and date readers); valueFromText turns a
 * failed conversion into a DatabaseError. Currency text joins formatFixedMagnitude digits with the
 * locale's Windows currency patterns.
 */
#include "store/values/FieldKinds.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>

#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace store {
namespace {

// ---- declared column types -------------------------------------------------

struct TypeRow {
    const char* name;  // upper case, blanks collapsed
    FieldKind kind;
    int size;  // fixed size, or for String the size when none is declared
};

// Access type names as they appear in the declared types of the file's columns.
// Left out on purpose (no row): CHAR (fixed-length text), BINARY, VARBINARY,
// BIGINT, TIMESTAMP, and every name not listed.
constexpr TypeRow kTypeTable[] = {
    {"YESNO", FieldKind::Boolean, 0},     {"BIT", FieldKind::Boolean, 0},     {"BOOLEAN", FieldKind::Boolean, 0},
    {"BYTE", FieldKind::Smallint, 0},     {"SHORT", FieldKind::Smallint, 0},  {"SMALLINT", FieldKind::Smallint, 0},
    {"INTEGER", FieldKind::Integer, 0},  // in SQL DDL, INTEGER is the 32-bit Long
    {"LONG", FieldKind::Integer, 0},      {"COUNTER", FieldKind::Integer, 0}, {"AUTOINCREMENT", FieldKind::Integer, 0},
    {"CURRENCY", FieldKind::Currency, 0}, {"MONEY", FieldKind::Currency, 0},  {"SINGLE", FieldKind::Float, 0},
    {"DOUBLE", FieldKind::Float, 0},      {"FLOAT", FieldKind::Float, 0},     {"REAL", FieldKind::Float, 0},
    {"DECIMAL", FieldKind::Float, 0},     {"NUMERIC", FieldKind::Float, 0},   {"DATETIME", FieldKind::DateTime, 0},
    {"DATE", FieldKind::DateTime, 0},     {"TIME", FieldKind::Time, 0},       {"TEXT", FieldKind::String, 255},
    {"VARCHAR", FieldKind::String, 255},  {"MEMO", FieldKind::Memo, 0},       {"LONGTEXT", FieldKind::Memo, 0},
    {"OLEOBJECT", FieldKind::Blob, 0},    {"LONGBINARY", FieldKind::Blob, 0}, {"IMAGE", FieldKind::Blob, 0},
    {"GUID", FieldKind::Guid, 38},
};

// "text ( 50 )" -> base "TEXT", size 50 (0 when none or unreadable).
void splitDeclaredType(std::string_view declared, std::string& base, int& size)
{
    // Only the part before '(' forms the base name; with no '(' find gives npos and substr takes
    // the whole text. White space runs collapse to one blank and letters go upper case, so ' long
    // text ' becomes 'LONG TEXT'. Appends to base, which the caller passes empty.
    std::size_t open = declared.find('(');
    for (char c : declared.substr(0, open)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!base.empty() && base.back() != ' ')
                base += ' ';
        } else {
            base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // A blank can remain from white space just before '(' or at the end; dropping it makes 'TEXT
    // (50)' yield 'TEXT'.
    if (!base.empty() && base.back() == ' ')
        base.pop_back();
    size = 0;
    if (open == std::string_view::npos)
        return;
    // Blanks inside the parentheses are skipped and reading stops at the first other non-digit, so
    // '( 50 )' gives 50, '(10,2)' gives 10 and '(abc)' gives 0.
    for (std::size_t i = open + 1; i < declared.size(); ++i) {
        char c = declared[i];
        if (c == ' ')
            continue;
        // Once size passes 100000000 further digits are ignored, which keeps size * 10 within int.
        if (c < '0' || c > '9' || size > 100000000)
            break;
        size = size * 10 + (c - '0');
    }
}

// ---- values as numbers and texts --------------------------------------------

std::optional<long double> numberOf(const Value& v)
{
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<long double>(*i);
    // Booleans count as -1 and 0, so a true shown in a Float field reads -1.
    if (auto* b = std::get_if<bool>(&v))
        return *b ? -1.0L : 0.0L;  // true is -1
    return std::nullopt;
}

// The text of a value that does not match its field's kind (e.g. a text stored
// in a number column): shown as it is rather than hidden.
std::string plainText(const Value& v, const Locale& locale)
{
    // Null and any alternative not listed give an empty text; doubles use the general layout with
    // the locale's decimal separator, dates the stored form.
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v))
        return formatGeneral(*d, locale.decimalSeparator);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? "True" : "False";
    if (auto* t = std::get_if<DateTime>(&v))
        return storageText(*t);
    return "";
}

std::optional<DateTime> dateTimeOf(const Value& v)
{
    // Texts are read with readTimeText, so a bare time such as '9:30' and a full date text both
    // become a DateTime; other texts and every number give nullopt.
    if (auto* t = std::get_if<DateTime>(&v))
        return *t;
    if (auto* s = std::get_if<std::string>(&v))
        return readTimeText(*s);
    return std::nullopt;
}

// ---- currency ------------------------------------------------------------

// Windows currency formats, "$" the symbol and "1" the amount.
// Positive: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
// Negative: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
//           8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
constexpr const char* kPositiveCurrency[] = {"$1", "1$", "$ 1", "1 $"};
constexpr const char* kNegativeCurrency[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                             "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

std::string currencyText(long double amount, const Locale& locale)
{
    // Digits come from the magnitude without sign, rounded to the locale's currency decimals and
    // grouped.
    std::string digits =
        formatFixedMagnitude(amount, locale.currencyDecimals, locale.decimalSeparator, locale.thousandSeparator);
    // The sign is chosen after rounding: -0.004 with two decimals gives digits '0.00', so it takes
    // the positive pattern rather than showing a negative zero.
    bool negative = amount < 0 && digits.find_first_of("123456789") != std::string::npos;
    // Unsigned conversion and the modulo keep the index inside each table for any int setting,
    // negative or too large.
    const char* pattern = negative ? kNegativeCurrency[unsigned(locale.negCurrencyFormat) % 16]
                                   : kPositiveCurrency[unsigned(locale.currencyFormat) % 4];
    std::string out;
    // '$' becomes the symbol and '1' the digits: with the default locale -1234.5 gives digits
    // '1,234.50', and pattern 2 puts the symbol before '-1,234.50'.
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            out += locale.currencySymbol;
        else if (*p == '1')
            out += digits;
        else
            out += *p;
    }
    return out;
}

// ---- texts set into fields -------------------------------------------------

std::string_view trimBlanks(std::string_view s)
{
    // Only the space character is trimmed; tabs and line breaks stay, and the integer reader then
    // rejects the text.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// At most `count` UTF-8 code points; continuation bytes stay with their lead byte.
std::string firstCodePoints(std::string_view text, int count)
{
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point; the cut falls at the lead byte of code
        // point count + 1. With count 2, 'aéb' keeps 'aé', three bytes.
        bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && ++seen > count)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::optional<std::int64_t> readInteger(std::string_view text, std::int64_t low, std::int64_t high)
{
    // Accepts an optional sign and decimal digits only; '', '+', '1.0' and '1e3' give nullopt.
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing against high + 1 lets the magnitude of low through (32768 for Smallint) and
        // stops early, so value * 10 cannot overflow for the 16- and 32-bit ranges used here.
        if (value > high + 1)
            return std::nullopt;  // past every range we accept
    }
    if (negative)
        value = -value;
    // This rejects +32768 while keeping -32768.
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<bool> readBoolean(std::string_view text)
{
    // Lowering makes 'TRUE' and ' False ' match; an integer text in the 32-bit range also counts,
    // non-zero as true, so '-1' is true, '0' false, and 'yes' gives nullopt.
    std::string lower;
    for (char c : trimBlanks(text))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    if (auto n = readInteger(lower, INT32_MIN, INT32_MAX))
        return *n != 0;
    return std::nullopt;
}

std::optional<Value> convertText(const FieldDef& field, std::string_view text, const Locale& locale)
{
    switch (field.kind) {
    // Text-like kinds are handled before the empty check, so an empty text stays an empty string
    // rather than Null; a String field without a size keeps 255 code points.
    case FieldKind::String: return Value(firstCodePoints(text, field.size > 0 ? field.size : 255));
    case FieldKind::Memo:
    case FieldKind::Blob:
    case FieldKind::Guid: return Value(std::string(text));
    default: break;
    }
    // For every other kind an empty text sets the field to Null.
    if (text.empty())
        return Value(Null{});
    switch (field.kind) {
    case FieldKind::Boolean:
        if (auto b = readBoolean(text))
            return Value(*b);
        return std::nullopt;
    case FieldKind::Smallint:
        if (auto n = readInteger(text, INT16_MIN, INT16_MAX))
            return Value(*n);
        return std::nullopt;
    case FieldKind::Integer:
        if (auto n = readInteger(text, INT32_MIN, INT32_MAX))
            return Value(*n);
        return std::nullopt;
    case FieldKind::Float:
    // ConvertError for a non-number and OverflowError beyond the double range both derive from
    // StoreError; a currency text is read as a plain number, with no symbol or grouping.
    case FieldKind::Currency: try { return Value(readNumberTextDouble(text, locale.decimalSeparator));
        } catch (const StoreError&) {
            return std::nullopt;  // not a number, or beyond the double range
        }
    case FieldKind::DateTime:
        if (auto dt = readDateTimeText(text))
            return Value(*dt);
        return std::nullopt;
    case FieldKind::Time:
        if (auto dt = readTimeText(text))
            return Value(*dt);
        return std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<FieldDef> fieldFromDeclaredType(std::string name, std::string_view declaredType)
{
    std::string base;
    int size = 0;
    splitDeclaredType(declaredType, base, size);
    // The row whose name equals the normalized base is used; a base matching no row, empty
    // included, gives nullopt, so the column is left out.
    for (const TypeRow& row : kTypeTable) {
        if (base != row.name)
            continue;
        FieldDef def{std::move(name), row.kind, row.size};
        // A declared size applies to String rows only: 'TEXT(50)' gets 50, 'TEXT' keeps 255, and
        // 'DECIMAL(10,2)' ignores its size.
        if (row.kind == FieldKind::String && size > 0)
            def.size = size;
        return def;
    }
    return std::nullopt;
}

const char* kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Boolean: return "Boolean";
    case FieldKind::Smallint: return "Smallint";
    case FieldKind::Integer: return "Integer";
    case FieldKind::Currency: return "Currency";
    case FieldKind::Float: return "Float";
    case FieldKind::DateTime: return "DateTime";
    case FieldKind::Time: return "Time";
    case FieldKind::String: return "String";
    case FieldKind::Memo: return "Memo";
    case FieldKind::Blob: return "Blob";
    case FieldKind::Guid: return "Guid";
    }
    // Reached only for a value outside the listed enumerators.
    return "Unknown";
}

std::string displayText(const FieldDef& field, const Value& value, const Locale& locale)
{
    // The marker is the kind name, upper case when a value is present: Null shows '(Memo)', a
    // value '(MEMO)'.
    if (field.kind == FieldKind::Memo || field.kind == FieldKind::Blob) {
        std::string marker = kindName(field.kind);
        if (!isNull(value))
            for (char& c : marker)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return "(" + marker + ")";
    }
    if (isNull(value))
        return "";
    auto number = numberOf(value);
    auto moment = dateTimeOf(value);
    switch (field.kind) {
    case FieldKind::Boolean:
        // Only whole numbers count: 0 shows False, -1 or 2 True, while 0.5 falls through to
        // plainText.
        if (number && *number == std::trunc(*number))
            return *number != 0 ? "True" : "False";
        break;
    case FieldKind::Smallint:
    case FieldKind::Integer:
        // A fraction in an integer field is shown as it is, never rounded.
        if (auto* i = std::get_if<std::int64_t>(&value))
            return std::to_string(*i);
        // Whole values below 9.2e18 fit long long and show without a fraction, 3.0 as '3'; 3.5
        // falls through to plainText, which prints it in general form.
        if (number && *number == std::trunc(*number) && std::fabs(*number) < 9.2e18L)
            return std::to_string(static_cast<long long>(*number));
        break;
    case FieldKind::Float:
        if (auto* d = std::get_if<double>(&value))
            return formatGeneral(*d, locale.decimalSeparator);
        if (number)
            return formatGeneral(*number, locale.decimalSeparator);
        break;
    case FieldKind::Currency:
        if (number)
            return currencyText(*number, locale);
        break;
    case FieldKind::DateTime:
        // A date without time shows the short date alone; with a time the long time follows one
        // blank, e.g. '2008-7-1 15:04:05' with the default patterns.
        if (moment) {
            std::string text = formatDateTime(*moment, locale.shortDateFormat);
            if (moment->hasTime())
                text += " " + formatDateTime(*moment, locale.longTimeFormat);
            return text;
        }
        break;
    case FieldKind::Time:
        if (moment)
            return formatDateTime(*moment, locale.longTimeFormat);
        break;
    default: break;
    }
    return plainText(value, locale);
}

Value valueFromText(const FieldDef& field, std::string_view text, const Locale& locale)
{
    // Every nullopt from convertText becomes the same DatabaseError naming the field.
    if (auto value = convertText(field, text, locale))
        return *value;
    throw DatabaseError("Invalid value for field '" + field.name + "'");
}

}  // namespace store
