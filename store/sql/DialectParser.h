#pragma once
// The recursive-descent reader behind translateStatement: it reads the tokens of an
// Access-style SELECT and writes the engine's SQL as it goes, typing every expression as
// the dialect types it. Internal to the store: statements are read in Dialect.cpp,
// queries in DialectQuery.cpp, ORDER BY and TOP in DialectOrder.cpp, operators in
// DialectExpressions.cpp, literals, names and calls in DialectPrimary.cpp, the functions in
// DialectCalls.cpp, types in DialectTypes.cpp and the totals of grouped texts in
// DialectGrouping.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/sql/Schema.h"
#include "store/sql/SqlTokenizer.h"
#include "store/values/FieldKinds.h"
#include "store/values/SqlFunctionNames.h"

namespace store::dialect {

// How tightly an engine expression binds. An operand that binds less tightly than its
// operator needs is written in parentheses.
enum Precedence {
    kOr = 1,
    kAnd,
    kNot,
    kEquality,    // = <> IS IN LIKE GLOB BETWEEN
    kComparison,  // < <= > >=
    kBitwise,     // & |
    kAdd,         // + -
    kMul,         // * / %
    kConcat,      // ||
    kUnary,       // - prefix, x COLLATE c
    kPrimary,     // names, literals, calls, parenthesised expressions
};

// What a value is, as the dialect types expressions.
enum class Type { Unknown, Null, Boolean, Integer, Currency, Float, DateTime, Time, Text, Memo, Other };

// A column named outside every total, for the rule that a totalling statement groups it.
struct ColumnRef {
    std::string qualifier;  // the table or alias written before it, or empty
    std::string name;
};

struct Expr {
    std::string sql;
    int precedence = kPrimary;
    Type type = Type::Unknown;
    // The engine's truth value (1 or 0) of a comparison; as a value the dialect's True is -1,
    // so where a value is needed the expression is written -(sql).
    bool truth = false;
    bool isColumn = false;            // a plain column reference, perhaps qualified
    std::string bareName;             // the name of an unqualified column reference
    std::string columnName;           // a column reference: the column's name
    std::optional<FieldDef> field;    // a column of a known table: its field (nullopt: left out)
    std::optional<std::string> text;  // the value of a lone text literal
    std::optional<double> number;     // the value of a lone number literal
    bool isDateLiteral = false;       // a #date# literal (its sql is the stored text, quoted)
    bool isLiteral = false;           // a lone text, number or date literal
    bool isInteger = false;           // a lone unsigned integer literal
    bool isLeaf = false;              // a column, a literal or a parameter: may be written twice
    bool hasAggregate = false;        // holds a total (Sum, Count, ...) of this query level
    bool single = false;              // a Single (CSng, a Single column or parameter): 7 digits as text
    std::vector<ColumnRef> freeColumns;
};

// A column of a table or subquery that names can reach.
struct ScopeColumn {
    std::string name;
    Type type = Type::Unknown;      // Other for a column the datasets leave out
    std::optional<FieldDef> field;  // nullopt: left out of the dataset
    std::string sql;                // how the enclosing query names it
    bool single = false;            // declared Single: its text has 7 significant digits
};

// A table, view or subquery of a FROM clause.
struct ScopeTable {
    std::string name;    // the table's name, empty for a subquery
    std::string alias;   // the alias, or empty
    bool known = false;  // its columns are known
    std::vector<ScopeColumn> columns;
};

struct Scope {
    std::vector<ScopeTable> tables;
    const Scope* outer = nullptr;
};

struct SelectItem {
    enum class Kind { Star, Column, Expression };
    Kind kind = Kind::Expression;
    Expr expr;                         // Column and Expression
    std::string starSql;               // Star: "*" or "`t`.*"
    std::string alias;                 // as written by the user, empty when none
    std::string name;                  // the result column's name
    std::vector<ScopeColumn> columns;  // the result columns it stands for
    bool columnsKnown = true;
};

struct OrderTerm {
    Expr expr;
    bool descending = false;
    std::string written;  // the term's tokens as the user wrote them, one blank apart
};

// One SELECT ... FROM ... WHERE ... GROUP BY ... HAVING, without ORDER BY.
struct Core {
    int id = -1;  // the parser's number for this SELECT, as its totals name it
    bool distinct = false;
    std::string top;  // the TOP count, empty when none
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::string from, where, groupBy, having;
    std::vector<Expr> groupTerms;
    std::optional<Expr> havingExpr;
    bool aggregate = false;
    Scope scope;
    // FROM holds exactly one table, by name, with no join.
    bool singleTable = false;
    std::string tableName;   // as written, unquoted
    std::string rowidOwner;  // the table's alias or name, quoted
    // A RIGHT JOIN was written as the mirrored LEFT JOIN: * names each table in turn, so
    // that the columns keep the order in which the tables were written.
    bool mirroredJoin = false;
    // The select list as the engine reads it; `collated` orders texts of the list in the
    // dialect's text order (for DISTINCT and UNION).
    std::string selectList(bool collated) const;
    std::string sql(bool collated) const;  // without TOP
    std::string tail() const;              // FROM ... HAVING ...
};

// What a FROM clause holds, for the updatable test.
struct FromFacts {
    int tables = 0;         // tables named
    bool complex = false;   // a join, a subquery or parentheses
    std::string name;       // the last table named, unquoted
    std::string owner;      // its alias or name, quoted
    bool mirrored = false;  // a RIGHT JOIN was written as the mirrored LEFT JOIN
};

struct Query {
    std::vector<Core> cores;
    std::vector<std::string> unionOps;  // "UNION" or "UNION ALL" between cores
    std::vector<OrderTerm> order;
    bool orderAggregate = false;
    std::string limit;                   // the engine's LIMIT expression for TOP, empty when none
    std::vector<std::string> orderKeys;  // single core: ORDER BY terms as expressions, with direction
    std::vector<ScopeColumn> columns;    // the result columns
    bool columnsKnown = true;
    std::string sql;
};

class Parser {
public:
    Parser(std::vector<SqlToken> tokens, const Schema& schema) : tokens_(std::move(tokens)), schema_(schema) {}

