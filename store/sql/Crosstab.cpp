/*
 * Turns a crosstab statement into ordinary engine SQL in two steps. planCrosstab tokenizes the
 * text and finds its clauses at parenthesis depth zero. It rebuilds them as one grouped SELECT
 * whose columns are the row headings, then the pivot expression as acc_pivot, then the aggregate
 * as acc_cell, and translates that with translateStatement. It also reads any IN list and builds
 * valuesSql, which fetches the distinct pivot values. Once the caller has the values,
 * crosstabTranslation wraps the grouped statement in a WITH and spreads each value into its own
 * column, while isCrosstab only looks at the opening words.
 */
#include "store/sql/Crosstab.h"

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/sql/SqlTokenizer.h"
#include "store/values/AccessValues.h"
#include "store/values/Errors.h"
#include "store/values/SqlFunctionNames.h"

namespace store {
namespace {

using dialect::quoteName;
using dialect::quoteText;

// The word must be given in upper case, since only the token's text is upper-cased; bracketed
// names and other token kinds never match.
bool isWord(const SqlToken& t, std::string_view word)
{
    return t.kind == SqlTokenKind::Name && dialect::upperAscii(t.text) == word;
}

// The places of the tokens that open each part, found outside parentheses.
struct Parts {
    // Zero means not found. For transform, zero is also the place of a TRANSFORM that opens the
    // statement, which is why only the later parts are checked for zero.
    std::size_t transform = 0, select = 0, group = 0, groupEnd = 0, pivot = 0, in = 0;
};

// Depth changes before the test, so the parentheses themselves are skipped along with all they
// enclose. GROUP counts only before PIVOT, and HAVING or ORDER only between GROUP and PIVOT. A
// later GROUP or PIVOT at depth zero replaces an earlier one, and a new PIVOT forgets any IN seen
// before it.
Parts partsOf(const std::vector<SqlToken>& tokens)
{
    Parts p;
    int depth = 0;
    bool seenTransform = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.kind == SqlTokenKind::Symbol && t.text == "(")
            ++depth;
        if (t.kind == SqlTokenKind::Symbol && t.text == ")")
            --depth;
        if (depth != 0)
            continue;
        if (!seenTransform && isWord(t, "TRANSFORM"))
            p.transform = i, seenTransform = true;
        else if (seenTransform && !p.select && isWord(t, "SELECT"))
            p.select = i;
        else if (p.select && !p.pivot && isWord(t, "GROUP"))
            p.group = i;
        else if (p.group && !p.groupEnd && !p.pivot && (isWord(t, "HAVING") || isWord(t, "ORDER")))
            p.groupEnd = i;
        else if (p.select && isWord(t, "PIVOT"))
            p.pivot = i, p.in = 0;
        else if (p.pivot && isWord(t, "IN"))
            p.in = i;
    }
    if (!p.select)
        throw StatementError("Syntax error: a crosstab needs SELECT after TRANSFORM's aggregate");
    if (!p.pivot)
        throw StatementError(
            "Syntax error: a crosstab ends with PIVOT and the expression whose values make its columns");
    if (!p.group)
        throw StatementError("Syntax error: a crosstab needs GROUP BY with its row headings");
    // With neither HAVING nor ORDER the grouping text runs right up to PIVOT, so groupEnd always
    // marks where it stops.
    if (!p.groupEnd)
        p.groupEnd = p.pivot;
    return p;
}

// The statement's text from token `from` up to token `to`.
std::string textBetween(std::string_view sql, const std::vector<SqlToken>& tokens, std::size_t from, std::size_t to)
{
    // The text runs from the first character of token `from` to the first character of token `to`,
    // so any whitespace before `to` is kept; a `to` past the last token takes the rest of the
    // statement.
    const std::size_t end = to < tokens.size() ? tokens[to].offset : sql.size();
    return std::string(sql.substr(tokens[from].offset, end - tokens[from].offset));
}

// The IN list's values: texts and numbers written out, each once.
std::vector<PivotValue> listedValues(const std::vector<SqlToken>& tokens, std::size_t in)
{
    std::vector<PivotValue> values;
    // The token after IN must open the list; its items are texts or optionally negated numbers,
    // separated by commas.
    std::size_t i = in + 1;
    if (tokens[i].kind != SqlTokenKind::Symbol || tokens[i].text != "(")
        throw StatementError("Syntax error: IN after PIVOT takes a list in parentheses");
    for (++i;; ++i) {
        bool negative = false;
        // A minus is accepted only before a number; a minus before a text falls through to the
        // error below.
        if (tokens[i].kind == SqlTokenKind::Symbol && tokens[i].text == "-")
            negative = true, ++i;
        const SqlToken& t = tokens[i];
        if (t.kind == SqlTokenKind::Text && !negative) {
            // A text's column name is its raw text and its engine form is a quoted literal, so
            // it's becomes 'it''s'.
            values.push_back({t.text, quoteText(t.text)});
        } else if (t.kind == SqlTokenKind::Number) {
            const std::optional<double> number = access::readNumberText(t.text);
            if (!number)
                throw StatementError("Syntax error near " + t.text);
            // Numbers are read and written back through numberText, so equal numbers spelt
            // differently give the same column name and literal; the sign is applied after
            // reading.
            const std::string text = access::numberText(negative ? -*number : *number);
            values.push_back({text, text});
        } else {
            throw StatementError("The values after PIVOT ... IN must be texts or numbers written out");
        }
        // After each item, ',' continues the list and ')' ends it; anything else is an error.
        const SqlToken& next = tokens[++i];
        if (next.kind == SqlTokenKind::Symbol && next.text == ")")
            break;
        if (next.kind != SqlTokenKind::Symbol || next.text != ",")
            throw StatementError("Syntax error in the list after PIVOT ... IN");
    }
    // The IN list must be the statement's last part, followed at most by ';'.
    if (tokens[i + 1].kind != SqlTokenKind::End &&
        !(tokens[i + 1].kind == SqlTokenKind::Symbol && tokens[i + 1].text == ";"))
        throw StatementError("Syntax error: the crosstab goes on after its PIVOT ... IN list");
    return values;
}

