// Types of the dialect's expressions and the engine texts that bring a value to the form an
// operator or function needs: comparisons as -1/0 values, dates as serial numbers or texts,
// texts in the dialect's text order.
#include <algorithm>

#include "store/sql/DialectParser.h"
#include "store/values/AccessText.h"
#include "store/values/AccessValues.h"
#include "store/values/DateText.h"

namespace store::dialect {

// Builds a bare expression from its engine text, binding strength and type. Every other flag and
// the free-column list keep their defaults, so callers that build on subexpressions use combine
// instead.
Expr make(std::string sql, int precedence, Type type)
{
    Expr e;
    e.sql = std::move(sql);
    e.precedence = precedence;
    e.type = type;
    return e;
}

// Works like make but carries over what the parts hold. The result has an aggregate when any part
// has one, and its free columns are the parts' free columns appended in the order the parts are
// given, duplicates kept.
Expr combine(std::string sql, int precedence, Type type, std::initializer_list<const Expr*> parts)
{
    Expr e = make(std::move(sql), precedence, type);
    for (const Expr* part : parts) {
        e.hasAggregate = e.hasAggregate || part->hasAggregate;
        e.freeColumns.insert(e.freeColumns.end(), part->freeColumns.begin(), part->freeColumns.end());
    }
    return e;
}

// Parenthesizes only when the text binds less tightly than its slot needs; equal precedence stays
// bare. E.g. an operand of precedence 5 in a slot needing 5 is written as is, while one of 4
// becomes "(...)".
std::string operand(const std::string& sql, int exprPrecedence, int precedence)
{
    return exprPrecedence >= precedence ? sql : "(" + sql + ")";
}

std::string operand(const Expr& e, int precedence) { return operand(e.sql, e.precedence, precedence); }

// A truth expression gives the engine's 1 or 0, and negating it gives the dialect's -1/0 value.
// valuePrecedence and valueType report that negation as unary and Boolean so callers stay
// consistent with this text.
std::string valueSql(const Expr& e) { return e.truth ? "-(" + e.sql + ")" : e.sql; }

int valuePrecedence(const Expr& e) { return e.truth ? kUnary : e.precedence; }

Type valueType(const Expr& e) { return e.truth ? Type::Boolean : e.type; }

bool isNumeric(Type t) { return t == Type::Boolean || t == Type::Integer || t == Type::Currency || t == Type::Float; }
bool isTextual(Type t) { return t == Type::Text || t == Type::Memo; }
bool isMoment(Type t) { return t == Type::DateTime || t == Type::Time; }

// Truth values, numbers and Null go as they are. Moments go through the serial-number function,
// and anything else, texts included, goes through the engine's number function.
std::string numberSql(const Expr& e)
{
    if (e.truth)
        return valueSql(e);
    if (isNumeric(e.type) || e.type == Type::Null)
        return e.sql;
    if (isMoment(e.type))
        return std::string(fn::kSerial) + "(" + e.sql + ")";
    return std::string(fn::kNumber) + "(" + e.sql + ")";
}

std::string textSql(const Expr& e)
{
    if (isMoment(e.type))
        return std::string(fn::kDateText) + "(" + e.sql + ")";
    return valueSql(e);
}

// Writes one part of a concatenation, where Null reads as an empty text. A text literal stays as
// written and a number literal is turned into dialect text now and quoted. Other values are
// wrapped in ifnull(..., '') so one Null part cannot make the whole result Null.
std::string concatOperand(const Expr& e)
{
    if (e.text)
        return e.sql;
    if (e.number)
        return quoteText(access::numberText(*e.number));
    if (e.type == Type::Null)
        return "''";
    if (isTextual(e.type))
        return "ifnull(" + e.sql + ", '')";
    if (isMoment(e.type))
        return "ifnull(" + std::string(fn::kDateText) + "(" + e.sql + "), '')";
    // When e.single is set, an extra 's' argument is passed to the text function.
    return "ifnull(" + std::string(fn::kText) + "(" + valueSql(e) + (e.single ? ", 's'" : "") + "), '')";
}

std::string collated(const std::string& sql, int precedence)
{
    return operand(sql, precedence, kPrimary) + " COLLATE " + fn::kTextOrder;
}

std::string collated(const Expr& e) { return collated(valueSql(e), valuePrecedence(e)); }

// Ranks each side 0 for Null, Boolean and Integer, 1 for Currency and 2 for anything else, and
// keeps the higher rank. Integer with Currency gives Currency; Text with Integer gives Float.
Type arithmeticType(const Expr& a, const Expr& b)
{
    const auto rank = [](Type t) {
        switch (t) {
        case Type::Null:
        case Type::Boolean:
        case Type::Integer: return 0;
        case Type::Currency: return 1;
        default: return 2;
        }
    };
    const int r = std::max(rank(a.truth ? Type::Boolean : a.type), rank(b.truth ? Type::Boolean : b.type));
    return r == 0 ? Type::Integer : r == 1 ? Type::Currency : Type::Float;
}

// Null yields to the other side and Unknown beats any known type. Numbers widen to the wider of
// the two, two texts give Memo and two moments give DateTime; any other mix gives Text.
Type commonType(Type a, Type b)
{
    if (a == b)
        return a;
    if (a == Type::Null)
        return b;
    if (b == Type::Null)
        return a;
    if (a == Type::Unknown || b == Type::Unknown)
        return Type::Unknown;
    if (isNumeric(a) && isNumeric(b)) {
        if (a == Type::Float || b == Type::Float)
            return Type::Float;
        if (a == Type::Currency || b == Type::Currency)
            return Type::Currency;
        return Type::Integer;
    }
    if (isTextual(a) && isTextual(b))
        return Type::Memo;
    if (isMoment(a) && isMoment(b))
        return Type::DateTime;
    return Type::Text;
}

Type typeOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Boolean: return Type::Boolean;
    case FieldKind::Smallint:
    case FieldKind::Integer: return Type::Integer;
    case FieldKind::Currency: return Type::Currency;
    case FieldKind::Float: return Type::Float;
    case FieldKind::DateTime: return Type::DateTime;
    case FieldKind::Time: return Type::Time;
    case FieldKind::String:
    case FieldKind::Guid: return Type::Text;
    case FieldKind::Memo: return Type::Memo;
    case FieldKind::Blob: return Type::Other;
    }
    return Type::Unknown;
}