    // Statement level (Dialect.cpp).
    void parseParameterDeclaration(std::vector<std::string>& parameters);
    void expectStatementEnd();

    // Queries (DialectQuery.cpp).
    Query parseQuery();

    // Expressions (DialectExpressions.cpp).
    Expr parseExpression();
    // An expression of WHERE, HAVING or ON, where a mismatch of kinds is worded as the
    // criteria's (DialectChecks.cpp).
    Expr parseCriteria();
    // Refuses `a` and `b` in one comparison (or, with `arithmetic`, one + - * / \ Mod ^) when
    // their kinds never meet: a text with a number, a Yes/No or a date. A text literal that
    // reads as a date meets a date; one that reads as a number may stand in arithmetic.
    // Throws StatementError.
    void requireMatchingKinds(const Expr& a, const Expr& b, bool arithmetic = false) const;

    // Tokens (Dialect.cpp).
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

    // Counts one level of nesting while alive; a statement nested deeper than the reader
    // allows is refused as too complex instead of exhausting the stack.
    class Nesting {
    public:
        explicit Nesting(Parser& parser);
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    // Keeps the query level being read (its aggregate flag, the names it reaches and its
    // GROUP BY) while alive and puts it back on leaving, for reading a nested level.
    class KeptLevel {
    public:
        explicit KeptLevel(Parser& parser)
            : parser_(parser), aggregateSeen_(parser.aggregateSeen_), scope_(parser.scope_),
              groupTerms_(parser.groupTerms_), core_(parser.core_)
        {
        }
        ~KeptLevel()
        {
            parser_.aggregateSeen_ = aggregateSeen_;
            parser_.scope_ = scope_;
            parser_.groupTerms_ = groupTerms_;
            parser_.core_ = core_;
        }
        KeptLevel(const KeptLevel&) = delete;
        KeptLevel& operator=(const KeptLevel&) = delete;

    private:
        Parser& parser_;
        bool* aggregateSeen_;
        const Scope* scope_;
        const std::vector<Expr>* groupTerms_;
        int core_;
    };

    // Refuses an engine text longer than the reader allows.
    static void checkLength(const std::string& sql);

