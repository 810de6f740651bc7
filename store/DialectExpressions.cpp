// Expressions of the Access-style dialect, read by the precedence of the Access
// engine (from the loosest: Or, And, Not, comparisons, &, +/-, Mod, \, * and /,
// unary minus) and written for the engine with parentheses wherever its own
// precedence would read them otherwise.
#include <algorithm>
#include <utility>

#include "store/DialectParser.h"
#include "store/DialectTables.h"
#include "store/Errors.h"

namespace store::dialect {
namespace {

Expr make(std::string sql, int precedence = kPrimary) {
    Expr e;
    e.sql = std::move(sql);
    e.precedence = precedence;
    return e;
}

// `e` written where an operand binding at least as tightly as `precedence` is needed.
std::string operand(const Expr& e, int precedence) {
    return e.precedence >= precedence ? e.sql : "(" + e.sql + ")";
}

// Appends to the left operand's text, so that a long chain of operators is written
// in linear time.
Expr binary(Expr left, std::string_view op, const Expr& right, int precedence) {
    std::string sql = left.precedence >= precedence ? std::move(left.sql) : "(" + left.sql + ")";
    sql.append(" ").append(op).append(" ").append(operand(right, precedence + 1));
    return make(std::move(sql), precedence);
}

// The Access engine rounds the operands of \ and Mod to whole numbers.
std::string wholeNumber(const Expr& e) { return "CAST(round(" + e.sql + ") AS INTEGER)"; }

// Access's & reads Null as an empty text; the engine's || would give Null.
std::string concatOperand(const Expr& e) {
    return e.isLiteral ? operand(e, kConcat) : "ifnull(" + e.sql + ", '')";
}

bool isComparisonSymbol(const SqlToken& token) {
    static constexpr std::string_view kSymbols[] = {"=", "<>", "<", ">", "<=", ">="};
    return token.kind == SqlTokenKind::Symbol &&
           std::find(std::begin(kSymbols), std::end(kSymbols), token.text) != std::end(kSymbols);
}

// Length of the UTF-8 character starting at `text[i]`.
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - i);
}

// An Access LIKE pattern (* any text, ? one character, # one digit, [abc] [a-z]
// [!abc] one character of a set) for the engine: a LIKE pattern with \ as escape
// when it needs no set or digit, else a GLOB pattern to match against lower().
struct EnginePattern {
    bool glob = false;
    bool escaped = false;
    std::string text;
};

EnginePattern enginePattern(std::string_view access) {
    EnginePattern like, glob;
    glob.glob = true;
    bool needsGlob = false;
    for (std::size_t i = 0; i < access.size();) {
        const char c = access[i];
        std::string_view literal;
        if (c == '[') {
            const std::size_t close = access.find(']', i + 1);
            if (close == std::string_view::npos || close == i + 1)
                throw StatementError("The pattern '" + std::string(access) + "' is not valid: a '[' has no ']'");
            const std::string_view set = access.substr(i + 1, close - i - 1);
            i = close + 1;
            const bool single = set[0] != '!' && characterLength(set, 0) == set.size();
            if (single) {
                literal = set;
            } else {
                needsGlob = true;
                glob.text += set[0] == '!' ? "[^" + std::string(set.substr(1)) + "]" : "[" + std::string(set) + "]";
                continue;
            }
        } else if (c == '*' || c == '?') {
            like.text += c == '*' ? '%' : '_';
            glob.text += c;
            ++i;
            continue;
        } else if (c == '#') {
            needsGlob = true;
            glob.text += "[0-9]";
            ++i;
            continue;
        } else {
            literal = access.substr(i, characterLength(access, i));
            i += literal.size();
        }
        if (literal == "%" || literal == "_" || literal == "\\") {
            like.escaped = true;
            like.text += '\\';
        }
        like.text += literal;
        glob.text += literal == "*" || literal == "?" || literal == "[" ? "[" + std::string(literal) + "]"
                                                                        : std::string(literal);
    }
    if (!needsGlob) return like;
    for (char& ch : glob.text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return glob;
}

// A function row's pattern with its arguments put in. An argument that stands
// alone between a call's parentheses and commas is written as it is.
std::string expandPattern(std::string_view pattern, const std::vector<Expr>& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '$' || i + 1 >= pattern.size() || pattern[i + 1] < '1' || pattern[i + 1] > '9') {
            out += pattern[i];
            continue;
        }
        const Expr& arg = args.at(static_cast<std::size_t>(pattern[i + 1] - '1'));
        const std::size_t before = out.find_last_not_of(' ');
        const std::size_t after = pattern.find_first_not_of(' ', i + 2);
        const bool alone = before != std::string::npos && (out[before] == '(' || out[before] == ',') &&
                           after != std::string_view::npos && (pattern[after] == ')' || pattern[after] == ',');
        out += alone ? arg.sql : operand(arg, kPrimary);
        ++i;
    }
    return out;
}

}  // namespace

