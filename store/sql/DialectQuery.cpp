// Queries of the Access-style dialect: SELECT ... FROM ... WHERE ... GROUP BY ... HAVING,
// unions and ORDER BY; the columns each result has; the rule that a totalling query
// groups every column it shows; and TOP n [PERCENT], which keeps the rows tied with the
// last one on the ORDER BY terms.
#include <algorithm>

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/Errors.h"

namespace store::dialect {
namespace {

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string itemSql(const SelectItem& item, bool collate)
{
    if (item.kind == SelectItem::Kind::Star)
        return item.starSql;
    const bool collateThis = collate && isTextual(item.expr.type);
    std::string sql = collateThis ? collated(item.expr) : valueSql(item.expr);
    if (!item.alias.empty() || item.kind == SelectItem::Kind::Expression || collateThis || item.expr.truth)
        sql += " AS " + quoteName(item.name);
    return sql;
}

// The column `c` of the statement, named as the user wrote it, for messages.
std::string shown(const ColumnRef& c) { return c.qualifier.empty() ? c.name : c.qualifier + "." + c.name; }

bool grouped(const ColumnRef& c, const std::vector<Expr>& terms)
{
    for (const Expr& term : terms) {
        if (!term.isColumn || term.freeColumns.size() != 1)
            continue;
        const ColumnRef& g = term.freeColumns[0];
        if (sameName(g.name, c.name) &&
            (g.qualifier.empty() || c.qualifier.empty() || sameName(g.qualifier, c.qualifier)))
            return true;
    }
    return false;
}

// A totalling query shows only grouped columns and totals, as the dialect requires.
void requireGrouped(const Expr& e, const std::vector<Expr>& terms)
{
    for (const ColumnRef& c : e.freeColumns)
        if (!grouped(c, terms))
            throw StatementError(
                "The column '" + shown(c) +
                "' must be in GROUP BY or inside a total such as Sum or Count, as this statement totals rows");
}

// A totalling query (a total in its select list, HAVING or ORDER BY, or GROUP BY) shows
// only grouped columns and totals.
void requireGroupedItems(const Core& core, bool orderTotals)
{
    if (core.aggregate || !core.groupBy.empty() || core.havingExpr || orderTotals) {
        for (const SelectItem& item : core.items) {
            if (item.kind == SelectItem::Kind::Star)
                throw StatementError(
                    "This statement totals rows, so it cannot select *: name each column, grouped or inside a total");
            requireGrouped(item.expr, core.groupTerms);
        }
        if (core.havingExpr)
            requireGrouped(*core.havingExpr, core.groupTerms);
    }
}

}  // namespace

// ---- the parts of a query ------------------------------------------------------------

std::string Core::selectList(bool collate) const
{
    std::vector<std::string> parts;
    for (const SelectItem& item : items)
        parts.push_back(itemSql(item, collate));
    return joined(parts, ", ");
}

std::string Core::tail() const
{
    std::string out;
    if (!from.empty())
        out += " FROM " + from;
    if (!where.empty())
        out += " WHERE " + where;
    if (!groupBy.empty())
        out += " GROUP BY " + groupBy;
    if (!having.empty())
        out += " HAVING " + having;
    return out;
}

std::string Core::sql(bool collate) const
{
    return std::string("SELECT ") + (distinct ? "DISTINCT " : "") + selectList(collate || distinct) + tail();
}

// ---- reading a query ---------------------------------------------------------------------

namespace {

// The result columns: the first member's names; the types common to all members.
void mergeResultColumns(Query& query)
{
    for (const SelectItem& item : query.cores[0].items) {
        query.columnsKnown = query.columnsKnown && item.columnsKnown;
        query.columns.insert(query.columns.end(), item.columns.begin(), item.columns.end());
    }
    for (std::size_t m = 1; m < query.cores.size(); ++m) {
        std::vector<ScopeColumn> other;
        for (const SelectItem& item : query.cores[m].items) {
            query.columnsKnown = query.columnsKnown && item.columnsKnown;
            other.insert(other.end(), item.columns.begin(), item.columns.end());
        }
        if (other.size() != query.columns.size()) {
            query.columnsKnown = false;
            continue;
        }
        for (std::size_t i = 0; i < other.size(); ++i) {
            ScopeColumn& column = query.columns[i];
            if (column.type == other[i].type)
                continue;
            column.type = commonType(column.type, other[i].type);
            column.field = fieldFor(column.name, column.type);
        }
    }
}

struct OrderClause {
    std::vector<std::string> terms;  // as the engine reads them, with their direction
    std::vector<ResolvedTerm> keys;  // one member only: each term resolved
    std::vector<bool> descending;    // one member only
};

// ORDER BY in the dialect's text order; for one member, its terms as expressions too
// (query.orderKeys), each checked against the member's grouping.
OrderClause orderClause(Query& query)
{
    const bool compound = query.cores.size() > 1;
    const Core& first = query.cores[0];
    OrderClause order;
    for (const OrderTerm& term : query.order) {
        const ResolvedTerm key = resolveTerm(term, first, query.columns);
        std::string sql = valueSql(term.expr);
        if (isTextual(key.type))  // the members of a union are sorted by their columns only
            sql = compound || key.sortSql.empty() ? collated(sql, valuePrecedence(term.expr)) : key.sortSql;
        order.terms.push_back(sql + (term.descending ? " DESC" : ""));
        if (compound)
            continue;
        if (first.distinct)
            requireShownUnderDistinct(term, key, first);
        if ((first.aggregate || !first.groupBy.empty() || query.orderAggregate) && !key.namesColumn)
            requireGrouped(term.expr, first.groupTerms);
        order.keys.push_back(key);
        order.descending.push_back(term.descending);
        query.orderKeys.push_back((key.sortSql.empty() ? key.sql : key.sortSql) + (term.descending ? " DESC" : ""));
    }
    return order;
}

// The engine's text of the whole query: its members joined by their unions, then ORDER BY
// and the LIMIT that TOP makes.
void writeQuery(Query& query, const OrderClause& order, Parser& parser)
{
    const bool compound = query.cores.size() > 1;
    const Core& first = query.cores[0];
    const bool deduplicated = std::find(query.unionOps.begin(), query.unionOps.end(), "UNION") != query.unionOps.end();
    for (std::size_t i = 0; i < query.cores.size(); ++i) {
        const Core& core = query.cores[i];
        if (i)
            query.sql += " " + query.unionOps[i - 1] + " ";
        // A limited member of a union is limited on its own, as TOP says.
        if (compound && !core.top.empty())
            query.sql += "SELECT * FROM (" + core.sql(deduplicated) + " LIMIT " + topLimit(core, {}, {}) + ")";
        else if (std::optional<std::string> twoSteps = compound ? std::nullopt : parser.pregrouped(core))
            query.sql += *twoSteps;
        else
            query.sql += core.sql(deduplicated);
    }
    if (!order.terms.empty())
        query.sql += " ORDER BY " + joined(order.terms, ", ");
    if (!compound && !first.top.empty()) {
        query.limit = topLimit(first, order.keys, order.descending);
        query.sql += " LIMIT " + query.limit;
    }
}

}  // namespace

Query Parser::parseQuery()
{
    const Nesting nesting(*this);
    if (core_ >= 0)
        holdsSubquery_[static_cast<std::size_t>(core_)] = true;
    Query query;
    query.cores.push_back(parseCore());
    while (acceptWord("UNION")) {
        query.unionOps.push_back(acceptWord("ALL") ? "UNION ALL" : "UNION");
        query.cores.push_back(parseCore());
    }
    const bool compound = query.cores.size() > 1;
    mergeResultColumns(query);
    if (isWord("ORDER")) {
        const KeptLevel outer(*this);
        aggregateSeen_ = &query.orderAggregate;
        core_ = compound ? -1 : query.cores[0].id;
        if (!compound)
            scope_ = &query.cores[0].scope, groupTerms_ = &query.cores[0].groupTerms;
        query.order = parseOrderBy();
    }
    for (const Core& core : query.cores)
        requireGroupedItems(core, !compound && query.orderAggregate);
    writeQuery(query, orderClause(query), *this);
    checkLength(query.sql);
    return query;
}

Core Parser::parseCore()
{
    expectWord("SELECT");
    Core core;
    const KeptLevel outer(*this);
    aggregateSeen_ = &core.aggregate;
    core.id = core_ = static_cast<int>(holdsSubquery_.size());
    holdsSubquery_.push_back(false);
    groupTerms_ = nullptr;
    core.scope.outer = scope_;
    scope_ = &core.scope;
    if (acceptWord("DISTINCT"))
        core.distinct = true;
    else if (!acceptWord("DISTINCTROW"))  // one table: the same as no DISTINCTROW
        acceptWord("ALL");
    if (acceptWord("TOP")) {
        if (peek().kind != SqlTokenKind::Number || !allDigits(peek().text))
            syntaxError();
        core.top = take().text;
        core.top.erase(0, std::min(core.top.find_first_not_of('0'), core.top.size() - 1));
        if (acceptWord("PERCENT")) {
            core.topPercent = true;
            if (core.top.size() > 3 || std::stoi(core.top) > 100)
                throw StatementError("TOP ... PERCENT takes a number from 0 to 100");
        }
        if (core.top.size() > 18)
            throw StatementError("TOP takes a number of rows below 1000000000000000000");
    }
    // The select list names what FROM brings, so FROM and the clauses after it are read
    // first and the list after them.
    const std::size_t listStart = pos_;
    skipSelectList();
    const std::size_t listEnd = pos_;
    if (isWord("INTO"))
        throw StatementError(std::string(kOnlySelect) + ": SELECT ... INTO would make a table");
    if (acceptWord("FROM"))
        parseFrom(core);
    if (acceptWord("WHERE")) {
        aggregateSeen_ = nullptr;
        const Expr where = parseCriteria();
        if (where.hasAggregate)
            throw StatementError("A total such as Sum or Count cannot stand in WHERE: use HAVING");
        core.where = where.sql;
        aggregateSeen_ = &core.aggregate;
    }
    if (acceptWord("GROUP"))
        parseGroupBy(core);
    groupTerms_ = &core.groupTerms;
    if (acceptWord("HAVING")) {
        core.havingExpr = parseCriteria();
        core.having = core.havingExpr->sql;
    }
    const std::size_t clausesEnd = pos_;
    pos_ = listStart;
    parseSelectList(core);
    if (pos_ != listEnd)
        syntaxError();
    pos_ = clausesEnd;
    return core;
}

// Moves past the select list: to the first FROM, WHERE, GROUP, HAVING, ORDER, UNION or INTO
// outside parentheses, or to a closing parenthesis, a ';' or the end.
void Parser::skipSelectList()
{
    int depth = 0;
    for (;;) {
        const SqlToken& token = peek();
        if (token.kind == SqlTokenKind::End)
            return;
        if (depth == 0) {
            if (token.kind == SqlTokenKind::Name)
                for (std::string_view word : {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTO"})
                    if (upperAscii(token.text) == word)
                        return;
            if (isSymbol(")") || isSymbol(";"))
                return;
        }
        if (isSymbol("("))
            ++depth;
        if (isSymbol(")"))
            --depth;
        take();
    }
}

void Parser::parseSelectList(Core& core)
{
    std::size_t position = 0;
    do
        core.items.push_back(parseSelectItem(core, position++));
    while (acceptSymbol(","));
}

// * over a mirrored join: each table's columns in the order the tables were written.
static std::string starsInWrittenOrder(const Scope& scope)
{
    std::vector<std::string> stars;
    for (const ScopeTable& table : scope.tables) {
        const std::string& owner = table.alias.empty() ? table.name : table.alias;
        if (owner.empty())
            return "*";  // a subquery without a name: the engine's order
        stars.push_back(quoteName(owner) + ".*");
    }
    return joined(stars, ", ");
}

// *, table.*, or an expression with an optional alias. Jet names an expression without
// alias Expr1000, Expr1001, ... after its place in the list.
SelectItem Parser::parseSelectItem(const Core& core, std::size_t position)
{
    SelectItem item;
    const bool star = isSymbol("*");
    const bool tableStar = !star && atNameToken() && (isSymbol(".", 1) || isSymbol("!", 1)) && isSymbol("*", 2);
    if (star || tableStar) {
        item.kind = SelectItem::Kind::Star;
        std::string owner;
        if (tableStar)
            owner = take().text, take();
        take();
        item.starSql = owner.empty() ? "*" : quoteName(owner) + ".*";
        if (owner.empty() && core.mirroredJoin)
            item.starSql = starsInWrittenOrder(core.scope);
        bool found = false;
        for (const ScopeTable& table : core.scope.tables) {
            if (!owner.empty() && !sameName(owner, table.alias.empty() ? table.name : table.alias))
                continue;
            found = true;
            item.columnsKnown = item.columnsKnown && table.known;
            item.columns.insert(item.columns.end(), table.columns.begin(), table.columns.end());
        }
        item.columnsKnown = item.columnsKnown && found;
        return item;
    }
    item.expr = parseExpression();
    item.kind = item.expr.isColumn ? SelectItem::Kind::Column : SelectItem::Kind::Expression;
    if (acceptWord("AS")) {
        if (!atNameToken())
            syntaxError();
        item.alias = take().text;
    }
    if (!item.alias.empty())
        item.name = item.alias;
    else if (item.kind == SelectItem::Kind::Column)
        item.name = item.expr.columnName;
    else
        item.name = "Expr" + std::to_string(1000 + position);
    ScopeColumn column;
    column.name = item.name;
    column.type = valueType(item.expr);
    column.sql = valueSql(item.expr);
    if (item.kind == SelectItem::Kind::Column) {
        item.columnsKnown = item.expr.type != Type::Unknown;
        if (item.expr.field) {
            column.field = *item.expr.field;
            column.field->name = item.name;
        }
    } else {
        column.field = fieldFor(item.name, column.type);
    }
    item.columns.push_back(std::move(column));
    return item;
}

std::vector<OrderTerm> Parser::parseOrderBy()
{
    expectWord("ORDER");
    expectWord("BY");
    readingOrder_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{readingOrder_};
    std::vector<OrderTerm> terms;
    do {
        OrderTerm term;
        const std::size_t start = pos_;
        term.expr = parseExpression();
        for (std::size_t t = start; t < pos_; ++t)
            term.written += (t > start ? " " : "") + tokens_[t].text;
        if (acceptWord("DESC"))
            term.descending = true;
        else
            acceptWord("ASC");
        terms.push_back(std::move(term));
    } while (acceptSymbol(","));
    return terms;
}

// GROUP BY terms group texts in the dialect's text order, by a key made once per row.
void Parser::parseGroupBy(Core& core)
{
    expectWord("BY");
    std::vector<std::string> parts;
    do {
        Expr term = parseExpression();
        if (term.hasAggregate)
            throw StatementError("GROUP BY cannot group by a total such as Sum or Count");
        parts.push_back(isTextual(term.type) ? std::string(fn::kTextKey) + "(" + valueSql(term) + ")" : valueSql(term));
        core.groupTerms.push_back(std::move(term));
    } while (acceptSymbol(","));
    core.groupBy = joined(parts, ", ");
}

// ---- FROM -----------------------------------------------------------------------------

void Parser::parseFrom(Core& core)
{
    FromFacts facts;
    std::vector<std::string> items;
    do
        items.push_back(parseFromItem(facts, core.scope));
    while (acceptSymbol(","));
    core.from = joined(items, ", ");
    core.singleTable = items.size() == 1 && facts.tables == 1 && !facts.complex;
    core.tableName = facts.name;
    core.rowidOwner = facts.owner;
    core.mirroredJoin = facts.mirrored;
}

// A table reference followed by any number of joins. The engine has no RIGHT JOIN:
// "a RIGHT JOIN b ON c" is written "b LEFT JOIN a ON c", the joins before it in parentheses.
std::string Parser::parseFromItem(FromFacts& facts, Scope& scope)
{
    std::string sql = parseTableReference(facts, scope);
    bool joined = false;
    for (;;) {
        std::string join;
        if (acceptWord("INNER") || isWord("JOIN")) {
            join = "INNER JOIN";
        } else if (acceptWord("LEFT")) {
            acceptWord("OUTER");
            join = "LEFT JOIN";
        } else if (acceptWord("RIGHT")) {
            acceptWord("OUTER");
            join = "RIGHT JOIN";
        } else {
            return sql;
        }
        expectWord("JOIN");
        facts.complex = true;
        const std::string right = parseTableReference(facts, scope);
        expectWord("ON");
        const std::string on = parseCriteria().sql;
        if (join == "RIGHT JOIN") {
            sql = right + " LEFT JOIN " + (joined ? "(" + sql + ")" : sql) + " ON " + on;
            facts.mirrored = true;
        } else {
            sql += " " + join + " " + right + " ON " + on;
        }
        joined = true;
    }
}

// A table by name, a subquery, or joins in parentheses; each with an optional alias.
std::string Parser::parseTableReference(FromFacts& facts, Scope& scope)
{
    if (acceptSymbol("(")) {
        const Nesting nesting(*this);
        facts.complex = true;
        if (isWord("SELECT")) {
            const Query query = parseQuery();
            expectSymbol(")");
            const std::string alias = parseAlias();
            ScopeTable table;
            table.alias = alias;
            table.known = query.columnsKnown;
            for (ScopeColumn column : query.columns) {
                column.sql = alias.empty() ? quoteName(column.name) : quoteName(alias) + "." + quoteName(column.name);
                table.columns.push_back(std::move(column));
            }
            scope.tables.push_back(std::move(table));
            const std::string sql = "(" + query.sql + ")";
            return alias.empty() ? sql : sql + " AS " + quoteName(alias);
        }
        const std::string sql = "(" + parseFromItem(facts, scope) + ")";
        expectSymbol(")");
        return sql;
    }
    if (!atNameToken())
        syntaxError();
    const std::string name = take().text;
    if (isSymbol(".") || isSymbol("!"))
        syntaxError();
    const std::string alias = parseAlias();
    ++facts.tables;
    facts.name = name;
    facts.owner = quoteName(alias.empty() ? name : alias);
    scope.tables.push_back(tableOf(name, alias));
    return alias.empty() ? quoteName(name) : quoteName(name) + " AS " + quoteName(alias);
}

std::string Parser::parseAlias()
{
    if (acceptWord("AS")) {
        if (!atNameToken())
            syntaxError();
        return take().text;
    }
    return atNameToken() ? take().text : std::string();
}

// A table of the schema with its columns, or an unknown one.
ScopeTable Parser::tableOf(const std::string& name, const std::string& alias) const
{
    ScopeTable table;
    table.name = name;
    table.alias = alias;
    const std::string owner = quoteName(alias.empty() ? name : alias);
    for (const SchemaTable& schemaTable : schema_) {
        if (!sameName(schemaTable.name, name))
            continue;
        table.known = true;
        for (const SchemaColumn& c : schemaTable.columns) {
            ScopeColumn column;
            column.name = c.name;
            column.field = fieldFromDeclaredType(c.name, c.declaredType);
            column.type = column.field ? typeOf(column.field->kind) : Type::Other;
            column.sql = owner + "." + quoteName(c.name);
            column.single = isSingleType(c.declaredType);
            table.columns.push_back(std::move(column));
        }
        break;
    }
    return table;
}

}  // namespace store::dialect
