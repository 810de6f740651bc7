// ORDER BY terms as expressions of the select list, and TOP n [PERCENT] as the engine's
// LIMIT, keeping the rows tied with the last one.
#include <algorithm>

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"
#include "store/values/Errors.h"

namespace store::dialect {

ResolvedTerm resolveTerm(const OrderTerm& term, const Core& core, const std::vector<ScopeColumn>& columns)
{
    ResolvedTerm r;
    r.sql = valueSql(term.expr);
    r.precedence = valuePrecedence(term.expr);
    r.type = valueType(term.expr);
    if (term.expr.isInteger && term.expr.number) {
        // A place beyond the columns (or beyond any size) orders by the number itself.
        const double number = *term.expr.number;
        const auto place = number >= 1 && number <= static_cast<double>(columns.size())
                               ? static_cast<std::size_t>(number)
                               : std::size_t{0};
        if (place >= 1) {
            r.namesColumn = true;
            r.type = columns[place - 1].type;
            r.sql = columns[place - 1].sql;
            r.precedence = kPrimary;
            std::size_t at = 0;
            for (const SelectItem& item : core.items) {
                at += item.columns.size();
                if (at >= place) {
                    if (item.kind != SelectItem::Kind::Star)
                        r.item = &item;
                    break;
                }
            }
        }
    } else if (!term.expr.bareName.empty()) {
        for (const SelectItem& item : core.items)
            if (item.kind != SelectItem::Kind::Star && sameName(item.name, term.expr.bareName) &&
                (!item.alias.empty() || term.expr.type == Type::Unknown)) {
                r.namesColumn = true;
                r.item = &item;
                r.type = valueType(item.expr);
                r.sql = valueSql(item.expr);
                r.precedence = valuePrecedence(item.expr);
            }
    }
    if (!r.item)
        for (const SelectItem& item : core.items)
            if (item.kind != SelectItem::Kind::Star && valueSql(item.expr) == r.sql)
                r.item = &item;
    const bool computed = r.namesColumn && r.item && r.item->kind != SelectItem::Kind::Column;
    if (isTextual(r.type) && !computed)
        r.sortSql = std::string(fn::kTextKey) + "(" + r.sql + ")";
    if (isTextual(r.type))
        r.sql = collated(r.sql, r.precedence), r.precedence = kUnary;
    return r;
}

// TOP n [PERCENT] as the engine's LIMIT: n rows, or n percent of the rows rounded up, and
// then every row tied with the last one on the ORDER BY terms. The base rows are named once,
// in a common table expression, however many times the count needs them.
std::string topLimit(const Core& core, const std::vector<ResolvedTerm>& keys, const std::vector<bool>& descending)
{
    if (core.top == "0")
        return "0";
    std::string base;
    std::vector<std::string> names;
    if (keys.empty()) {
        base = core.distinct ? "SELECT DISTINCT " + core.selectList(true) + core.tail() : "SELECT 1" + core.tail();
    } else if (core.distinct) {
        std::vector<std::string> parts;
        for (const SelectItem& item : core.items) {
            if (item.kind == SelectItem::Kind::Star)
                throw StatementError("TOP with DISTINCT and ORDER BY needs a select list without *");
            parts.push_back((isTextual(item.expr.type) ? collated(item.expr) : valueSql(item.expr)) + " AS " +
                            quoteName(item.name));
        }
        base = "SELECT DISTINCT " + joined(parts, ", ") + core.tail();
        for (const ResolvedTerm& key : keys) {
            if (!key.item)
                throw StatementError("With DISTINCT and TOP, ORDER BY can only name columns of the select list");
            names.push_back(quoteName(key.item->name));
        }
    } else {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            names.push_back("t" + std::to_string(i + 1));
            parts.push_back(keys[i].sql + " AS " + names.back());
        }
        base = "SELECT " + joined(parts, ", ") + core.tail();
    }
    const std::string share = "(count(*) * " + core.top + " + 99) / 100";
    if (keys.empty())
        return core.topPercent ? "(WITH k AS (" + base + ") SELECT " + share + " FROM k)" : core.top;
    const std::string count = core.topPercent ? "(SELECT " + share + " FROM k)" : core.top;
    // The rows up to the n-th on the ORDER BY terms and every row tied with it: those that
    // sort before the n-th row or with it, counted in one pass (n when there are fewer rows).
    std::vector<std::string> order;
    std::string sortsBeforeOrWith = "1";
    for (std::size_t i = names.size(); i-- > 0;) {
        const std::string collation = isTextual(keys[i].type) ? std::string(" COLLATE ") + fn::kTextOrder : "";
        order.push_back(names[i] + collation + (descending[i] ? " DESC" : ""));
        const std::string row = "k." + names[i], nth = "f." + names[i];
        const std::string before =
            descending[i] ? nth + " IS NULL AND " + row + " IS NOT NULL OR " + row + collation + " > " + nth
                          : row + " IS NULL AND " + nth + " IS NOT NULL OR " + row + collation + " < " + nth;
        sortsBeforeOrWith = "(" + before + " OR " + row + collation + " IS " + nth + " AND " + sortsBeforeOrWith + ")";
    }
    std::reverse(order.begin(), order.end());
    return "(WITH k AS (" + base + ") SELECT max(" + count + ", count(*)) FROM k, (SELECT * FROM k ORDER BY " +
           joined(order, ", ") + " LIMIT 1 OFFSET " + count + " - 1) AS f WHERE " + sortsBeforeOrWith + ")";
}

}  // namespace store::dialect