Expr Parser::parseExpression() {
    const Nesting nesting(*this);
    return parseOr();
}

Expr Parser::parseOr() {
    Expr left = parseAnd();
    for (;;) {
        if (acceptWord("OR")) {
            left = binary(std::move(left), "OR", parseAnd(), kOr);
        } else if (isWord("XOR") || isWord("EQV") || isWord("IMP")) {
            throw StatementError("The operator " + peek().text + " is not supported");
        } else {
            return left;
        }
    }
}

Expr Parser::parseAnd() {
    Expr left = parseNot();
    while (acceptWord("AND")) left = binary(std::move(left), "AND", parseNot(), kAnd);
    return left;
}

Expr Parser::parseNot() {
    if (!acceptWord("NOT")) return parseComparison();
    const Nesting nesting(*this);
    const Expr e = parseNot();
    return make("NOT " + operand(e, kNot), kNot);
}

// = <> < > <= >=, [Not] Like, [Not] Between ... And, [Not] In (...), Is [Not] Null:
// one level in Access, read from left to right.
Expr Parser::parseComparison() {
    Expr left = parseConcat();
    for (;;) {
        if (isComparisonSymbol(peek())) {
            const std::string op = take().text;
            const Expr right = parseConcat();
            if (op == "=" || op == "<>")
                left = make(operand(left, kComparison) + " " + op + " " + operand(right, kComparison), kEquality);
            else
                left = binary(std::move(left), op, right, kComparison);
            continue;
        }
        const bool negated = isWord("NOT") && (isWord("LIKE", 1) || isWord("BETWEEN", 1) || isWord("IN", 1));
        if (negated) take();
        if (acceptWord("LIKE")) {
            left = parseLike(left, negated);
        } else if (acceptWord("BETWEEN")) {
            const Expr low = parseConcat();
            expectWord("AND");
            const Expr high = parseConcat();
            left = make(operand(left, kComparison) + (negated ? " NOT BETWEEN " : " BETWEEN ") +
                            operand(low, kComparison) + " AND " + operand(high, kComparison),
                        kEquality);
        } else if (acceptWord("IN")) {
            left = parseIn(left, negated);
        } else if (acceptWord("IS")) {
            const bool isNot = acceptWord("NOT");
            expectWord("NULL");
            left = make(operand(left, kComparison) + (isNot ? " IS NOT NULL" : " IS NULL"), kEquality);
        } else {
            return left;
        }
    }
}

Expr Parser::parseLike(Expr left, bool negated) {
    const Expr pattern = parseConcat();
    const std::string notWord = negated ? " NOT" : "";
    if (pattern.text) {
        const EnginePattern translated = enginePattern(*pattern.text);
        if (translated.glob)
            return make("lower(" + left.sql + ")" + notWord + " GLOB " + quoteText(translated.text), kEquality);
        return make(operand(left, kComparison) + notWord + " LIKE " + quoteText(translated.text) +
                        (translated.escaped ? " ESCAPE '\\'" : ""),
                    kEquality);
    }
    // A pattern known only when the statement runs: its * and ? are turned into
    // the engine's wildcards there, and its own % _ \ kept as characters.
    static constexpr std::pair<std::string_view, std::string_view> kSteps[] = {
        {"\\", "\\\\"}, {"%", "\\%"}, {"_", "\\_"}, {"*", "%"}, {"?", "_"}};
    std::string sql = pattern.sql;
    for (const auto& [from, to] : kSteps) sql = "replace(" + sql + ", " + quoteText(from) + ", " + quoteText(to) + ")";
    return make(operand(left, kComparison) + notWord + " LIKE " + sql + " ESCAPE '\\'", kEquality);
}

Expr Parser::parseIn(Expr left, bool negated) {
    expectSymbol("(");
    const std::string list = isWord("SELECT") ? parseQuery().sql : expressionList();
    expectSymbol(")");
    return make(operand(left, kComparison) + (negated ? " NOT IN (" : " IN (") + list + ")", kEquality);
}

Expr Parser::parseConcat() {
    Expr left = parseAdd();
    if (!isSymbol("&")) return left;
    std::string sql = concatOperand(left);
    while (acceptSymbol("&")) sql += " || " + concatOperand(parseAdd());
    return make(sql, kConcat);
}

Expr Parser::parseAdd() {
    Expr left = parseMod();
    while (isSymbol("+") || isSymbol("-")) {
        const std::string op = take().text;
        left = binary(std::move(left), op, parseMod(), kAdd);
    }
    return left;
}

Expr Parser::parseMod() {
    Expr left = parseIntegerDivision();
    while (acceptWord("MOD")) left = make("(" + wholeNumber(left) + " % " + wholeNumber(parseIntegerDivision()) + ")");
    return left;
}

