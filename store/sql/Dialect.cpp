/*
 * Holds the dialect Parser's token helpers, the quoting of names and texts, the limits on a
 * statement's size, the PARAMETERS declaration, and translateStatement, which drives them.
 * translateStatement tokenizes the text and reads any PARAMETERS declaration first. It then
 * requires SELECT, parses the query and requires the end of the text. Finally it fills a
 * Translation with the engine SQL, its parameters, the result's fields and, through
 * describeRowSource, the extra statements that let a single-table selection be updated. Each
 * statement it stores passes through the parser's withTotals first.
 */
#include "store/sql/Dialect.h"

#include <algorithm>

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/Errors.h"

namespace store {
namespace dialect {

// An empty list gives an empty string; the separator goes only between parts.
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

namespace {

constexpr const char* kTooComplex = "The statement is too complex";

// Writes an offending token for an error message as a statement writes it: brackets for a
// bracketed name, # for a date, single quotes otherwise.
std::string shown(const SqlToken& token)
{
    switch (token.kind) {
    case SqlTokenKind::QuotedName: return "[" + token.text + "]";
    case SqlTokenKind::Date: return "#" + token.text + "#";
    default: return "'" + token.text + "'";
    }
}

// Encloses value in `quote`, doubling each quote inside it: quoteText("it's") gives 'it''s', and
// quoteName("a`b") gives `a``b`.
std::string quoted(std::string_view value, char quote)
{
    std::string out(1, quote);
    for (char c : value) {
        if (c == quote)
            out += quote;
        out += c;
    }
    return out + quote;
}

}  // namespace

std::string quoteName(std::string_view name) { return quoted(name, '`'); }
std::string quoteText(std::string_view value) { return quoted(value, '\''); }

// ---- tokens ------------------------------------------------------------------

const SqlToken& Parser::peek(std::size_t ahead) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }

// peek clamps to the last token and take never moves past it, so at the end every take returns
// that same last token.
const SqlToken& Parser::take()
{
    const SqlToken& token = peek();
    if (pos_ + 1 < tokens_.size())
        ++pos_;
    return token;
}

// upperWord must be upper case; bracketed names never count as words.
bool Parser::isWord(std::string_view upperWord, std::size_t ahead) const
{
    const SqlToken& token = peek(ahead);
    return token.kind == SqlTokenKind::Name && upperAscii(token.text) == upperWord;
}

bool Parser::acceptWord(std::string_view upperWord)
{
    if (!isWord(upperWord))
        return false;
    take();
    return true;
}

void Parser::expectWord(std::string_view upperWord)
{
    if (!acceptWord(upperWord))
        syntaxError();
}

bool Parser::isSymbol(std::string_view symbol, std::size_t ahead) const
{
    const SqlToken& token = peek(ahead);
    return token.kind == SqlTokenKind::Symbol && token.text == symbol;
}

bool Parser::acceptSymbol(std::string_view symbol)
{
    if (!isSymbol(symbol))
        return false;
    take();
    return true;
}

void Parser::expectSymbol(std::string_view symbol)
{
    if (!acceptSymbol(symbol))
        syntaxError();
}

bool Parser::atNameToken(std::size_t ahead) const
{
    const SqlToken& token = peek(ahead);
    // A bracketed name is always a name; a bare one is a name only if it is not a reserved word.
    return token.kind == SqlTokenKind::QuotedName || (token.kind == SqlTokenKind::Name && !isReservedWord(token.text));
}

// Limits on what one statement may become: far below anything that could exhaust the
// memory or the stack, far above what anyone types.
constexpr int kMaxDepth = 200;
// 1 << 20 is 1,048,576 characters.
constexpr std::size_t kMaxEngineText = 1 << 20;

Parser::Nesting::Nesting(Parser& parser) : parser_(parser)
{
    // The depth is undone before throwing, because no destructor runs for a constructor that
    // throws.
    if (++parser_.depth_ > kMaxDepth) {
        --parser_.depth_;
        throw StatementError(kTooComplex);
    }
}

void Parser::checkLength(const std::string& sql)
{
    if (sql.size() > kMaxEngineText)
        throw StatementError(kTooComplex);
}

void Parser::syntaxError() const
{
    // At the End token the message says the statement stopped early, instead of showing a token.
    if (peek().kind == SqlTokenKind::End)
        throw StatementError("Syntax error: the statement ends too early");
    throw StatementError("Syntax error near " + shown(peek()));
}

// ---- statement ------------------------------------------------------------------

// PARAMETERS [a] type, [b] type; -- the type may be missing, or several words
// with a size in parentheses. A name declared twice is one parameter.
void Parser::parseParameterDeclaration(std::vector<std::string>& parameters)
{
    // Without PARAMETERS nothing is consumed and `parameters` is left as it was.
    if (!acceptWord("PARAMETERS"))
        return;
    do {
        // A parameter's name may be bracketed or bare.
        if (peek().kind != SqlTokenKind::QuotedName && peek().kind != SqlTokenKind::Name)
            syntaxError();
        const std::string name = take().text;
        std::string type;
        // The first word of the type is kept upper-cased, and later words are consumed and
        // dropped. Any word may be followed by a size in parentheses, which must be a single
        // number, so [n] Text (50) gives the type TEXT.
        while (peek().kind == SqlTokenKind::Name) {
            if (type.empty())
                type = upperAscii(take().text);
            else
                take();
            if (!acceptSymbol("("))
                continue;
            if (peek().kind != SqlTokenKind::Number)
                syntaxError();
            take();
            expectSymbol(")");
        }
        declareParameter(name, type);
    } while (acceptSymbol(","));
    // The declaration must end with ';' before the SELECT.
    expectSymbol(";");
    parameters = parameterNames_;
}

void Parser::expectStatementEnd()
{
    // One ';' is allowed only at the very end; more text after it is refused as a second
    // statement.
    if (acceptSymbol(";") && peek().kind != SqlTokenKind::End)
        throw StatementError(std::string(kOnlySelect) + ": more text follows the ';'");
    if (peek().kind != SqlTokenKind::End)
        syntaxError();
}

// ---- facts for updatable results -------------------------------------------------

namespace {

void describeRowSource(const Query& query, Translation& translation)
{
    // Only a single core without an aggregate ordering qualifies; otherwise updatable stays false
    // and the extra statements stay empty.
    if (query.cores.size() != 1 || query.orderAggregate)
        return;
    const Core& core = query.cores[0];
    if (!core.singleTable || core.distinct || core.aggregate || !core.groupBy.empty() || !core.having.empty())
        return;
    if (upperAscii(core.tableName).starts_with("SQLITE_"))
        return;  // the engine's own tables
    // Any computed item in the select list makes the rows not updatable.
    for (const SelectItem& item : core.items)
        if (item.kind == SelectItem::Kind::Expression)
            return;

    const std::string rowid = core.rowidOwner + ".rowid";
    // Rows come in the table's own order unless the statement sorts them; an index the
    // engine picks for the WHERE must not reorder them.
    std::vector<std::string> order = query.orderKeys;
    // The rowid goes after the statement's own keys, so it only breaks their ties.
    order.push_back(rowid);
    translation.updatable = true;
    translation.table = core.tableName;
    std::string rows = " FROM " + core.from;
    if (!core.where.empty())
        rows += " WHERE " + core.where;
    rows += " ORDER BY " + joined(order, ", ");
    if (!query.limit.empty())
        rows += " LIMIT " + query.limit;
    // keysetSql and orderedSql share one FROM, WHERE, ORDER BY and LIMIT, so their rows line up
    // one for one; columnsSql rereads a single row by the rowid bound to ?1.
    translation.keysetSql = "SELECT " + rowid + rows;
    translation.orderedSql = "SELECT " + core.selectList(false) + rows;
    translation.columnsSql = "SELECT " + core.selectList(false) + " FROM " + core.from + " WHERE " + rowid + " = ?1";
}

}  // namespace
}  // namespace dialect

