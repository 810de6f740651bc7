/*
 * Builds a crosstab's engine statement against the open file. A plan with an explicit list uses
 * that list as it stands. Otherwise the plan's values statement is run with the parameters bound,
 * and each row becomes a column name and engine literal pair for crosstabTranslation.
 */
#include "store/data/CrosstabQuery.h"

#include <sqlite3.h>

#include <cstdio>

#include "store/engine/Statement.h"
#include "store/sql/DialectParser.h"
#include "store/values/AccessValues.h"

namespace store {
namespace {

// The pivot value in the current row: its column name and its engine literal.
PivotValue pivotValue(sqlite3_stmt* stmt)
{
    // Each storage class of column 0 gives its own pair. NULL becomes the column "<>" with the
    // literal NULL, and an integer uses the same decimal text for both.
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_NULL: return {"<>", "NULL"};
    case SQLITE_INTEGER: {
        const std::string text = std::to_string(sqlite3_column_int64(stmt, 0));
        return {text, text};
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(stmt, 0);
        char exact[40];
        // Seventeen significant digits let the literal read back as the same double, while the
        // column name uses the shorter display text from numberText.
        std::snprintf(exact, sizeof exact, "%.17g", value);
        return {access::numberText(value), exact};
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string value(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        return {value, dialect::quoteText(value)};
    }
    }
}

}  // namespace

Translation crosstabOnFile(sqlite3* db, const CrosstabPlan& plan, const std::vector<Value>& parameterValues)
{
    if (plan.hasList)
        return crosstabTranslation(plan, plan.listed);
    Statement values(db, plan.valuesSql);
    bindParameters(values, parameterValues);
    std::vector<PivotValue> found;
    while (values.step())
        found.push_back(pivotValue(values.get()));
    return crosstabTranslation(plan, found);
}

}  // namespace store