Expr Parser::parseIntegerDivision() {
    Expr left = parseMul();
    while (acceptSymbol("\\")) left = make("(" + wholeNumber(left) + " / " + wholeNumber(parseMul()) + ")");
    return left;
}

// Access divides as floating point; the engine would divide integers as integers.
Expr Parser::parseMul() {
    Expr left = parseUnary();
    for (;;) {
        if (acceptSymbol("*"))
            left = binary(std::move(left), "*", parseUnary(), kMul);
        else if (acceptSymbol("/"))
            left = make("CAST(" + left.sql + " AS REAL) / " + operand(parseUnary(), kMul + 1), kMul);
        else
            return left;
    }
}

Expr Parser::parseUnary() {
    if (acceptSymbol("+")) {
        const Nesting nesting(*this);
        return parseUnary();
    }
    if (!acceptSymbol("-")) return parsePower();
    const Nesting nesting(*this);
    const std::string inner = operand(parseUnary(), kUnary);
    // "- -1", never "--1", which the engine would read as the start of a comment.
    return make((inner[0] == '-' || inner[0] == '+' ? "- " : "-") + inner, kUnary);
}

Expr Parser::parsePower() {
    Expr e = parsePrimary();
    if (isSymbol("^")) throw StatementError("The operator ^ is not supported");
    return e;
}

Expr Parser::parsePrimary() {
    const SqlToken& token = peek();
    switch (token.kind) {
    case SqlTokenKind::Number: {
        Expr e = make(take().text);
        e.isLiteral = true;
        e.isInteger = e.sql.find_first_not_of("0123456789") == std::string::npos;
        return e;
    }
    case SqlTokenKind::Text: {
        Expr e = make(quoteText(token.text));
        e.text = take().text;
        e.isLiteral = true;
        return e;
    }
    case SqlTokenKind::Date: {
        Expr e = make(quoteText(dateLiteralText(take().text)));
        e.isLiteral = true;
        return e;
    }
    case SqlTokenKind::QuotedName: return parseNameReference();
    case SqlTokenKind::Name:
        if (isSymbol("(", 1) && (isKnownFunction(token.text) || !isReservedWord(token.text))) return parseCall();
        if (acceptWord("EXISTS")) {
            expectSymbol("(");
            if (!isWord("SELECT")) syntaxError();
            const std::string sql = "EXISTS (" + parseQuery().sql + ")";
            expectSymbol(")");
            return make(sql);
        }
        if (const char* literal = literalWord(token.text)) {
            take();
            Expr e = make(literal);
            e.isLiteral = std::string_view(literal) != "NULL";
            return e;
        }
        if (isReservedWord(token.text)) syntaxError();
        return parseNameReference();
    case SqlTokenKind::Symbol:
        if (token.text == "(") return parseParenthesised();
        syntaxError();
    case SqlTokenKind::End: break;
    }
    syntaxError();
}

// A column, perhaps qualified by its table (table.column or table!column), or a
// declared parameter in brackets.
Expr Parser::parseNameReference() {
    const SqlToken first = take();
    const bool qualified = isSymbol(".") || isSymbol("!");
    if (first.kind == SqlTokenKind::QuotedName && !qualified) {
        const auto found = std::find(parameters_.begin(), parameters_.end(), upperAscii(first.text));
        if (found != parameters_.end()) return make("?" + std::to_string(found - parameters_.begin() + 1));
    }
    Expr e = make(quoteName(first.text));
    e.isColumn = true;
    if (!qualified) e.bareName = first.text;
    while (acceptSymbol(".") || acceptSymbol("!")) {
        if (!atNameToken()) syntaxError();
        e.sql += "." + quoteName(take().text);
    }
    return e;
}

Expr Parser::parseCall() {
    const std::string name = take().text;
    expectSymbol("(");
    std::vector<Expr> args;
    const bool star = isSymbol("*") && isSymbol(")", 1);
    if (star)
        args.push_back(make(take().text));
    else if (!isSymbol(")"))
        do args.push_back(parseExpression());
        while (acceptSymbol(","));
    expectSymbol(")");
    const FunctionRow* row = findFunction(name, static_cast<int>(args.size()));
    if (!row) {
        if (isKnownFunction(name))
            throw StatementError("The function " + name + " is given the wrong number of arguments");
        throw StatementError("Unknown function '" + name + "'");
    }
    if (star && !row->acceptsStar) throw StatementError("Syntax error: only Count can take * as its argument");
    if (row->aggregate && aggregateSeen_) *aggregateSeen_ = true;
    return make(expandPattern(row->pattern, args));
}

Expr Parser::parseParenthesised() {
    expectSymbol("(");
    std::string sql;
    if (isWord("SELECT"))
        sql = parseQuery().sql;
    else
        sql = parseExpression().sql;
    expectSymbol(")");
    return make("(" + sql + ")");
}

}  // namespace store::dialect
