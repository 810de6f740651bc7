// The primaries of the Access-style dialect: literals, names (columns, resolved against the
// tables the statement can reach, and declared parameters), function calls, subqueries and
// parenthesised expressions.
#include <algorithm>
#include <cstdlib>

#include "store/sql/DialectCalls.h"
#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/Errors.h"

namespace store::dialect {

// Numbers are typed by their text: "42" is an Integer with isInteger set, "3.5" is a Float, and
// "3000000000" is all digits but above 2147483647, so it is a Float whose isInteger is still true,
// which ORDER BY reads as a column place.
Expr Parser::parsePrimary()
{
    const SqlToken& token = peek();
    switch (token.kind) {
    case SqlTokenKind::Number: {
        const std::string text = take().text;
        const bool whole = text.find_first_not_of("0123456789") == std::string::npos;
        const double value = std::strtod(text.c_str(), nullptr);
        Expr e = make(text, kPrimary, whole && value <= 2147483647.0 ? Type::Integer : Type::Float);
        e.number = value;
        e.isLiteral = e.isLeaf = true;
        e.isInteger = whole;
        return e;
    }
    case SqlTokenKind::Text: {
        Expr e = make(quoteText(token.text), kPrimary, Type::Text);
        e.text = take().text;
        e.isLiteral = e.isLeaf = true;
        return e;
    }
    case SqlTokenKind::Date: {
        const std::string stored = dateLiteralText(take().text);
        // Only a date literal on 1899-12-30 with a time other than midnight is typed Time; that
        // day at 00:00:00, like any other date, stays a DateTime.
        Expr e =
            make(quoteText(stored), kPrimary,
                 stored.starts_with("1899-12-30 ") && stored != "1899-12-30 00:00:00" ? Type::Time : Type::DateTime);
        e.isLiteral = e.isLeaf = e.isDateLiteral = true;
        return e;
    }
    case SqlTokenKind::QuotedName: return parseNameReference();
    case SqlTokenKind::Name:
        // The call test comes before EXISTS and the literal words, so those branches are reached
        // only when the name is not followed by "(" or is a reserved word that is not a known
        // function.
        if (isSymbol("(", 1) && (isKnownFunction(token.text) || !isReservedWord(token.text)))
            return parseCall();
        if (acceptWord("EXISTS"))
            return subquery("EXISTS");
        // Every literal word but NULL is a Boolean that also carries its number, read from its
        // engine text by atof.
        if (const char* literal = literalWord(token.text)) {
            take();
            const bool isNull = std::string_view(literal) == "NULL";
            Expr e = make(literal, kPrimary, isNull ? Type::Null : Type::Boolean);
            e.isLeaf = true;
            if (!isNull)
                e.number = std::atof(literal), e.isLiteral = true;
            return e;
        }
        if (isReservedWord(token.text))
            syntaxError();
        return parseNameReference();
    case SqlTokenKind::Symbol:
        if (token.text == "(")
            return parseParenthesised();
        // syntaxError never returns, so the Symbol case does not run on into End.
        syntaxError();
    case SqlTokenKind::End: break;
    }
    syntaxError();
}

// EXISTS (SELECT ...): true when the subquery gives a row.
Expr Parser::subquery(std::string_view keyword)
{
    expectSymbol("(");
    if (!isWord("SELECT"))
        syntaxError();
    Expr e = make(std::string(keyword) + " (" + parseQuery().sql + ")", kPrimary, Type::Boolean);
    // The engine gives EXISTS as 1 or 0, so it is marked as a truth value and written -(sql) where
    // a value is needed.
    e.truth = true;
    expectSymbol(")");
    return e;
}

// A column, perhaps qualified by its table (table.column or table!column), or a
// declared parameter in brackets.
Expr Parser::parseNameReference()
{
    // The token is copied because take moves on, and the isSymbol test after it looks at the token
    // following the name.
    const SqlToken first = take();
    const bool qualified = isSymbol(".") || isSymbol("!");
    // Only a bracketed name standing alone can be a parameter: first one already declared or seen,
    // then an undeclared one; a bare name always resolves as a column.
    if (first.kind == SqlTokenKind::QuotedName && !qualified) {
        const auto found = std::find(parameters_.begin(), parameters_.end(), upperAscii(first.text));
        if (found != parameters_.end())
            return parameterReference(static_cast<std::size_t>(found - parameters_.begin()));
        if (std::optional<Expr> parameter = undeclaredParameter(first.text))
            return *parameter;
    }
    if (!qualified) {
        Expr e = resolveColumn("", first.text, quoteName(first.text));
        // bareName is set only for an unqualified name, which lets ORDER BY match it to an alias
        // of the select list.
        e.bareName = first.text;
        return covered(std::move(e));
    }
    std::string sql = quoteName(first.text);
    std::string qualifier = first.text, name;
    while (acceptSymbol(".") || acceptSymbol("!")) {
        if (!atNameToken())
            syntaxError();
        // Each further part shifts the previous name into the qualifier, so a.b.c resolves column
        // c of the table called b, while sql keeps all three parts quoted.
        if (!name.empty())
            qualifier = name;
        name = take().text;
        sql += "." + quoteName(name);
    }
    return covered(resolveColumn(qualifier, name, std::move(sql)));
}

Expr Parser::covered(Expr e) const
{
    if (!groupTerms_ || e.freeColumns.empty())
        return e;
    // A group term covers the expression only when its engine text is identical, so `t`.`x` does
    // not cover `x`.
    for (const Expr& term : *groupTerms_)
        if (term.sql == e.sql) {
            e.freeColumns.clear();
            break;
        }
    return e;
}

Expr Parser::resolveColumn(const std::string& qualifier, const std::string& name, std::string sql) const
{
    Expr e = make(std::move(sql));
    e.isColumn = e.isLeaf = true;
    e.columnName = name;
    // The column is recorded as free before the lookup, so the grouping rule applies even to a
    // name no known table has.
    e.freeColumns.push_back({qualifier, name});
    const std::string wanted = upperAscii(name), owner = upperAscii(qualifier);
    for (const Scope* scope = scope_; scope; scope = scope->outer) {
        for (const ScopeTable& table : scope->tables) {
            // Scopes are searched from the innermost outward; the first table whose alias, or name
            // when it has no alias, matches the qualifier and that has the column sets the type,
            // field and Single flag; with no match the type stays Unknown.
            if (!owner.empty() && owner != upperAscii(table.alias.empty() ? table.name : table.alias))
                continue;
            for (const ScopeColumn& column : table.columns) {
                if (upperAscii(column.name) != wanted)
                    continue;
                e.type = column.type;
                e.field = column.field;
                e.single = column.single;
                return e;
            }
        }
    }
    return e;
}

Expr Parser::parseCall()
{
    const std::string name = take().text;
    expectSymbol("(");
    std::vector<Expr> args;
    // * counts as an argument only when ")" follows it at once.
    const bool star = isSymbol("*") && isSymbol(")", 1);
    if (star) {
        take();
        args.push_back(make("*"));
    } else if (!isSymbol(")")) {
        do
            args.push_back(parseExpression());
        while (acceptSymbol(","));
    }
    expectSymbol(")");
    const CallRow* row = findCall(name, static_cast<int>(args.size()));
    if (!row) {
        // A known name with no row for this many arguments was given the wrong count.
        if (isKnownFunction(name))
            throw StatementError("The function " + name + " is given the wrong number of arguments");
        throw StatementError("Unknown function '" + name + "'");
    }
    if (star && !row->acceptsStar)
        throw StatementError("Syntax error: only Count can take * as its argument");
    if (row->aggregate)
        sawAggregate();
    Expr e = row->build(args);
    checkLength(e.sql);
    // A total is returned as a mark and not passed through covered, so that withTotals can write
    // it later in one or two steps.
    if (row->aggregate)
        return markedTotal(upperAscii(row->name), std::move(e), args);
    return covered(std::move(e));
}

Expr Parser::parseParenthesised()
{
    expectSymbol("(");
    if (isWord("SELECT")) {
        const Query query = parseQuery();
        expectSymbol(")");
        // A parenthesised subquery takes the type of its first result column, or Unknown when its
        // columns are not known.
        return make("(" + query.sql + ")", kPrimary, query.columns.empty() ? Type::Unknown : query.columns[0].type);
    }
    Expr inner = parseExpression();
    expectSymbol(")");
    Expr e = combine("(" + inner.sql + ")", kPrimary, inner.type, {&inner});
    // The truth flag survives the parentheses, so (a = b) is still written -(...) where a value is
    // needed.
    e.truth = inner.truth;
    return covered(std::move(e));
}

}  // namespace store::dialect
