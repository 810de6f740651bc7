// Totals of a SELECT that groups texts. The dialect groups texts in its own text order,
// which no index of the file serves, so the engine would sort every row by a key made for
// it. When the grouped terms are columns and every total can be made from totals of parts
// (Sum, Count, Min, Max, Avg), the rows are grouped first by the columns as they are stored
// (an index serves that, and it leaves few rows) and those groups then in the text order:
//   SELECT <list> FROM (SELECT <columns>, <partial totals> FROM ... WHERE ... GROUP BY
//   <columns>) AS <table> GROUP BY <terms> HAVING ...
// Each total is written as a mark while the statement is read, and the mark becomes the
// total's text in one step or over the partial totals once the SELECT is written.
#include <algorithm>

#include "store/sql/DialectParser.h"
#include "store/sql/DialectTables.h"

namespace store::dialect {
namespace {

constexpr const char* kPartial = "acc_part";

std::string mark(std::size_t index) { return kTotalMark + std::to_string(index) + kTotalMark; }

std::string partialName(std::size_t index, const char* suffix = "")
{
    return quoteName(kPartial + std::to_string(index) + suffix);
}

bool mergeable(const std::string& function)
{
    for (const char* f : {"SUM", "COUNT", "MIN", "MAX", "AVG"})
        if (function == f)
            return true;
    return false;
}

// Avg(x) is written avg(...): the same argument summed and counted.
std::string avgAs(const std::string& built, const char* function) { return function + built.substr(built.find('(')); }

}  // namespace

Expr Parser::markedTotal(const std::string& function, Expr built, const std::vector<Expr>& args)
{
    if (!markTotals_)
        return built;
    MarkedTotal total;
    total.core = core_;
    total.function = function;
    total.built = built.sql;
    total.textual = !args.empty() && isTextual(args[0].type);
    built.sql = mark(totals_.size());
    totals_.push_back(std::move(total));
    return built;
}

std::string Parser::withTotals(const std::string& sql) const
{
    if (!markTotals_)
        return sql;  // the mark's character is the statement's own
    std::string out;
    std::size_t at = 0;
    for (std::size_t start; (start = sql.find(kTotalMark, at)) != std::string::npos;) {
        const std::size_t end = sql.find(kTotalMark, start + 1);
        const std::size_t index = std::stoul(sql.substr(start + 1, end - start - 1));
        const MarkedTotal& total = totals_.at(index);
        out.append(sql, at, start - at);
        // A total's text holds the marks of the totals nested in it, all read before it.
        out += withTotals(total.twoSteps.empty() ? total.built : total.twoSteps);
        at = end + 1;
    }
    return out.append(sql, at, std::string::npos);
}

std::optional<std::string> Parser::pregrouped(const Core& core)
{
    if (!markTotals_ || core.id < 0 || holdsSubquery_[static_cast<std::size_t>(core.id)] || !core.singleTable ||
        core.distinct || !core.top.empty() || core.groupTerms.empty())
        return std::nullopt;
    bool texts = false;
    for (const Expr& term : core.groupTerms) {
        if (!term.isColumn)
            return std::nullopt;
        texts = texts || isTextual(term.type);
    }
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < totals_.size(); ++i) {
        if (totals_[i].core != core.id)
            continue;
        if (!mergeable(totals_[i].function))
            return std::nullopt;
        own.push_back(i);
    }
    if (!texts)
        return std::nullopt;

    std::vector<std::string> columns, names, parts;
    for (const Expr& term : core.groupTerms) {
        const std::string name = upperAscii(term.columnName);
        if (std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        columns.push_back(term.sql);
        parts.push_back(term.sql + " AS " + quoteName(term.columnName));
    }
    for (std::size_t i : own) {
        MarkedTotal& total = totals_[i];
        const std::string part = partialName(i);
        if (total.function == "AVG") {
            const std::string count = partialName(i, "n");
            parts.push_back(avgAs(total.built, "total") + " AS " + part);
            parts.push_back(avgAs(total.built, "count") + " AS " + count);
            total.twoSteps = "(sum(" + part + ") / sum(" + count + "))";
            continue;
        }
        parts.push_back(total.built + " AS " + part);
        const bool sums = total.function == "SUM" || total.function == "COUNT";
        const std::string collation = total.textual ? std::string(" COLLATE ") + fn::kTextOrder : "";
        total.twoSteps = (sums ? "sum(" : total.function == "MIN" ? "min(" : "max(") + part + collation + ")";
    }
    std::string first = "SELECT " + joined(parts, ", ") + " FROM " + core.from;
    if (!core.where.empty())
        first += " WHERE " + core.where;
    first += " GROUP BY " + joined(columns, ", ");
    std::string sql = "SELECT " + core.selectList(false) + " FROM (" + first + ") AS " + core.rowidOwner +
                      " GROUP BY " + core.groupBy;
    if (!core.having.empty())
        sql += " HAVING " + core.having;
    return sql;
}

}  // namespace store::dialect