    // The parameters read so far: names as first written and declared types (upper-cased,
    // empty when none), in the order of their numbers (DialectParameters.cpp).
    const std::vector<std::string>& parameterNames() const { return parameterNames_; }
    const std::vector<std::string>& parameterTypes() const { return parameterTypes_; }

    // The current query level's aggregate flag, set by a total.
    void sawAggregate()
    {
        if (aggregateSeen_)
            *aggregateSeen_ = true;
    }

    // Totals (DialectGrouping.cpp). A total is written as a mark that `withTotals` turns into
    // its engine text at the end, once each SELECT has decided how it totals: a SELECT that
    // groups texts may total in two steps (see `pregrouped`).
    // Totals are written as they stand, without marks (for a statement whose text holds the
    // mark's character).
    void writeTotalsAsBuilt() { markTotals_ = false; }
    // `built` (a call of the total `function`, upper-cased, on `args`) as a mark of the
    // current SELECT's total.
    Expr markedTotal(const std::string& function, Expr built, const std::vector<Expr>& args);
    // `sql` with every mark replaced by its total's engine text.
    std::string withTotals(const std::string& sql) const;
    // `core` grouped by its columns in the engine's own order first and then in the
    // dialect's text order, each of its totals made from the totals of the first step;
    // nullopt when it cannot be written so.
    std::optional<std::string> pregrouped(const Core& core);

private:
    // Queries.
    Core parseCore();
    void skipSelectList();
    void parseSelectList(Core& core);
    SelectItem parseSelectItem(const Core& core, std::size_t position);
    void parseFrom(Core& core);
    std::string parseFromItem(FromFacts& facts, Scope& scope);
    std::string parseTableReference(FromFacts& facts, Scope& scope);
    std::string parseAlias();
    std::vector<OrderTerm> parseOrderBy();
    void parseGroupBy(Core& core);
    ScopeTable tableOf(const std::string& name, const std::string& alias) const;

    // Expressions.
    Expr parseImp();
    Expr parseEqv();
    Expr parseXor();
    Expr parseOr();
    Expr parseAnd();
    Expr parseNot();
    Expr parseComparison();
    Expr parseLike(Expr left, bool negated);
    Expr parseIn(Expr left, bool negated);
    // `left op ANY|SOME|ALL (SELECT ...)`, the keyword next (DialectQuantified.cpp).
    Expr parseQuantified(Expr left, const std::string& op);
    Expr parseBetween(Expr left, bool negated);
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
    Expr subquery(std::string_view keyword);
    Expr resolveColumn(const std::string& qualifier, const std::string& name, std::string sql) const;
    // A grouped expression stands for its group: its columns are no longer free.
    Expr covered(Expr e) const;
    // Parameters (DialectParameters.cpp). Declares `name` of `type` once; its index.
    std::size_t declareParameter(const std::string& name, const std::string& type);
    // The parameter `name` as an expression typed by its declaration.
    Expr parameterReference(std::size_t index) const;
    // A bracketed name that no table the statement reads has, all of them being known:
    // an undeclared parameter. nullopt for a column, an unknown table, or in ORDER BY.
    std::optional<Expr> undeclaredParameter(const std::string& name);

