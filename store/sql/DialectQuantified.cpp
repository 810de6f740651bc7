// Comparisons with every row of a subquery, which the engine lacks:
//   x op ANY (SELECT c ...)  (SOME is ANY)  true when some row compares true;
//   x op ALL (SELECT c ...)                 true when every row compares true (or none is there).
// A comparison with Null counts as false, so that Null never makes ALL true; in WHERE both
// keep the rows the dialect keeps.
#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/Errors.h"

namespace store::dialect {

Expr Parser::parseQuantified(Expr left, const std::string& op)
{
    const std::string word = upperAscii(take().text);
    expectSymbol("(");
    if (!isWord("SELECT"))
        syntaxError();
    const Query query = parseQuery();
    expectSymbol(")");
    if (query.columns.size() != 1)
        throw StatementError("The subquery after " + word + " must select exactly one column");
    const ScopeColumn& column = query.columns[0];
    // The rows offer one name only, so that the names of `left` still reach past them.
    Expr right = make("acc_value", kPrimary, column.type);
    requireMatchingKinds(left, right);
    const bool text = isTextual(left.type) || isTextual(right.type);
    const std::string value = text ? collated(left) : valueSql(left);
    const std::string comparison =
        operand(value, text ? kUnary : valuePrecedence(left), kComparison) + " " + op + " " + right.sql;
    const std::string rows =
        "SELECT 1 FROM (SELECT " + quoteName(column.name) + " AS acc_value FROM (" + query.sql + ")) WHERE ";
    const bool all = word == "ALL";
    Expr e = combine(all ? "NOT EXISTS (" + rows + "NOT coalesce(" + comparison + ", 0))"
                         : "EXISTS (" + rows + comparison + ")",
                     all ? kNot : kPrimary, Type::Boolean, {&left});
    e.truth = true;
    checkLength(e.sql);
    return e;
}

}  // namespace store::dialect