Translation translateStatement(std::string_view accessSql, const Schema& schema)
{
    using namespace dialect;
    Parser parser(tokenizeSql(accessSql), schema);
    // The mark is sought in the raw text, so it counts wherever it appears, even inside a quoted
    // text.
    if (accessSql.find(kTotalMark) != std::string_view::npos)
        parser.writeTotalsAsBuilt();
    Translation translation;
    // The declaration is read before anything else, so declared names come first among the
    // parameters.
    parser.parseParameterDeclaration(translation.parameters);
    const SqlToken& first = parser.peek();
    // If nothing is left after any declaration, the statement is empty; a first word other than
    // SELECT is named in the refusal.
    if (first.kind == SqlTokenKind::End)
        throw StatementError("The statement is empty: only a single SELECT statement can be run here");
    if (!parser.isWord("SELECT")) {
        if (first.kind == SqlTokenKind::Name)
            throw StatementError(std::string(kOnlySelect) + ", not " + upperAscii(first.text));
        throw StatementError(std::string(kOnlySelect));
    }
    const Query query = parser.parseQuery();
    parser.expectStatementEnd();
    translation.sql = parser.withTotals(query.sql);
    translation.parameters = parser.parameterNames();
    translation.parameterTypes = parser.parameterTypes();
    // When any column is unknown, fields stays empty rather than partly filled.
    if (query.columnsKnown)
        for (const ScopeColumn& column : query.columns)
            translation.fields.push_back(column.field);
    describeRowSource(query, translation);
    // The derived statements go through withTotals just as sql did.
    translation.keysetSql = parser.withTotals(translation.keysetSql);
    translation.columnsSql = parser.withTotals(translation.columnsSql);
    translation.orderedSql = parser.withTotals(translation.orderedSql);
    return translation;
}

}  // namespace store