// The aggregate without an alias of its own ("Sum(x) AS total").
std::string aggregateText(std::string_view sql, const std::vector<SqlToken>& tokens, const Parts& p)
{
    // The aggregate's text runs from after TRANSFORM up to SELECT, less a trailing AS alias. With
    // tokens TRANSFORM Sum ( x ) AS t SELECT at places 0 to 7, tokens[5] is AS, so end becomes 5
    // and the text is that of tokens 1 to 4.
    std::size_t end = p.select;
    if (end >= p.transform + 3 && isWord(tokens[end - 2], "AS"))
        end -= 2;
    // If nothing is left between TRANSFORM and end, there is no aggregate.
    if (end <= p.transform + 1)
        throw StatementError("Syntax error: TRANSFORM needs an aggregate such as Sum or Count");
    return textBetween(sql, tokens, p.transform + 1, end);
}

// Names the headings acc_h0, acc_h1, ... in order. With `collated`, each heading whose grouped
// field is a String or Memo gets COLLATE kTextOrder; a heading with an unknown or missing field
// gets none.
std::string headingList(const CrosstabPlan& plan, bool collated)
{
    std::vector<std::string> names;
    for (std::size_t h = 0; h < plan.headings; ++h) {
        const std::string name = "acc_h" + std::to_string(h);
        const bool text =
            plan.grouped.fields.size() > h && plan.grouped.fields[h] &&
            (plan.grouped.fields[h]->kind == FieldKind::String || plan.grouped.fields[h]->kind == FieldKind::Memo);
        names.push_back(collated && text ? name + " COLLATE " + fn::kTextOrder : name);
    }
    return dialect::joined(names, ", ");
}

}  // namespace

bool isCrosstab(std::string_view accessSql)
{
    const std::vector<SqlToken> tokens = tokenizeSql(accessSql);
    std::size_t i = 0;
    // A leading PARAMETERS declaration is skipped through its ';'. If no ';' follows, i stops on
    // the End token and the test fails.
    if (isWord(tokens[0], "PARAMETERS")) {
        while (tokens[i].kind != SqlTokenKind::End &&
               !(tokens[i].kind == SqlTokenKind::Symbol && tokens[i].text == ";"))
            ++i;
        if (tokens[i].kind != SqlTokenKind::End)
            ++i;
    }
    return isWord(tokens[i], "TRANSFORM");
}

