#include "store/Dialect.h"

#include <algorithm>

#include "store/DialectParser.h"
#include "store/DialectTables.h"
#include "store/Errors.h"

namespace store {
namespace dialect {
namespace {

constexpr std::string_view kOnlySelect = "Only a single SELECT statement can be run here";

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string shown(const SqlToken& token) {
    switch (token.kind) {
    case SqlTokenKind::QuotedName: return "[" + token.text + "]";
    case SqlTokenKind::Date: return "#" + token.text + "#";
    default: return "'" + token.text + "'";
    }
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quoted(std::string_view value, char quote) {
    std::string out(1, quote);
    for (char c : value) {
        if (c == quote) out += quote;
        out += c;
    }
    return out + quote;
}

}  // namespace

std::string quoteName(std::string_view name) { return quoted(name, '`'); }
std::string quoteText(std::string_view value) { return quoted(value, '\''); }

// ---- tokens ------------------------------------------------------------------

const SqlToken& Parser::peek(std::size_t ahead) const {
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
}

const SqlToken& Parser::take() {
    const SqlToken& token = peek();
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return token;
}

bool Parser::isWord(std::string_view upperWord, std::size_t ahead) const {
    const SqlToken& token = peek(ahead);
    return token.kind == SqlTokenKind::Name && upperAscii(token.text) == upperWord;
}

bool Parser::acceptWord(std::string_view upperWord) {
    if (!isWord(upperWord)) return false;
    take();
    return true;
}

void Parser::expectWord(std::string_view upperWord) {
    if (!acceptWord(upperWord)) syntaxError();
}

bool Parser::isSymbol(std::string_view symbol, std::size_t ahead) const {
    const SqlToken& token = peek(ahead);
    return token.kind == SqlTokenKind::Symbol && token.text == symbol;
}

bool Parser::acceptSymbol(std::string_view symbol) {
    if (!isSymbol(symbol)) return false;
    take();
    return true;
}

void Parser::expectSymbol(std::string_view symbol) {
    if (!acceptSymbol(symbol)) syntaxError();
}

bool Parser::atNameToken(std::size_t ahead) const {
    const SqlToken& token = peek(ahead);
    return token.kind == SqlTokenKind::QuotedName || (token.kind == SqlTokenKind::Name && !isReservedWord(token.text));
}

Parser::Nesting::Nesting(Parser& parser) : parser_(parser) {
    constexpr int kMaxDepth = 200;
    if (++parser_.depth_ > kMaxDepth) {
        --parser_.depth_;
        throw StatementError("The statement is nested too deeply");
    }
}

void Parser::syntaxError() const {
    if (peek().kind == SqlTokenKind::End) throw StatementError("Syntax error: the statement ends too early");
    throw StatementError("Syntax error near " + shown(peek()));
}

// ---- statement ------------------------------------------------------------------

// PARAMETERS [a] type, [b] type; -- the type may be missing, or several words
// with a size in parentheses. A name declared twice is one parameter.
void Parser::parseParameterDeclaration(std::vector<std::string>& parameters) {
    if (!acceptWord("PARAMETERS")) return;
    do {
        if (peek().kind != SqlTokenKind::QuotedName && peek().kind != SqlTokenKind::Name) syntaxError();
        const std::string name = take().text;
        if (std::find(parameters_.begin(), parameters_.end(), upperAscii(name)) == parameters_.end()) {
            parameters_.push_back(upperAscii(name));
            parameters.push_back(name);
        }
        while (peek().kind == SqlTokenKind::Name) {
            take();
            if (!acceptSymbol("(")) continue;
            if (peek().kind != SqlTokenKind::Number) syntaxError();
            take();
            expectSymbol(")");
        }
    } while (acceptSymbol(","));
    expectSymbol(";");
}

void Parser::expectStatementEnd() {
    if (acceptSymbol(";") && peek().kind != SqlTokenKind::End)
        throw StatementError(std::string(kOnlySelect) + ": more text follows the ';'");
    if (peek().kind != SqlTokenKind::End) syntaxError();
}

// ---- query ------------------------------------------------------------------------

std::string Core::selectList() const {
    std::vector<std::string> parts;
    for (const SelectItem& item : items) parts.push_back(item.sql);
    return joined(parts, ", ");
}

std::string Core::sql() const {
    std::string out = "SELECT ";
    if (distinct) out += "DISTINCT ";
    out += selectList();
    if (!from.empty()) out += " FROM " + from;
    if (!where.empty()) out += " WHERE " + where;
    if (!groupBy.empty()) out += " GROUP BY " + groupBy;
    if (!having.empty()) out += " HAVING " + having;
    return out;
}

namespace {
std::string orderSql(const std::vector<OrderTerm>& order) {
    std::vector<std::string> parts;
    for (const OrderTerm& term : order) parts.push_back(term.expr.sql + (term.descending ? " DESC" : ""));
    return joined(parts, ", ");
}
}  // namespace

Query Parser::parseQuery() {
    const Nesting nesting(*this);
    Query query;
    query.cores.push_back(parseCore());
    while (acceptWord("UNION")) {
        query.unionOps.push_back(acceptWord("ALL") ? "UNION ALL" : "UNION");
        query.cores.push_back(parseCore());
    }
    if (isWord("ORDER")) {
        bool* outer = aggregateSeen_;
        aggregateSeen_ = &query.orderAggregate;
        query.order = parseOrderBy();
        aggregateSeen_ = outer;
    }
    const bool compound = query.cores.size() > 1;
    for (std::size_t i = 0; i < query.cores.size(); ++i) {
        const Core& core = query.cores[i];
        if (i) query.sql += " " + query.unionOps[i - 1] + " ";
        // A limited member of a union is limited on its own, as TOP says.
        if (compound && !core.top.empty())
            query.sql += "SELECT * FROM (" + core.sql() + " LIMIT " + core.top + ")";
        else
            query.sql += core.sql();
    }
    if (!query.order.empty()) query.sql += " ORDER BY " + orderSql(query.order);
    if (!compound && !query.cores[0].top.empty()) query.sql += " LIMIT " + query.cores[0].top;
    return query;
}

Core Parser::parseCore() {
    expectWord("SELECT");
    Core core;
    bool* outer = aggregateSeen_;
    aggregateSeen_ = &core.aggregate;
    if (acceptWord("DISTINCT"))
        core.distinct = true;
    else if (!acceptWord("DISTINCTROW"))  // one table: the same as no DISTINCTROW
        acceptWord("ALL");
    if (acceptWord("TOP")) {
        if (peek().kind != SqlTokenKind::Number || !allDigits(peek().text)) syntaxError();
        core.top = take().text;
        if (isWord("PERCENT")) throw StatementError("TOP ... PERCENT is not supported: give TOP a number of rows");
    }
    parseSelectList(core);
    if (isWord("INTO")) throw StatementError(std::string(kOnlySelect) + ": SELECT ... INTO would make a table");
    if (acceptWord("FROM")) parseFrom(core);
    if (acceptWord("WHERE")) core.where = parseExpression().sql;
    if (acceptWord("GROUP")) {
        expectWord("BY");
        core.groupBy = expressionList();
    }
    if (acceptWord("HAVING")) core.having = parseExpression().sql;
    aggregateSeen_ = outer;
    return core;
}

void Parser::parseSelectList(Core& core) {
    std::size_t position = 0;
    do core.items.push_back(parseSelectItem(position++));
    while (acceptSymbol(","));
}

// *, table.*, or an expression with an optional alias. Jet names an expression
// without alias Expr1000, Expr1001, ... after its place in the list.
SelectItem Parser::parseSelectItem(std::size_t position) {
    SelectItem item;
    if (acceptSymbol("*")) {
        item.kind = SelectItem::Kind::Star;
        item.sql = "*";
        return item;
    }
    if (atNameToken() && (isSymbol(".", 1) || isSymbol("!", 1)) && isSymbol("*", 2)) {
        item.kind = SelectItem::Kind::Star;
        item.sql = quoteName(take().text) + ".*";
        take(), take();
        return item;
    }
    const Expr expr = parseExpression();
    item.kind = expr.isColumn ? SelectItem::Kind::Column : SelectItem::Kind::Expression;
    item.columnSql = expr.sql;
    if (acceptWord("AS")) {
        if (!atNameToken()) syntaxError();
        item.alias = take().text;
        item.sql = expr.sql + " AS " + quoteName(item.alias);
    } else if (!expr.isColumn) {
        item.sql = expr.sql + " AS " + quoteName("Expr" + std::to_string(1000 + position));
    } else {
        item.sql = expr.sql;
    }
    return item;
}

std::vector<OrderTerm> Parser::parseOrderBy() {
    expectWord("ORDER");
    expectWord("BY");
    std::vector<OrderTerm> terms;
    do {
        OrderTerm term;
        term.expr = parseExpression();
        if (acceptWord("DESC"))
            term.descending = true;
        else
            acceptWord("ASC");
        terms.push_back(std::move(term));
    } while (acceptSymbol(","));
    return terms;
}

std::string Parser::expressionList() {
    std::vector<std::string> parts;
    do parts.push_back(parseExpression().sql);
    while (acceptSymbol(","));
    return joined(parts, ", ");
}

// ---- FROM ----------------------------------------------------------------------

void Parser::parseFrom(Core& core) {
    FromFacts facts;
    std::vector<std::string> items;
    do items.push_back(parseFromItem(facts));
    while (acceptSymbol(","));
    core.from = joined(items, ", ");
    core.singleTable = items.size() == 1 && facts.tables == 1 && !facts.complex;
    core.tableName = facts.name;
    core.rowidOwner = facts.owner;
}

// A table reference followed by any number of joins.
std::string Parser::parseFromItem(FromFacts& facts) {
    std::string sql = parseTableReference(facts);
    for (;;) {
        std::string join;
        if (acceptWord("INNER") || isWord("JOIN")) {
            join = "INNER JOIN";
        } else if (acceptWord("LEFT")) {
            acceptWord("OUTER");
            join = "LEFT JOIN";
        } else if (isWord("RIGHT")) {
            throw StatementError("RIGHT JOIN is not supported: swap the two tables and write LEFT JOIN");
        } else {
            return sql;
        }
        expectWord("JOIN");
        facts.complex = true;
        const std::string right = parseTableReference(facts);
        expectWord("ON");
        sql += " " + join + " " + right + " ON " + parseExpression().sql;
    }
}

// A table by name, a subquery, or joins in parentheses; each with an optional alias.
std::string Parser::parseTableReference(FromFacts& facts) {
    if (acceptSymbol("(")) {
        const Nesting nesting(*this);
        facts.complex = true;
        if (isWord("SELECT")) {
            const std::string sql = "(" + parseQuery().sql + ")";
            expectSymbol(")");
            const std::string alias = parseAlias();
            return alias.empty() ? sql : sql + " AS " + quoteName(alias);
        }
        const std::string sql = "(" + parseFromItem(facts) + ")";
        expectSymbol(")");
        return sql;
    }
    if (!atNameToken()) syntaxError();
    const std::string name = take().text;
    if (isSymbol(".") || isSymbol("!")) syntaxError();
    const std::string alias = parseAlias();
    ++facts.tables;
    facts.name = name;
    facts.owner = quoteName(alias.empty() ? name : alias);
    return alias.empty() ? quoteName(name) : quoteName(name) + " AS " + quoteName(alias);
}

std::string Parser::parseAlias() {
    if (acceptWord("AS")) {
        if (!atNameToken()) syntaxError();
        return take().text;
    }
    return atNameToken() ? take().text : std::string();
}

// ---- facts for updatable results -------------------------------------------------

namespace {

// The ORDER BY term as the keyset statement, which selects only rowids, must
// write it: a place in the select list or an alias becomes the column itself.
bool keysetOrderTerm(const OrderTerm& term, const std::vector<SelectItem>& items, std::string& out) {
    out = term.expr.sql;
    if (term.expr.isInteger) {
        const std::size_t place = std::stoul(term.expr.sql);
        if (place < 1 || place > items.size()) return false;
        for (std::size_t i = 0; i < place; ++i)
            if (items[i].kind != SelectItem::Kind::Column) return false;
        out = items[place - 1].columnSql;
    } else if (!term.expr.bareName.empty()) {
        for (const SelectItem& item : items)
            if (!item.alias.empty() && upperAscii(item.alias) == upperAscii(term.expr.bareName)) out = item.columnSql;
    }
    if (term.descending) out += " DESC";
    return true;
}

void describeRowSource(const Query& query, Translation& translation) {
    if (query.cores.size() != 1 || query.orderAggregate) return;
    const Core& core = query.cores[0];
    if (!core.singleTable || core.distinct || core.aggregate || !core.groupBy.empty() || !core.having.empty()) return;
    if (upperAscii(core.tableName).starts_with("SQLITE_")) return;  // the engine's own tables
    for (const SelectItem& item : core.items)
        if (item.kind == SelectItem::Kind::Expression) return;
    std::vector<std::string> order;
    for (const OrderTerm& term : query.order)
        if (!keysetOrderTerm(term, core.items, order.emplace_back())) return;

    const std::string rowid = core.rowidOwner + ".rowid";
    // Rows come in the table's own order unless the statement sorts them; an index the
    // engine picks for the WHERE must not reorder them.
    order.push_back(rowid);
    translation.updatable = true;
    translation.table = core.tableName;
    translation.keysetSql = "SELECT " + rowid + " FROM " + core.from;
    if (!core.where.empty()) translation.keysetSql += " WHERE " + core.where;
    translation.keysetSql += " ORDER BY " + joined(order, ", ");
    if (!core.top.empty()) translation.keysetSql += " LIMIT " + core.top;
    translation.columnsSql = "SELECT " + core.selectList() + " FROM " + core.from + " WHERE " + rowid + " = ?1";
}

}  // namespace
}  // namespace dialect

Translation translateStatement(std::string_view accessSql) {
    using namespace dialect;
    Parser parser(tokenizeSql(accessSql));
    Translation translation;
    parser.parseParameterDeclaration(translation.parameters);
    const SqlToken& first = parser.peek();
    if (first.kind == SqlTokenKind::End)
        throw StatementError("The statement is empty: only a single SELECT statement can be run here");
    if (!parser.isWord("SELECT")) {
        if (first.kind == SqlTokenKind::Name)
            throw StatementError(std::string(kOnlySelect) + ", not " + upperAscii(first.text));
        throw StatementError(std::string(kOnlySelect));
    }
    const Query query = parser.parseQuery();
    parser.expectStatementEnd();
    translation.sql = query.sql;
    describeRowSource(query, translation);
    return translation;
}

}  // namespace store
