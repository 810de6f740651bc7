/*
 * Turns the texts typed for a statement's parameters into bound Values. parameterBindings pairs
 * each parameter with a text by name, letter case ignored, and throws for any missing ones before
 * a single text is converted. parameterValue then maps the declared type to a field kind through
 * kindOf and hands the text to the reader for that kind, or to untyped when there is no kind. A
 * text that does not convert surfaces as a StatementError carrying typeMismatch's message.
 */
#include "store/values/ParameterValues.h"

#include <cmath>

#include "store/values/AccessValues.h"
#include "store/values/Errors.h"
#include "store/values/FieldKinds.h"

namespace store {
namespace {

// Only ASCII a to z change; other bytes, such as those of Chinese names, pass through unchanged,
// so such names must match exactly.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The field kind of a declared parameter type; nullopt for none (or Value, Binary).
std::optional<FieldKind> kindOf(const std::string& declaredType)
{
    // The IEEE spellings are looked up under DOUBLE and SINGLE, but parameterValue still sees the
    // original declaredType, and its Float case relies on that.
    std::string type = declaredType;
    if (type == "IEEEDOUBLE")
        type = "DOUBLE";
    else if (type == "IEEESINGLE")
        type = "SINGLE";
    if (type.empty() || type == "VALUE" || type == "BINARY")
        return std::nullopt;
    std::optional<FieldDef> field = fieldFromDeclaredType("", type);
    // A type fieldFromDeclaredType does not know and a Blob kind both fall back to the untyped
    // reading.
    if (!field || field->kind == FieldKind::Blob)
        return std::nullopt;
    return field->kind;
}

[[noreturn]] void mismatch(std::string_view text, std::string_view wanted)
{
    throw StatementError(access::typeMismatch(text, wanted).what());
}

double numberOf(std::string_view text)
{
    std::optional<double> value = access::readNumberText(text);
    if (!value)
        mismatch(text, "a number");
    return *value;
}

// The value is rounded before the range check, so "32767.6" rounds to 32768 and overflows a
// Smallint even though the text's own value is below 32768.
Value wholeNumber(std::string_view text, double low, double high)
{
    const double value = access::roundHalfEven(numberOf(text));
    if (value < low || value > high)
        throw StatementError("Overflow: '" + std::string(text) + "' does not fit the parameter's type");
    return static_cast<std::int64_t>(value);
}

Value yesNo(std::string_view text)
{
    // A listed word wins, letter case ignored, so "yes" is true. Otherwise any nonzero number is
    // true: "-1" and "0.5" give true and "0" gives false.
    const std::string word = upper(text);
    if (word == "TRUE" || word == "YES" || word == "ON")
        return true;
    if (word == "FALSE" || word == "NO" || word == "OFF")
        return false;
    std::optional<double> value = access::readNumberText(text);
    if (!value)
        mismatch(text, "True or False");
    return *value != 0;
}

Value moment(std::string_view text)
{
    std::optional<DateTime> value = access::readDateText(text);
    if (!value)
        mismatch(text, "a date");
    return *value;
}

// An untyped value: what the text reads as, most specific first.
Value untyped(std::string_view text)
{
    // A number is tried before a date, so a text that reads both ways binds as a number.
    if (std::optional<double> number = access::readNumberText(text))
        return *number;
    if (std::optional<DateTime> date = access::readDateText(text))
        return *date;
    return std::string(text);
}

}  // namespace

Value parameterValue(const StatementParameter& parameter, std::string_view text)
{
    const std::optional<FieldKind> kind = kindOf(parameter.declaredType);
    if (!kind)
        return untyped(text);
    // String and Memo reach the default branch, where an empty text stays an empty string.
    if (text.empty() && *kind != FieldKind::String && *kind != FieldKind::Memo)
        return Null{};
    switch (*kind) {
    case FieldKind::Boolean: return yesNo(text);
    case FieldKind::Smallint: return wholeNumber(text, -32768, 32767);
    case FieldKind::Integer: return wholeNumber(text, -2147483648.0, 2147483647.0);
    // The value is kept to four decimal places: "1.23456" gives 12345.6, which rounds to 12346 and
    // divides back to 1.2346.
    case FieldKind::Currency: return access::roundHalfEven(numberOf(text) * 10000) / 10000;
    case FieldKind::Float:
        // Singles share the Float kind with doubles, hence the test on the declared name. The
        // value is rounded through float and widened back, so "6.6" binds as 6.599999904632568.
        if (parameter.declaredType == "SINGLE" || parameter.declaredType == "IEEESINGLE" ||
            parameter.declaredType == "REAL")
            return static_cast<double>(static_cast<float>(numberOf(text)));
        return numberOf(text);
    case FieldKind::DateTime:
    case FieldKind::Time: return moment(text);
    default: return std::string(text);
    }
}

std::vector<Value> parameterBindings(const std::vector<StatementParameter>& parameters, const ParameterTexts& texts)
{
    std::vector<const std::string*> given(parameters.size(), nullptr);
    std::size_t missing = 0;
    // Every text is scanned, so when two pairs name the same parameter, the later one is kept.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        for (const auto& [name, text] : texts)
            if (upper(name) == upper(parameters[i].name))
                given[i] = &text;
        missing += given[i] ? 0 : 1;
    }
    // All missing parameters are counted first: three parameters with one given throws "Too few
    // parameters. Expected 2.".
    if (missing)
        throw StatementError("Too few parameters. Expected " + std::to_string(missing) + ".");
    std::vector<Value> values;
    // The first text that does not convert throws, and no partial list is returned.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        values.push_back(parameterValue(parameters[i], *given[i]));
    return values;
}

}  // namespace store
