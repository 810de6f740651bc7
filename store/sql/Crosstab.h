#pragma once
// Crosstab statements: TRANSFORM aggregate SELECT row headings FROM ... [WHERE ...]
// GROUP BY ... [HAVING ...] PIVOT expression [IN (value, ...)]. One row per row heading
// (in their order), one column per pivot value (the IN list's, else every value the rows
// give, sorted), each cell the aggregate over the rows of its heading and value, Null where
// no row falls. Pure: what the rows give is read by the caller (CrosstabQuery.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/sql/Dialect.h"

namespace store {

// One column of a crosstab: its name and its value as the engine compares it.
struct PivotValue {
    std::string name;
    std::string sql;  // an engine literal; "NULL" for the rows without a value (column "<>")
};

struct CrosstabPlan {
    // The rows grouped by heading and pivot value: the headings, then acc_pivot and acc_cell.
    Translation grouped;
    std::size_t headings = 0;
    bool textPivot = false;          // values compare in the dialect's text order
    std::vector<PivotValue> listed;  // the IN list, in its order; empty when none
    bool hasList = false;
    std::string valuesSql;  // every pivot value the rows give, sorted
};

// Whether `accessSql` begins with TRANSFORM (after an optional PARAMETERS declaration).
bool isCrosstab(std::string_view accessSql);

// Reads a crosstab statement. Throws StatementError as translateStatement does, and for a
// crosstab without PIVOT or with an IN list of anything but texts and numbers written out.
CrosstabPlan planCrosstab(std::string_view accessSql, const Schema& schema);

// The statement for the engine with one column per value, read-only, its fields typed like
// the aggregate; same parameters as the plan.
Translation crosstabTranslation(const CrosstabPlan& plan, const std::vector<PivotValue>& values);

}  // namespace store
