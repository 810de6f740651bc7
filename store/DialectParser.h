#pragma once
// The recursive-descent reader behind translateStatement: it reads the tokens of
// an Access-style SELECT and writes the engine's SQL as it goes. Internal to the
// store; statements are read in Dialect.cpp, expressions in DialectExpressions.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/SqlTokenizer.h"

namespace store::dialect {

// How tightly an engine expression binds. An operand that binds less tightly
// than its operator needs is written in parentheses.
enum Precedence {
    kOr = 1,
    kAnd,
    kNot,
    kEquality,    // = <> IS IN LIKE GLOB BETWEEN
    kComparison,  // < <= > >=
    kAdd,         // + -
    kMul,         // * / %
    kConcat,      // ||
    kUnary,       // - prefix
    kPrimary,     // names, literals, calls, parenthesised expressions
};

struct Expr {
    std::string sql;
    int precedence = kPrimary;
    bool isColumn = false;            // a plain column reference, perhaps qualified
    std::string bareName;             // the name of an unqualified column reference
    std::optional<std::string> text;  // the value of a lone text literal
    bool isLiteral = false;           // a lone text or number literal
    bool isInteger = false;           // a lone unsigned integer literal
};

struct SelectItem {
    enum class Kind { Star, Column, Expression };
    Kind kind = Kind::Expression;
    std::string sql;        // as written in the select list, with its alias
    std::string columnSql;  // Column only: the column reference without alias
    std::string alias;      // as written by the user, empty when none
};

struct OrderTerm {
    Expr expr;
    bool descending = false;
};

// One SELECT ... FROM ... WHERE ... GROUP BY ... HAVING, without ORDER BY.
struct Core {
    bool distinct = false;
    std::string top;  // the TOP count, empty when none
    std::vector<SelectItem> items;
    std::string from, where, groupBy, having;
    bool aggregate = false;
    // FROM holds exactly one table, by name, with no join.
    bool singleTable = false;
    std::string tableName;   // as written, unquoted
    std::string rowidOwner;  // the table's alias or name, quoted
    std::string selectList() const;
    std::string sql() const;  // without TOP
};

// What a FROM clause holds, for the updatable test.
struct FromFacts {
    int tables = 0;        // tables named
    bool complex = false;  // a join, a subquery or parentheses
    std::string name;      // the last table named, unquoted
    std::string owner;     // its alias or name, quoted
};

struct Query {
    std::vector<Core> cores;
    std::vector<std::string> unionOps;  // "UNION" or "UNION ALL" between cores
    std::vector<OrderTerm> order;
    bool orderAggregate = false;
    std::string sql;
};

class Parser {
public:
    explicit Parser(std::vector<SqlToken> tokens) : tokens_(std::move(tokens)) {}

    // Statement level (Dialect.cpp).
    void parseParameterDeclaration(std::vector<std::string>& parameters);
    Query parseQuery();
    void expectStatementEnd();

    // Expressions (DialectExpressions.cpp).
    Expr parseExpression();

    // Tokens.
    const SqlToken& peek(std::size_t ahead = 0) const;
    const SqlToken& take();
    bool isWord(std::string_view upperWord, std::size_t ahead = 0) const;
    bool acceptWord(std::string_view upperWord);
    void expectWord(std::string_view upperWord);
    bool isSymbol(std::string_view symbol, std::size_t ahead = 0) const;
    bool acceptSymbol(std::string_view symbol);
    void expectSymbol(std::string_view symbol);
    bool atNameToken(std::size_t ahead = 0) const;  // a bracketed name or a bare non-reserved name
    [[noreturn]] void syntaxError() const;

    // Counts one level of nesting while alive; a statement nested deeper than the
    // reader allows is refused instead of exhausting the stack.
    class Nesting {
    public:
        explicit Nesting(Parser& parser);
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

private:
    Core parseCore();
    void parseSelectList(Core& core);
    SelectItem parseSelectItem(std::size_t position);
    void parseFrom(Core& core);
    std::string parseFromItem(FromFacts& facts);
    std::string parseTableReference(FromFacts& facts);
    std::string parseAlias();
    std::vector<OrderTerm> parseOrderBy();
    std::string expressionList();

    Expr parseOr();
    Expr parseAnd();
    Expr parseNot();
    Expr parseComparison();
    Expr parseLike(Expr left, bool negated);
    Expr parseIn(Expr left, bool negated);
    Expr parseConcat();
    Expr parseAdd();
    Expr parseMod();
    Expr parseIntegerDivision();
    Expr parseMul();
    Expr parseUnary();
    Expr parsePower();
    Expr parsePrimary();
    Expr parseNameReference();
    Expr parseCall();
    Expr parseParenthesised();

    std::vector<SqlToken> tokens_;
    std::size_t pos_ = 0;
    std::vector<std::string> parameters_;  // declared names, upper-cased
    bool* aggregateSeen_ = nullptr;        // the aggregate flag of the query level being read
    int depth_ = 0;
};

// Writes `name` as an engine identifier.
std::string quoteName(std::string_view name);
// Writes `value` as an engine text literal.
std::string quoteText(std::string_view value);

}  // namespace store::dialect