    std::vector<SqlToken> tokens_;
    const Schema& schema_;
    std::size_t pos_ = 0;
    std::vector<std::string> parameters_;  // parameter names, upper-cased
    std::vector<std::string> parameterNames_;
    std::vector<std::string> parameterTypes_;
    bool criteria_ = false;                          // reading WHERE, HAVING or ON
    bool readingOrder_ = false;                      // ORDER BY names result columns: no parameters there
    bool* aggregateSeen_ = nullptr;                  // the aggregate flag of the query level being read
    const Scope* scope_ = nullptr;                   // the names that the expression being read can reach
    const std::vector<Expr>* groupTerms_ = nullptr;  // GROUP BY of the query level being read
    int depth_ = 0;
    // Totals and the SELECTs they belong to (DialectGrouping.cpp).
    struct MarkedTotal {
        int core = -1;         // the SELECT it totals for, -1 for none
        std::string function;  // SUM, COUNT, ... upper-cased
        std::string built;     // its engine text in one step
        bool textual = false;  // Min and Max of a text: compared in the dialect's text order
        std::string twoSteps;  // its engine text over the first step's totals, when grouped so
    };
    bool markTotals_ = true;
    std::vector<MarkedTotal> totals_;
    int core_ = -1;                    // the SELECT being read
    std::vector<bool> holdsSubquery_;  // by SELECT: a query is nested in it
};

// ---- ORDER BY and TOP (DialectOrder.cpp) ----------------------------------------------

// An ORDER BY term as an expression of the select list: a place in the list or an alias
// stands for the item's expression.
struct ResolvedTerm {
    std::string sql;  // the expression, in the dialect's text order where it is a text
    int precedence = kPrimary;
    Type type = Type::Unknown;
    const SelectItem* item = nullptr;  // the item it names, if any
    bool namesColumn = false;          // a place or an alias
    // What a single SELECT sorts by when it is a text: its key in the dialect's text order,
    // made once a row instead of comparing texts in that order at every step of the sort.
    // Empty for a term naming an item that computes its value (Rnd, a subquery), which is
    // sorted by the value shown: computing it again for a key could give another.
    std::string sortSql;
};

// `columns` are the query's result columns.
ResolvedTerm resolveTerm(const OrderTerm& term, const Core& core, const std::vector<ScopeColumn>& columns);
// Under DISTINCT a row is ordered only by what it shows: refuses a term `key` of `core`'s
// ORDER BY that is no column of its select list (DialectChecks.cpp). Throws StatementError.
void requireShownUnderDistinct(const OrderTerm& term, const ResolvedTerm& key, const Core& core);
// TOP n [PERCENT] of `core` as the engine's LIMIT expression, keeping the rows tied with
// the last one on the ORDER BY `keys`.
std::string topLimit(const Core& core, const std::vector<ResolvedTerm>& keys, const std::vector<bool>& descending);

// ---- types and the engine texts they need (DialectTypes.cpp) --------------------------

Expr make(std::string sql, int precedence = kPrimary, Type type = Type::Unknown);
// An expression built from `parts`: their free columns and totals carry over.
Expr combine(std::string sql, int precedence, Type type, std::initializer_list<const Expr*> parts);
// `e` written where an operand binding at least as tightly as `precedence` is needed.
std::string operand(const std::string& sql, int exprPrecedence, int precedence);
std::string operand(const Expr& e, int precedence);

// The expression as a value: a comparison becomes -1 or 0.
std::string valueSql(const Expr& e);
int valuePrecedence(const Expr& e);
// The type of the expression as a value: a comparison is a Yes/No.
Type valueType(const Expr& e);
// The expression as a number for arithmetic: dates as serial numbers, texts read as numbers.
std::string numberSql(const Expr& e);
// The expression for a function that takes a text: dates in their display text.
std::string textSql(const Expr& e);
// The expression as a text, Null as the empty text (operands of &).
std::string concatOperand(const Expr& e);
// The expression in the dialect's text order.
std::string collated(const Expr& e);
std::string collated(const std::string& sql, int precedence);

bool isNumeric(Type t);
bool isTextual(Type t);
bool isMoment(Type t);
// The type of the result of + - * on two numbers.
Type arithmeticType(const Expr& a, const Expr& b);
// The common type of the branches of IIf, Nz, Switch and Choose, and of union columns.
Type commonType(Type a, Type b);
Type typeOf(FieldKind kind);
// The field a result column of this type gets.
FieldDef fieldFor(const std::string& name, Type type);
// A literal text that equals only itself in the dialect's text order.
bool isCaselessLiteral(const Expr& e);
// The expression brought to a date for a comparison with a date: date texts and numbers.
Expr asMoment(const Expr& e);

// Whether a declared column or parameter type is Single ("SINGLE", "REAL", "IEEESINGLE",
// "FLOAT4"), whose values convert to text with 7 significant digits (DialectParameters.cpp).
bool isSingleType(std::string_view declaredType);
// Writes `name` as an engine identifier.
std::string quoteName(std::string_view name);
// Writes `value` as an engine text literal.
std::string quoteText(std::string_view value);
// The parts with `separator` between them.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);
// The start of the message that refuses any statement but one SELECT.
inline constexpr std::string_view kOnlySelect = "Only a single SELECT statement can be run here";
// The character around a total's number in the marks the parser writes for totals.
inline constexpr char kTotalMark = '\x01';

}  // namespace store::dialect
