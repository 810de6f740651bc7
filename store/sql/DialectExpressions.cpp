// Expressions of the Access-style dialect, read by the precedence of the Access engine
// (from the loosest: Imp, Eqv, Xor, Or, And, Not, comparisons, &, +/-, Mod, \, * and /,
// unary minus, ^) and written for the engine with parentheses wherever its own precedence
// would read them otherwise. Every operand is written once, and a chain of operators costs
// only what each step adds, so the engine text grows linearly with the statement.
#include <algorithm>
#include <utility>

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/AccessText.h"
#include "store/values/AccessValues.h"
#include "store/values/Errors.h"

namespace store::dialect {
namespace {

// The left operand of a chain of operators, wrapped again at each step. The openers are
// kept reversed, so that each wrapping costs only its own length.
class LeftChain {
public:
    explicit LeftChain(Expr first) : e_(std::move(first)) {}

    const Expr& operator*() const { return e_; }
    const Expr* operator->() const { return &e_; }

    void wrap(std::string_view opener, std::string_view closer)
    {
        reversedOpeners_.append(opener.rbegin(), opener.rend());
        e_.sql.append(closer);
    }
    void append(std::string_view text) { e_.sql.append(text); }
    void call(std::string_view function, std::string_view rest)
    {
        wrap(std::string(function) + "(", ", " + std::string(rest) + ")");
        e_.precedence = kPrimary;
    }
    void parenthesizeBelow(int precedence)
    {
        if (e_.precedence >= precedence)
            return;
        wrap("(", ")");
        e_.precedence = kPrimary;
    }
    // A comparison as the dialect's value, -1 or 0.
    void value()
    {
        if (!e_.truth)
            return;
        wrap("-(", ")");
        e_.truth = false, e_.precedence = kUnary, e_.type = Type::Boolean;
    }
    void number()
    {
        value();
        if (isNumeric(e_.type) || e_.type == Type::Null)
            return;
        wrap(std::string(isMoment(e_.type) ? fn::kSerial : fn::kNumber) + "(", ")");
        e_.precedence = kPrimary, e_.type = Type::Float;
    }
    void collate()
    {
        value();
        parenthesizeBelow(kPrimary);
        append(std::string(" COLLATE ") + fn::kTextOrder);
        e_.precedence = kUnary;
    }
    // Brought to a date for a comparison with one.
    void moment()
    {
        if (reversedOpeners_.empty() && e_.isLiteral) {
            e_ = asMoment(e_);
            return;
        }
        if (isMoment(e_.type) || e_.type == Type::Null || e_.type == Type::Unknown)
            return;
        value();
        wrap(std::string(fn::kToDate) + "(", ")");
        e_.precedence = kPrimary, e_.type = Type::DateTime;
    }
    // The chain is now a new expression of this type; what it was alone no longer holds.
    void becomes(Type type, int precedence, bool truth = false)
    {
        e_.type = type, e_.precedence = precedence, e_.truth = truth;
        e_.isColumn = e_.isLiteral = e_.isInteger = e_.isLeaf = e_.isDateLiteral = false;
        e_.bareName.clear();
        e_.field.reset(), e_.text.reset(), e_.number.reset();
    }
    void absorb(const Expr& right)
    {
        e_.hasAggregate = e_.hasAggregate || right.hasAggregate;
        e_.freeColumns.insert(e_.freeColumns.end(), right.freeColumns.begin(), right.freeColumns.end());
    }
    Expr take()
    {
        if (!reversedOpeners_.empty()) {
            std::string sql(reversedOpeners_.rbegin(), reversedOpeners_.rend());
            sql += e_.sql;
            e_.sql = std::move(sql);
            reversedOpeners_.clear();
        }
        Parser::checkLength(e_.sql);
        return std::move(e_);
    }

private:
    Expr e_;
    std::string reversedOpeners_;
};

bool isComparisonSymbol(const SqlToken& token)
{
    static constexpr std::string_view kSymbols[] = {"=", "<>", "<", ">", "<=", ">="};
    return token.kind == SqlTokenKind::Symbol &&
           std::find(std::begin(kSymbols), std::end(kSymbols), token.text) != std::end(kSymbols);
}

bool numericLike(const Expr& e) { return isNumeric(e.type) || e.truth || e.type == Type::Null; }

// An operand of And/Or that is a number (not a Yes/No): the dialect's And/Or work bit by bit on it.
bool bitwiseOperand(const Expr& e)
{
    return !e.truth && (e.type == Type::Integer || e.type == Type::Currency || e.type == Type::Float);
}

std::string numberOperand(const Expr& e, int precedence)
{
    const std::string sql = numberSql(e);
    const int own = sql == e.sql ? e.precedence : e.truth ? kUnary : kPrimary;
    return operand(sql, own, precedence);
}

std::string valueOperand(const Expr& e, int precedence) { return operand(valueSql(e), valuePrecedence(e), precedence); }

Expr truthOf(std::string sql, int precedence, std::initializer_list<const Expr*> parts)
{
    Expr e = combine(std::move(sql), precedence, Type::Boolean, parts);
    e.truth = true;
    return e;
}

// Logical operators of Yes/No operands: the engine's own, on truth values.
void logical(LeftChain& left, std::string_view op, const Expr& right, int precedence)
{
    left.parenthesizeBelow(precedence);
    left.append(" " + std::string(op) + " " + operand(right, precedence + 1));
    left.becomes(Type::Boolean, precedence, true);
    left.absorb(right);
}

void addInto(LeftChain& left, const Expr& right)
{
    const bool leftMoment = isMoment(left->type), rightMoment = isMoment(right.type);
    if (leftMoment) {
        left.call(fn::kDatePlus, rightMoment ? std::string(fn::kSerial) + "(" + right.sql + ")" : valueSql(right));
        left.becomes(Type::DateTime, kPrimary);
    } else if (rightMoment) {
        left.value();
        left.wrap(std::string(fn::kDatePlus) + "(" + right.sql + ", ", ")");
        left.becomes(Type::DateTime, kPrimary);
    } else if (isTextual(left->type) && isTextual(right.type)) {  // two texts are joined; Null stays Null
        left.parenthesizeBelow(kConcat);
        left.append(" || " + operand(right, kConcat + 1));
        left.becomes(Type::Text, kConcat);
    } else if (numericLike(*left) && numericLike(right)) {
        const Type type = arithmeticType(*left, right);
        left.value();
        left.parenthesizeBelow(kAdd);
        left.append(" + " + valueOperand(right, kAdd + 1));
        left.becomes(type, kAdd);
    } else {  // a text or a value of unknown kind: decided as the statement runs
        left.value();
        left.call(fn::kAdd, valueSql(right));
        left.becomes(Type::Unknown, kPrimary);
    }
    left.absorb(right);
}

void subtractInto(LeftChain& left, const Expr& right)
{
    const bool leftMoment = isMoment(left->type), rightMoment = isMoment(right.type);
    if (leftMoment && rightMoment) {
        left.call(fn::kDateDifference, right.sql);
        left.becomes(Type::Float, kPrimary);
    } else if (leftMoment) {
        left.call(fn::kDateMinus, valueSql(right));
        left.becomes(Type::DateTime, kPrimary);
    } else {
        const Type type = numericLike(*left) && numericLike(right) ? arithmeticType(*left, right) : Type::Float;
        left.number();
        left.parenthesizeBelow(kAdd);
        left.append(" - " + numberOperand(right, kAdd + 1));
        left.becomes(type, kAdd);
    }
    left.absorb(right);
}

void registeredInto(LeftChain& left, const char* function, const Expr& right, Type type)
{
    left.value();
    left.call(function, valueSql(right));
    left.becomes(type, kPrimary);
    left.absorb(right);
}

void refuseInvalidPattern(const Expr& pattern)
{
    if (!pattern.text)
        return;
    try {
        access::LikePattern check(*pattern.text);
    } catch (const access::ValueError& e) {
        throw StatementError(e.what());
    }
}

// Two literals of a range in the order in which they compare: numbers, dates, texts.
bool literalsReversed(const Expr& low, const Expr& high)
{
    if (low.number && high.number)
        return *low.number > *high.number;
    if (low.isDateLiteral && high.isDateLiteral)
        return low.sql > high.sql;
    if (low.text && high.text)
        return access::compareText(*low.text, *high.text) > 0;
    return false;
}

// A column equal to any of these texts in the dialect's text order, written so that the
// engine can use a plain index on the column: the texts in each of their letter cases.
// nullopt when there would be more than a few dozen.
std::optional<std::string> caseVariantList(const std::vector<const Expr*>& texts)
{
    constexpr std::size_t kMaxVariants = 128;
    std::vector<std::string> all;
    for (const Expr* e : texts) {
        if (!e->text)
            return std::nullopt;
        const auto variants = access::caseVariants(*e->text, kMaxVariants);
        if (!variants)
            return std::nullopt;
        for (const std::string& v : *variants)
            if (std::find(all.begin(), all.end(), v) == all.end())
                all.push_back(v);
        if (all.size() > kMaxVariants)
            return std::nullopt;
    }
    std::string list;
    for (const std::string& v : all)
        list += (list.empty() ? "" : ", ") + quoteText(v);
    return list;
}

bool comparableLiterals(const Expr& low, const Expr& high)
{
    return (low.number && high.number) || (low.isDateLiteral && high.isDateLiteral) || (low.text && high.text);
}

}  // namespace

Expr Parser::parseExpression()
{
    const Nesting nesting(*this);
    Expr e = parseImp();
    checkLength(e.sql);
    return e;
}

// Imp, Eqv and Xor on truth values; Null as the dialect's three-valued logic has it.
Expr Parser::parseImp()
{
    LeftChain left(parseEqv());
    while (acceptWord("IMP")) {
        const Expr right = parseEqv();
        left.wrap("NOT (", ")");
        left.becomes(Type::Boolean, kNot, true);
        logical(left, "OR", right, kOr);
    }
    return covered(left.take());
}

Expr Parser::parseEqv()
{
    LeftChain left(parseXor());
    while (acceptWord("EQV")) {
        const Expr right = parseXor();
        left.wrap("(NOT (", "))");
        left.append(" = (NOT (" + right.sql + "))");
        left.becomes(Type::Boolean, kEquality, true);
        left.absorb(right);
    }
    return covered(left.take());
}

Expr Parser::parseXor()
{
    LeftChain left(parseOr());
    while (acceptWord("XOR")) {
        const Expr right = parseOr();
        left.wrap("(NOT (", "))");
        left.append(" <> (NOT (" + right.sql + "))");
        left.becomes(Type::Boolean, kEquality, true);
        left.absorb(right);
    }
    return covered(left.take());
}

Expr Parser::parseOr()
{
    LeftChain left(parseAnd());
    while (acceptWord("OR")) {
        const Expr right = parseAnd();
        if (bitwiseOperand(*left) || bitwiseOperand(right)) {
            left.value();
            left.parenthesizeBelow(kBitwise);
            left.append(" | " + valueOperand(right, kBitwise + 1));
            left.becomes(Type::Integer, kBitwise);
            left.absorb(right);
        } else {
            logical(left, "OR", right, kOr);
        }
    }
    return covered(left.take());
}

Expr Parser::parseAnd()
{
    LeftChain left(parseNot());
    while (acceptWord("AND")) {
        const Expr right = parseNot();
        if (bitwiseOperand(*left) || bitwiseOperand(right)) {
            left.value();
            left.parenthesizeBelow(kBitwise);
            left.append(" & " + valueOperand(right, kBitwise + 1));
            left.becomes(Type::Integer, kBitwise);
            left.absorb(right);
        } else {
            logical(left, "AND", right, kAnd);
        }
    }
    return covered(left.take());
}

// Not of a truth value is the engine's NOT; of a number it turns every bit, as the dialect's does.
Expr Parser::parseNot()
{
    if (!acceptWord("NOT"))
        return parseComparison();
    const Nesting nesting(*this);
    const Expr e = parseNot();
    if (e.truth || e.type == Type::Boolean || e.type == Type::Null || e.type == Type::Unknown)
        return truthOf("NOT " + operand(e, kNot), kNot, {&e});
    if (e.type == Type::Integer)
        return combine("~" + operand(e, kUnary), kUnary, Type::Integer, {&e});
    return combine(std::string(fn::kNot) + "(" + e.sql + ")", kPrimary, Type::Integer, {&e});
}

// = <> < > <= >=, [Not] Like, [Not] Between ... And, [Not] In (...), Is [Not] Null:
// one level in Access, read from left to right. Texts compare in the dialect's text
// order; a date compares with a date.
Expr Parser::parseComparison()
{
    LeftChain left(parseConcat());
    for (;;) {
        if (isComparisonSymbol(peek())) {
            const std::string op = take().text;
            if ((isWord("ANY") || isWord("SOME") || isWord("ALL")) && isSymbol("(", 1)) {
                Expr e = parseQuantified(left.take(), op);
                left = LeftChain(std::move(e));
                continue;
            }
            Expr right = parseConcat();
            requireMatchingKinds(*left, right);
            if (isMoment(left->type) && !isMoment(right.type))
                right = asMoment(right);
            else if (isMoment(right.type) && !isMoment(left->type))
                left.moment();
            const bool equality = op == "=" || op == "<>";
            const bool text = isTextual(left->type) || isTextual(right.type);
            if (op == "=" && text) {  // a column equal to a text: by the index on the column
                const Expr* column = left->isColumn ? &*left : right.isColumn ? &right : nullptr;
                const Expr* literal = left->text ? &*left : right.text ? &right : nullptr;
                if (column && literal && !isCaselessLiteral(*literal))
                    if (const auto list = caseVariantList({literal})) {
                        Expr in = truthOf(column->sql + " IN (" + *list + ")", kEquality, {&*left, &right});
                        left = LeftChain(std::move(in));
                        continue;
                    }
            }
            left.value();
            if (text && !(equality && (isCaselessLiteral(*left) || isCaselessLiteral(right))))
                left.collate();
            left.parenthesizeBelow(kComparison);
            left.append(" " + op + " " + valueOperand(right, equality ? kComparison : kComparison + 1));
            left.becomes(Type::Boolean, equality ? kEquality : kComparison, true);
            left.absorb(right);
            continue;
        }
        const bool negated = isWord("NOT") && (isWord("LIKE", 1) || isWord("BETWEEN", 1) || isWord("IN", 1));
        if (negated)
            take();
        if (acceptWord("LIKE")) {
            Expr e = parseLike(left.take(), negated);
            left = LeftChain(std::move(e));
        } else if (acceptWord("BETWEEN")) {
            Expr e = parseBetween(left.take(), negated);
            left = LeftChain(std::move(e));
        } else if (acceptWord("IN")) {
            Expr e = parseIn(left.take(), negated);
            left = LeftChain(std::move(e));
        } else if (acceptWord("IS")) {
            const bool isNot = acceptWord("NOT");
            expectWord("NULL");
            left.value();
            left.parenthesizeBelow(kComparison);
            left.append(isNot ? " IS NOT NULL" : " IS NULL");
            left.becomes(Type::Boolean, kEquality, true);
        } else {
            return covered(left.take());
        }
    }
}

Expr Parser::parseLike(Expr left, bool negated)
{
    const Expr pattern = parseConcat();
    refuseInvalidPattern(pattern);
    const std::string sql = std::string(fn::kLike) + "(" + textSql(left) + ", " + textSql(pattern) + ")";
    if (negated)
        return truthOf("NOT " + sql, kNot, {&left, &pattern});
    return truthOf(sql, kPrimary, {&left, &pattern});
}

// Bounds in either order, as the dialect swaps reversed bounds: literals are put in order
// here; columns and parameters are ordered by min/max, any other bound as the statement runs.
Expr Parser::parseBetween(Expr left, bool negated)
{
    Expr low = parseConcat();
    expectWord("AND");
    Expr high = parseConcat();
    requireMatchingKinds(left, low);
    requireMatchingKinds(left, high);
    if (isMoment(left.type))
        low = asMoment(low), high = asMoment(high);
    const bool text = isTextual(left.type) || isTextual(low.type) || isTextual(high.type);
    const std::string notWord = negated ? "NOT " : "";
    if (!low.isLeaf || !high.isLeaf) {
        const std::string sql =
            std::string(fn::kBetween) + "(" + valueSql(left) + ", " + valueSql(low) + ", " + valueSql(high) + ")";
        return truthOf(notWord + sql, negated ? kNot : kPrimary, {&left, &low, &high});
    }
    const std::string value =
        operand(text ? collated(left) : valueSql(left), text ? kUnary : valuePrecedence(left), kComparison);
    std::string bounds;
    if (comparableLiterals(low, high)) {
        if (literalsReversed(low, high))
            std::swap(low, high);
        bounds = operand(low, kComparison) + " AND " + operand(high, kComparison);
    } else {
        const std::string first = text ? collated(low) : valueSql(low);
        bounds = "min(" + first + ", " + valueSql(high) + ") AND max(" + first + ", " + valueSql(high) + ")";
    }
    return truthOf(value + (negated ? " NOT BETWEEN " : " BETWEEN ") + bounds, kEquality, {&left, &low, &high});
}

Expr Parser::parseIn(Expr left, bool negated)
{
    expectSymbol("(");
    std::string list;
    bool collate = isTextual(left.type);
    std::vector<Expr> items;
    if (isWord("SELECT")) {
        const Query query = parseQuery();
        list = query.sql;
        collate = collate || (!query.columns.empty() && isTextual(query.columns[0].type));
    } else {
        bool allCaseless = true;
        do {
            Expr item = parseExpression();
            requireMatchingKinds(left, item);
            if (isMoment(left.type))
                item = asMoment(item);
            allCaseless = allCaseless && isCaselessLiteral(item);
            list += (items.empty() ? "" : ", ") + valueSql(item);
            items.push_back(std::move(item));
        } while (acceptSymbol(","));
        if (collate && !allCaseless && left.isColumn) {  // texts in each of their letter cases, by the index
            std::vector<const Expr*> texts;
            for (const Expr& item : items)
                texts.push_back(&item);
            if (const auto variants = caseVariantList(texts))
                list = *variants, collate = false;
        }
        collate = collate && !allCaseless;
    }
    expectSymbol(")");
    const std::string value = collate ? collated(left) : valueSql(left);
    Expr e = truthOf(operand(value, collate ? kUnary : valuePrecedence(left), kComparison) +
                         (negated ? " NOT IN (" : " IN (") + list + ")",
                     kEquality, {&left});
    for (const Expr& item : items)
        e.freeColumns.insert(e.freeColumns.end(), item.freeColumns.begin(), item.freeColumns.end());
    return e;
}

// &: texts joined, Null as the empty text, numbers and dates in their texts.
Expr Parser::parseConcat()
{
    Expr first = parseAdd();
    if (!isSymbol("&"))
        return first;
    Expr e = combine(concatOperand(first), kConcat, Type::Text, {&first});
    while (acceptSymbol("&")) {
        const Expr next = parseAdd();
        e.sql += " || " + concatOperand(next);
        e.freeColumns.insert(e.freeColumns.end(), next.freeColumns.begin(), next.freeColumns.end());
        e.hasAggregate = e.hasAggregate || next.hasAggregate;
    }
    checkLength(e.sql);
    return covered(std::move(e));
}

Expr Parser::parseAdd()
{
    LeftChain left(parseMod());
    while (isSymbol("+") || isSymbol("-")) {
        const bool plus = take().text == "+";
        const Expr right = parseMod();
        requireMatchingKinds(*left, right, true);
        plus ? addInto(left, right) : subtractInto(left, right);
    }
    return covered(left.take());
}

// \ and Mod round their operands to whole numbers first, as the dialect does.
Expr Parser::parseMod()
{
    LeftChain left(parseIntegerDivision());
    while (acceptWord("MOD")) {
        const Expr right = parseIntegerDivision();
        requireMatchingKinds(*left, right, true);
        registeredInto(left, fn::kMod, right, Type::Integer);
    }
    return covered(left.take());
}

Expr Parser::parseIntegerDivision()
{
    LeftChain left(parseMul());
    while (acceptSymbol("\\")) {
        const Expr right = parseMul();
        requireMatchingKinds(*left, right, true);
        registeredInto(left, fn::kIntegerDivide, right, Type::Integer);
    }
    return covered(left.take());
}

// / always divides as floating point, and refuses a division by zero as the dialect does.
Expr Parser::parseMul()
{
    LeftChain left(parseUnary());
    for (;;) {
        if (acceptSymbol("*")) {
            const Expr right = parseUnary();
            requireMatchingKinds(*left, right, true);
            const Type type = numericLike(*left) && numericLike(right) ? arithmeticType(*left, right) : Type::Float;
            left.number();
            left.parenthesizeBelow(kMul);
            left.append(" * " + numberOperand(right, kMul + 1));
            left.becomes(type, kMul);
            left.absorb(right);
        } else if (acceptSymbol("/")) {
            const Expr right = parseUnary();
            requireMatchingKinds(*left, right, true);
            registeredInto(left, fn::kDivide, right, Type::Float);
        } else {
            return covered(left.take());
        }
    }
}

Expr Parser::parseUnary()
{
    if (acceptSymbol("+")) {
        const Nesting nesting(*this);
        return parseUnary();
    }
    if (!acceptSymbol("-"))
        return parsePower();
    const Nesting nesting(*this);
    const Expr e = parseUnary();
    const std::string inner = numberOperand(e, kUnary);
    // "- -1", never "--1", which the engine would read as the start of a comment.
    Expr negated = combine((inner[0] == '-' || inner[0] == '+' ? "- " : "-") + inner, kUnary,
                           numericLike(e) ? arithmeticType(e, e) : Type::Float, {&e});
    if (e.number && e.isLiteral)
        negated.number = -*e.number, negated.isLiteral = negated.isLeaf = true;
    return negated;
}

// ^ binds tighter than a minus sign before it (-2^2 is -4) and reads from left to right.
Expr Parser::parsePower()
{
    LeftChain left(parsePrimary());
    while (acceptSymbol("^")) {
        const Nesting nesting(*this);
        Expr right;
        if (acceptSymbol("-")) {
            const Expr e = parsePrimary();
            right = combine("-" + numberOperand(e, kUnary), kUnary, Type::Float, {&e});
        } else {
            right = parsePrimary();
        }
        registeredInto(left, fn::kPower, right, Type::Float);
    }
    return covered(left.take());
}

}  // namespace store::dialect
