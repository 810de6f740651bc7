#pragma once
// Translation of the Access-style statements that users type into the engine's
// SQL. Only one SELECT, optionally preceded by a PARAMETERS declaration, is ever
// translated; every other statement is refused before anything reaches the engine.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/sql/Schema.h"
#include "store/values/FieldKinds.h"

namespace store {

struct Translation {
    // The statement for the engine. Names are written in backticks, so that a
    // misspelt column is an error instead of a text; parameters are ?1, ?2, ...
    std::string sql;
    // True for a plain selection of rows of one table: one table in FROM (no join,
    // subquery or union), no DISTINCT, GROUP BY, HAVING or aggregate function, and
    // a select list of *, table.* and plain columns of that table.
    bool updatable = false;
    // Updatable only: the table named in FROM, as written, without brackets.
    std::string table;
    // The parameters, each once: the names declared by PARAMETERS in order, then every
    // bracketed name that is no column of the tables the statement reads (all of them known
    // to the schema), in order of appearance outside ORDER BY. Parameter i (0-based) is
    // ?(i+1) in sql and keysetSql.
    std::vector<std::string> parameters;
    // The declared type of each parameter, upper-cased ("DOUBLE", "TEXT"); empty for none.
    std::vector<std::string> parameterTypes;
    // Updatable only: one column, the rowids of the selected rows, in the
    // statement's order and under its WHERE, ORDER BY and TOP; same parameters as sql.
    std::string keysetSql;
    // Updatable only: the statement's select list for the one row whose rowid is
    // bound to ?1; its columns are those of sql, in the same order and names.
    std::string columnsSql;
    // Updatable only: the statement's rows in keysetSql's order, in one statement.
    std::string orderedSql;
    // The field of each column of sql's result, in order, from the statement and the
    // schema alone: a plain column's declared type, else the type of its expression.
    // nullopt for a column left out of the dataset. Empty when the columns are not all
    // known (a table missing from the schema).
    std::vector<std::optional<FieldDef>> fields;
};

// Translates `accessSql` for a file whose tables are `schema`. Pure: no engine is involved.
// Throws StatementError for anything but one SELECT, and for a statement that cannot be
// read (unclosed quote, invalid date, unknown function, a column neither grouped nor
// totalled, ...) or that is too complex ("The statement is too complex").
Translation translateStatement(std::string_view accessSql, const Schema& schema = {});

}  // namespace store