CrosstabPlan planCrosstab(std::string_view sql, const Schema& schema)
{
    const std::vector<SqlToken> tokens = tokenizeSql(sql);
    const Parts p = partsOf(tokens);
    CrosstabPlan plan;
    // The pivot expression ends at IN; without IN it ends at the last token, the End token.
    std::size_t pivotEnd = p.in ? p.in : tokens.size() - 1;
    if (!p.in && pivotEnd > p.pivot + 1 && tokens[pivotEnd - 1].kind == SqlTokenKind::Symbol &&
        tokens[pivotEnd - 1].text == ";")
        --pivotEnd;  // the statement's closing ';'
    const std::string pivot = textBetween(sql, tokens, p.pivot + 1, pivotEnd);
    // hasList tells an IN list apart from no list.
    if (p.in)
        plan.listed = listedValues(tokens, p.in), plan.hasList = true;
    // FROM is sought at depth zero between SELECT and GROUP, so the FROM of a subquery in the
    // select list is passed over; the row headings are the text before it.
    std::size_t fromToken = p.select + 1;
    for (int depth = 0; fromToken < p.group; ++fromToken) {
        const SqlToken& t = tokens[fromToken];
        if (t.kind == SqlTokenKind::Symbol && t.text == "(")
            ++depth;
        if (t.kind == SqlTokenKind::Symbol && t.text == ")")
            --depth;
        if (depth == 0 && isWord(t, "FROM"))
            break;
    }
    if (fromToken >= p.group)
        throw StatementError("Syntax error: a crosstab reads its rows FROM a table");
    // The parts are rebuilt as: the text before TRANSFORM (a PARAMETERS declaration, kept so its
    // parameters still apply); SELECT, the headings, pivot AS acc_pivot and aggregate AS acc_cell;
    // FROM through GROUP BY; ', pivot', so each row is one heading and pivot value; then any
    // HAVING or ORDER text. TRANSFORM Sum(x) SELECT a FROM t GROUP BY a PIVOT b gives SELECT a, b
    // AS acc_pivot, Sum(x) AS acc_cell FROM t GROUP BY a, b.
    std::string grouped = (p.transform ? textBetween(sql, tokens, 0, p.transform) : std::string()) + "SELECT " +
                          textBetween(sql, tokens, p.select + 1, fromToken) + ", " + pivot + " AS acc_pivot, " +
                          aggregateText(sql, tokens, p) + " AS acc_cell " +
                          textBetween(sql, tokens, fromToken, p.groupEnd) + ", " + pivot + " " +
                          (p.groupEnd < p.pivot ? textBetween(sql, tokens, p.groupEnd, p.pivot) : "");
    plan.grouped = translateStatement(grouped, schema);
    // fields is empty when a table is missing from the schema, and the check below reports that.
    const std::size_t columns = plan.grouped.fields.empty() ? 0 : plan.grouped.fields.size();
    if (columns < 2)
        throw StatementError("The crosstab's columns are not known: is every table in the file?");
    // Every column before the last two, acc_pivot and acc_cell, is a row heading.
    plan.headings = columns - 2;
    const std::optional<FieldDef>& pivotField = plan.grouped.fields[plan.headings];
    plan.textPivot = pivotField && (pivotField->kind == FieldKind::String || pivotField->kind == FieldKind::Memo);
    // Texts that differ in letter case are one value, as they are one group: one column.
    const std::string collation = plan.textPivot ? std::string(" COLLATE ") + fn::kTextOrder : "";
    // Lists each distinct pivot value of the grouped rows once, sorted, for the caller to run.
    plan.valuesSql = "SELECT DISTINCT acc_pivot" + collation + " AS acc_pivot FROM (" + plan.grouped.sql +
                     ") ORDER BY acc_pivot" + collation;
    return plan;
}

Translation crosstabTranslation(const CrosstabPlan& plan, const std::vector<PivotValue>& values)
{
    // The grouped rows' columns are renamed in order: acc_h0, acc_h1, ..., acc_pivot, acc_cell.
    std::vector<std::string> inner;
    for (std::size_t h = 0; h < plan.headings; ++h)
        inner.push_back("acc_h" + std::to_string(h));
    inner.push_back("acc_pivot");
    inner.push_back("acc_cell");
    // Requires plan.grouped.fields to have headings + 2 entries, as planCrosstab ensures. The
    // WITH's column list renames the grouped statement's columns by position, whatever names they
    // had.
    std::string sql = "WITH acc_grouped(" + dialect::joined(inner, ", ") + ") AS (" + plan.grouped.sql + ") SELECT ";
    Translation t;
    std::vector<std::string> select;
    for (std::size_t h = 0; h < plan.headings; ++h) {
        // A heading without a known field is named Expr1000, Expr1001, ... by its place.
        const std::string name =
            plan.grouped.fields[h] ? plan.grouped.fields[h]->name : "Expr" + std::to_string(1000 + h);
        select.push_back("acc_h" + std::to_string(h) + " AS " + quoteName(name));
        t.fields.push_back(plan.grouped.fields[h]);
    }
    const std::optional<FieldDef>& cell = plan.grouped.fields[plan.headings + 1];
    const std::string pivot = plan.textPivot ? std::string("acc_pivot COLLATE ") + fn::kTextOrder : "acc_pivot";
    for (const PivotValue& value : values) {
        // A NULL value is matched with IS NULL, because = NULL is never true.
        const std::string test = value.sql == "NULL" ? "acc_pivot IS NULL" : pivot + " = " + value.sql;
        // max picks the cell of the matching grouped row within each heading's group; where no row
        // matches, the CASE and therefore max give NULL.
        select.push_back("max(CASE WHEN " + test + " THEN acc_cell END) AS " + quoteName(value.name));
        // Each value column is typed like the aggregate but named after its value.
        std::optional<FieldDef> field = cell;
        if (field)
            field->name = value.name;
        t.fields.push_back(field);
    }
    // With no headings and no values, NULL keeps the select list from being empty.
    if (select.empty())
        select.push_back("NULL");
    sql += dialect::joined(select, ", ") + " FROM acc_grouped";
    // Without headings there is no GROUP BY, so the result is a single row over all grouped rows.
    // Text headings group and sort in kTextOrder, so letter-case variants form one row.
    if (plan.headings)
        sql += " GROUP BY " + headingList(plan, true) + " ORDER BY " + headingList(plan, true);
    t.sql = std::move(sql);
    // grouped.sql is embedded unchanged, so its ?1, ?2, ... numbering and its parameters carry
    // over.
    t.parameters = plan.grouped.parameters;
    t.parameterTypes = plan.grouped.parameterTypes;
    return t;
}

}  // namespace store
