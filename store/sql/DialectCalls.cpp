// The functions of the Access dialect and what each becomes for the engine. Functions the
// engine lacks are registered on the connection under names starting "acc_"
// (DialectFunctions.cpp); every argument is written once. Supporting another function is
// a new row in kCalls.
#include <algorithm>

#include "store/sql/DialectCalls.h"
#include "store/sql/DialectTables.h"
#include "store/values/Errors.h"

namespace store::dialect {
namespace {

using Args = std::vector<Expr>;

// A value of the Single type: its text has 7 significant digits.
Expr singleValue(Expr e)
{
    // Only marks the value; hint later reports it to Format and CStr as 's'.
    e.single = true;
    return e;
}

// `function(sql...)` of type `type`, carrying the free columns of `args`.
Expr call(std::string_view function, const std::vector<std::string>& sqls, Type type, const Args& args)
{
    // The call is a primary expression. It inherits whether any argument holds a total, and it
    // takes all the arguments' free columns, in order.
    Expr e = make(std::string(function) + "(" + joined(sqls, ", ") + ")", kPrimary, type);
    for (const Expr& a : args) {
        e.hasAggregate = e.hasAggregate || a.hasAggregate;
        e.freeColumns.insert(e.freeColumns.end(), a.freeColumns.begin(), a.freeColumns.end());
    }
    return e;
}

// v writes an argument as a value and t as a text. optional gives the literal fallback when
// argument i was not written, so DateDiff with three arguments gets "1" for its fourth and its
// fifth.
std::string v(const Expr& e) { return valueSql(e); }
std::string t(const Expr& e) { return textSql(e); }
std::string optional(const Args& a, std::size_t i, const char* fallback) { return i < a.size() ? v(a[i]) : fallback; }

// Int, Fix, Abs and Round keep a number's type; a Yes/No becomes an integer, a text a float.
Type numberKept(const Expr& e, bool keepMoments)
{
    // A Yes/No becomes Integer, and numbers and Null keep their type. Dates and times keep theirs
    // only when keepMoments is set, as Int and Fix set it; anything else becomes Float. So Int of
    // a DateTime stays DateTime, while Abs of it becomes Float.
    const Type type = valueType(e);
    if (type == Type::Boolean)
        return Type::Integer;
    if (isNumeric(type) || type == Type::Null)
        return type;
    if (keepMoments && isMoment(type))
        return type;
    return Type::Float;
}

// What Format and CStr need to know of a value that the engine cannot tell apart.
std::string hint(const Expr& e)
{
    // The checks run in order, so a Yes/No gives 'b' even when also marked single. A date or time
    // gives 'd', a Single gives 's', and anything else gives ''.
    if (valueType(e) == Type::Boolean)
        return "'b'";
    if (isMoment(e.type))
        return "'d'";
    if (e.single)
        return "'s'";
    return "''";
}

Expr datePart(const char* interval, const Args& a)
{
    // Year through Weekday share kDatePart, with an interval literal, the value, Weekday's first
    // day or "1", and "1"; Weekday(d, 2) becomes kDatePart('w', d, 2, 1).
    return call(fn::kDatePart, {interval, v(a[0]), a.size() > 1 ? v(a[1]) : "1", "1"}, Type::Integer, a);
}

// A total: its argument's columns are inside it, so none stays free.
Expr total(std::string_view function, const std::string& argument, Type type, const Args& a)
{
    // The total consumes its argument's columns, so free columns are cleared and hasAggregate is
    // set, whatever the argument held.
    Expr e = call(function, {argument}, type, a);
    e.freeColumns.clear();
    e.hasAggregate = true;
    return e;
}

Type sumType(const Expr& e)
{
    // A sum of Yes/No values is an Integer, Integer and Currency keep their type, and everything
    // else sums as Float.
    const Type type = valueType(e);
    if (type == Type::Boolean)
        return Type::Integer;
    if (type == Type::Integer || type == Type::Currency)
        return type;
    return Type::Float;
}

Expr minOrMax(const char* function, const Args& a)
{
    const Expr& x = a[0];
    // Texts are compared through collated, so Min and Max follow the dialect's text order; the
    // result keeps the argument's type.
    return total(function, isTextual(x.type) ? collated(x) : v(x), valueType(x), a);
}

Expr conditional(const std::string& sql, Type type, const Args& a)
{
    // The empty-named call only gathers the arguments' free columns and aggregate flag; its sql is
    // then replaced by the whole expression.
    Expr e = call("", {}, type, a);
    e.sql = sql;
    return e;
}

Expr iif(const Args& a)
{
    // The condition is written with its own sql and the branches as values; the type is the common
    // type of the two branches.
    return conditional("CASE WHEN " + a[0].sql + " THEN " + v(a[1]) + " ELSE " + v(a[2]) + " END",
                       commonType(valueType(a[1]), valueType(a[2])), a);
}

Expr nz(const Args& a)
{
    // With one argument, a Null becomes an empty text and a Null-typed argument makes the result
    // Text. With two arguments, the second is the fallback.
    if (a.size() == 1)
        return call("ifnull", {v(a[0]), "''"}, valueType(a[0]) == Type::Null ? Type::Text : valueType(a[0]), a);
    return call("ifnull", {v(a[0]), v(a[1])}, commonType(valueType(a[0]), valueType(a[1])), a);
}

Expr switchCall(const Args& a)
{
    // Conditions and values come in pairs, so an odd count is refused. With no ELSE, a call where
    // no condition holds gives NULL. The type starts at Null and folds in each value's type.
    if (a.size() % 2 != 0)
        throw StatementError("The function Switch takes pairs of a condition and a value");
    std::string sql = "CASE";
    Type type = Type::Null;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        sql += " WHEN " + a[i].sql + " THEN " + v(a[i + 1]);
        type = commonType(type, valueType(a[i + 1]));
    }
    return conditional(sql + " END", type, a);
}

Expr choose(const Args& a)
{
    // The index goes through kChooseIndex and picks value 1, 2, ... by its WHEN; an index with no
    // matching WHEN gives NULL.
    std::string sql = "CASE " + std::string(fn::kChooseIndex) + "(" + v(a[0]) + ")";
    Type type = Type::Null;
    for (std::size_t i = 1; i < a.size(); ++i) {
        sql += " WHEN " + std::to_string(i) + " THEN " + v(a[i]);
        type = commonType(type, valueType(a[i]));
    }
    return conditional(sql + " END", type, a);
}

Expr isNull(const Args& a)
{
    // The result is a truth value at equality precedence.
    Expr e = conditional(operand(v(a[0]), valuePrecedence(a[0]), kComparison) + " IS NULL", Type::Boolean, a);
    e.precedence = kEquality;
    e.truth = true;
    return e;
}

// Trim and its kin keep the engine's own trim of blanks, on the argument's text.
Expr trimmed(const char* function, const Args& a)
{
    const Expr& x = a[0];
    // Only blanks are trimmed, passed as ' '; a non-text argument is first turned into text
    // through kText.
    const std::string text = isTextual(x.type) ? x.sql : std::string(fn::kText) + "(" + t(x) + ")";
    return call(function, {text, "' '"}, Type::Text, a);
}

// InStr([start,] text, sought[, compare]): letter case ignored unless compare is 0.
Expr inStr(const Args& a)
{
    // With two arguments the start is 1 and the comparison is 1, so InStr(a, b) becomes kInStr(1,
    // a, b, 1). Otherwise the first argument is the start.
    if (a.size() == 2)
        return call(fn::kInStr, {"1", t(a[0]), t(a[1]), "1"}, Type::Integer, a);
    return call(fn::kInStr, {v(a[0]), t(a[1]), t(a[2]), optional(a, 3, "1")}, Type::Integer, a);
}

Expr format(const Args& a)
{
    // The pattern defaults to '' and the two further options to 1; the hint on the first argument
    // always comes last.
    const std::string pattern = a.size() > 1 ? t(a[1]) : "''";
    return call(fn::kFormat, {v(a[0]), pattern, optional(a, 2, "1"), optional(a, 3, "1"), hint(a[0])}, Type::Text, a);
}

// Each row gives the name, the least and most arguments, and the builder. The rows of totals carry
// true after the builder, and Count a second true as well. findCall takes the first row whose name
// and argument count both match.
const CallRow kCalls[] = {
    // totals
    {"Sum", 1, 1, [](const Args& a) { return total("sum", numberSql(a[0]), sumType(a[0]), a); }, true},
    {"Avg", 1, 1,
     [](const Args& a) {
         // An average of Currency stays Currency; every other average is Float.
         return total("avg", numberSql(a[0]), valueType(a[0]) == Type::Currency ? Type::Currency : Type::Float, a);
     },
     true},
    {"Count", 1, 1, [](const Args& a) { return total("count", v(a[0]), Type::Integer, a); }, true, true},
    {"Min", 1, 1, [](const Args& a) { return minOrMax("min", a); }, true},
    {"Max", 1, 1, [](const Args& a) { return minOrMax("max", a); }, true},
    {"StDev", 1, 1, [](const Args& a) { return total(fn::kStDev, numberSql(a[0]), Type::Float, a); }, true},
    {"StDevP", 1, 1, [](const Args& a) { return total(fn::kStDevP, numberSql(a[0]), Type::Float, a); }, true},
    {"Var", 1, 1, [](const Args& a) { return total(fn::kVar, numberSql(a[0]), Type::Float, a); }, true},
    {"VarP", 1, 1, [](const Args& a) { return total(fn::kVarP, numberSql(a[0]), Type::Float, a); }, true},
    {"First", 1, 1, [](const Args& a) { return total(fn::kFirst, v(a[0]), valueType(a[0]), a); }, true},
    {"Last", 1, 1, [](const Args& a) { return total(fn::kLast, v(a[0]), valueType(a[0]), a); }, true},
    // choices
    {"IIf", 3, 3, iif},
    {"Nz", 1, 2, nz},
    {"Switch", 2, 40, switchCall},
    {"Choose", 2, 40, choose},
    {"IsNull", 1, 1, isNull},
    {"IsNumeric", 1, 1, [](const Args& a) { return call(fn::kIsNumeric, {v(a[0])}, Type::Boolean, a); }},
    {"IsDate", 1, 1, [](const Args& a) { return call(fn::kIsDate, {v(a[0])}, Type::Boolean, a); }},
    // dates and times
    {"Now", 0, 0,
     [](const Args& a) {
         // Now reads the local clock, as Date and Time do below.
         return call("datetime", {"'now'", "'localtime'"}, Type::DateTime, a);
     }},
    {"Date", 0, 0,
     [](const Args&) { return make("(date('now', 'localtime') || ' 00:00:00')", kPrimary, Type::DateTime); }},
    {"Time", 0, 0,
     [](const Args&) { return make("('1899-12-30 ' || time('now', 'localtime'))", kPrimary, Type::Time); }},
    {"Year", 1, 1, [](const Args& a) { return datePart("'yyyy'", a); }},
    {"Month", 1, 1, [](const Args& a) { return datePart("'m'", a); }},
    {"Day", 1, 1, [](const Args& a) { return datePart("'d'", a); }},
    {"Hour", 1, 1, [](const Args& a) { return datePart("'h'", a); }},
    {"Minute", 1, 1, [](const Args& a) { return datePart("'n'", a); }},
    {"Second", 1, 1, [](const Args& a) { return datePart("'s'", a); }},
    {"Weekday", 1, 2, [](const Args& a) { return datePart("'w'", a); }},
    {"DateAdd", 3, 3,
     [](const Args& a) {
         return call(fn::kDateAdd, {v(a[0]), v(a[1]), v(a[2])}, Type::DateTime, a);
     }},
    {"DateDiff", 3, 5,
     [](const Args& a) {
         // The two optional arguments default to 1 when left out.
         return call(fn::kDateDiff, {v(a[0]), v(a[1]), v(a[2]), optional(a, 3, "1"), optional(a, 4, "1")},
                     Type::Integer, a);
     }},
    {"DatePart", 2, 4,
     [](const Args& a) {
         // As with DateDiff, the two optional arguments default to 1.
         return call(fn::kDatePart, {v(a[0]), v(a[1]), optional(a, 2, "1"), optional(a, 3, "1")}, Type::Integer, a);
     }},
    {"DateSerial", 3, 3,
     [](const Args& a) {
         return call(fn::kDateSerial, {v(a[0]), v(a[1]), v(a[2])}, Type::DateTime, a);
     }},
    {"TimeSerial", 3, 3,
     [](const Args& a) {
         return call(fn::kTimeSerial, {v(a[0]), v(a[1]), v(a[2])}, Type::Time, a);
     }},
    {"DateValue", 1, 1, [](const Args& a) { return call(fn::kDateValue, {v(a[0])}, Type::DateTime, a); }},
    {"TimeValue", 1, 1, [](const Args& a) { return call(fn::kTimeValue, {v(a[0])}, Type::Time, a); }},
    {"CDate", 1, 1, [](const Args& a) { return call(fn::kCDate, {v(a[0])}, Type::DateTime, a); }},
    // numbers
    {"Int", 1, 1, [](const Args& a) { return call(fn::kInt, {v(a[0])}, numberKept(a[0], true), a); }},
    {"Fix", 1, 1, [](const Args& a) { return call(fn::kFix, {v(a[0])}, numberKept(a[0], true), a); }},
    {"Round", 1, 2,
     [](const Args& a) {
         std::vector<std::string> sqls{v(a[0])};
         // The number of places is passed only when written. Unlike Int and Fix, Round does not
         // keep dates and times.
         if (a.size() > 1)
             sqls.push_back(v(a[1]));
         return call(fn::kRound, sqls, numberKept(a[0], false), a);
     }},
    {"Abs", 1, 1, [](const Args& a) { return call(fn::kAbs, {v(a[0])}, numberKept(a[0], false), a); }},
    {"Sgn", 1, 1, [](const Args& a) { return call(fn::kSgn, {v(a[0])}, Type::Integer, a); }},
    {"Sqr", 1, 1, [](const Args& a) { return call(fn::kSqr, {v(a[0])}, Type::Float, a); }},
    {"Exp", 1, 1, [](const Args& a) { return call(fn::kExp, {v(a[0])}, Type::Float, a); }},
    {"Log", 1, 1, [](const Args& a) { return call(fn::kLog, {v(a[0])}, Type::Float, a); }},
    {"CInt", 1, 1, [](const Args& a) { return call(fn::kCInt, {v(a[0])}, Type::Integer, a); }},
    {"CLng", 1, 1, [](const Args& a) { return call(fn::kCLng, {v(a[0])}, Type::Integer, a); }},
    {"CByte", 1, 1, [](const Args& a) { return call(fn::kCByte, {v(a[0])}, Type::Integer, a); }},
    {"CSng", 1, 1, [](const Args& a) { return singleValue(call(fn::kCSng, {v(a[0])}, Type::Float, a)); }},
    {"CDbl", 1, 1, [](const Args& a) { return call(fn::kCDbl, {v(a[0])}, Type::Float, a); }},
    {"CCur", 1, 1, [](const Args& a) { return call(fn::kCCur, {v(a[0])}, Type::Currency, a); }},
    {"CBool", 1, 1, [](const Args& a) { return call(fn::kCBool, {v(a[0])}, Type::Boolean, a); }},
    {"Val", 1, 1, [](const Args& a) { return call(fn::kVal, {t(a[0])}, Type::Float, a); }},
    {"Str", 1, 1, [](const Args& a) { return call(fn::kStr, {v(a[0])}, Type::Text, a); }},
    {"CStr", 1, 1,
     [](const Args& a) {
         // CStr gets the hint, as Format does, for values the engine cannot tell apart.
         return call(fn::kCStr, {v(a[0]), hint(a[0])}, Type::Text, a);
     }},
    // texts
    {"Format", 1, 4, format},
    {"Left", 2, 2,
     [](const Args& a) {
         return call(fn::kLeft, {t(a[0]), v(a[1])}, Type::Text, a);
     }},
    {"Right", 2, 2,
     [](const Args& a) {
         return call(fn::kRight, {t(a[0]), v(a[1])}, Type::Text, a);
     }},
    {"Mid", 2, 3,
     [](const Args& a) {
         std::vector<std::string> sqls{t(a[0]), v(a[1])};
         // Mid's length is passed only when written.
         if (a.size() > 2)
             sqls.push_back(v(a[2]));
         return call(fn::kMid, sqls, Type::Text, a);
     }},
    {"Len", 1, 1, [](const Args& a) { return call(fn::kLen, {t(a[0])}, Type::Integer, a); }},
    {"InStr", 2, 4, inStr},
    {"LCase", 1, 1, [](const Args& a) { return call(fn::kLCase, {t(a[0])}, Type::Text, a); }},
    {"UCase", 1, 1, [](const Args& a) { return call(fn::kUCase, {t(a[0])}, Type::Text, a); }},
    {"Trim", 1, 1, [](const Args& a) { return trimmed("trim", a); }},
    {"LTrim", 1, 1, [](const Args& a) { return trimmed("ltrim", a); }},
    {"RTrim", 1, 1, [](const Args& a) { return trimmed("rtrim", a); }},
    {"Space", 1, 1, [](const Args& a) { return call(fn::kSpace, {v(a[0])}, Type::Text, a); }},
    {"String", 2, 2,
     [](const Args& a) {
         // String takes the count as a value and the character as a text.
         return call(fn::kString, {v(a[0]), t(a[1])}, Type::Text, a);
     }},
    {"Asc", 1, 1, [](const Args& a) { return call(fn::kAsc, {t(a[0])}, Type::Integer, a); }},
    {"AscW", 1, 1, [](const Args& a) { return call(fn::kAscW, {t(a[0])}, Type::Integer, a); }},
    {"Chr", 1, 1, [](const Args& a) { return call(fn::kChr, {v(a[0])}, Type::Text, a); }},
    {"ChrW", 1, 1, [](const Args& a) { return call(fn::kChrW, {v(a[0])}, Type::Text, a); }},
};

}  // namespace

const CallRow* findCall(std::string_view name, int argCount)
{
    // kCalls is searched before wordCalls, so its rows win for a shared name. A known name with
    // the wrong number of arguments gives nullptr.
    for (const CallRow& row : kCalls)
        if (sameName(name, row.name) && argCount >= row.minArgs && argCount <= row.maxArgs)
            return &row;
    for (const CallRow& row : wordCalls())
        if (sameName(name, row.name) && argCount >= row.minArgs && argCount <= row.maxArgs)
            return &row;
    return nullptr;
}

// Gives kCalls' rows only, not those of wordCalls.
std::span<const CallRow> callRows() { return kCalls; }

bool isKnownFunction(std::string_view name)
{
    // Matches on the name alone across both tables, unlike findCall, which also checks the
    // argument count.
    const auto named = [&](const CallRow& row) { return sameName(name, row.name); };
    return std::any_of(std::begin(kCalls), std::end(kCalls), named) ||
           std::any_of(wordCalls().begin(), wordCalls().end(), named);
}

}  // namespace store::dialect