// Only the text fallback carries a size (255); every other kind is given size 0.
FieldDef fieldFor(const std::string& name, Type type)
{
    switch (type) {
    case Type::Boolean: return {name, FieldKind::Boolean, 0};
    case Type::Integer: return {name, FieldKind::Integer, 0};
    case Type::Currency: return {name, FieldKind::Currency, 0};
    case Type::Float: return {name, FieldKind::Float, 0};
    case Type::DateTime: return {name, FieldKind::DateTime, 0};
    case Type::Time: return {name, FieldKind::Time, 0};
    case Type::Memo: return {name, FieldKind::Memo, 0};
    case Type::Other: return {name, FieldKind::Blob, 0};
    default: return {name, FieldKind::String, 255};  // texts, Null and values of no known type
    }
}

bool isCaselessLiteral(const Expr& e) { return e.text && access::isCaseless(*e.text); }

// Moments, Null and Unknown pass through untouched. A text literal that reads as a date, or a
// number literal, is folded into a quoted date literal at translation time. Any other non-text
// value is converted by the engine's date function.
Expr asMoment(const Expr& e)
{
    if (isMoment(e.type) || e.type == Type::Null || e.type == Type::Unknown)
        return e;
    std::optional<DateTime> moment;
    if (e.text)
        moment = access::readDateText(*e.text);
    else if (e.number)
        moment = access::momentOf(*e.number);
    if (moment) {
        // The flags mark the result as a leaf date literal, so later steps treat it as if the date
        // had been written in the statement.
        Expr literal = make(quoteText(storageText(*moment)), kPrimary, Type::DateTime);
        literal.isLiteral = literal.isLeaf = literal.isDateLiteral = true;
        return literal;
    }
    if (e.text)
        return e;  // compared as a text: it equals no date
    return combine(std::string(fn::kToDate) + "(" + valueSql(e) + ")", kPrimary, Type::DateTime, {&e});
}

}  // namespace store::dialect
