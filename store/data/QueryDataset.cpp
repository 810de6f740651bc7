/*
 * Turns a dataset's multi-line SQL into an engine statement and opens its rows. Each path prepares
 * the text with the macro character, then either plans a crosstab or translates a plain SELECT
 * against the schema read from the cursor handle, which schemaCache_ keeps. parameters() stops
 * after that step. openSource() and readForward() go on through translate(), which also records
 * the prepared and engine texts, and they choose a keyset or a streaming reader by whether the
 * translation is updatable.
 */
#include "store/data/QueryDataset.h"

#include <sqlite3.h>

#include "store/data/CrosstabQuery.h"
#include "store/data/KeysetSource.h"
#include "store/data/ResultReader.h"
#include "store/data/SchemaReader.h"
#include "store/data/StreamSource.h"
#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/sql/Dialect.h"
#include "store/sql/StatementPreparation.h"
#include "store/values/Errors.h"

namespace store {
namespace {

// Pairs each parameter name with the type at the same index, so parameterTypes must be at least as
// long as parameters.
std::vector<StatementParameter> parametersOf(const Translation& t)
{
    std::vector<StatementParameter> parameters;
    for (std::size_t i = 0; i < t.parameters.size(); ++i)
        parameters.push_back({t.parameters[i], t.parameterTypes[i]});
    return parameters;
}

}  // namespace

Translation QueryDataset::translate()
{
    PreparedStatement prepared = prepareStatement(sql, macroChar);
    // Kept before translating, so preparedText() shows this text even when translation throws.
    prepared_ = prepared.text;
    sqlite3* db = connection()->cursorHandle();
    // Refuses anything but one SELECT (or crosstab); types its columns from the file's tables.
    Translation t;
    if (isCrosstab(prepared.text)) {
        const CrosstabPlan plan = planCrosstab(prepared.text, schemaCache_.of(db));
        // The grouped statement's parameters are bound here, at translation, rather than later by
        // the row source.
        t = crosstabOnFile(db, plan, parameterValues(plan.grouped));
    } else {
        t = translateStatement(prepared.text, schemaCache_.of(db));
    }
    // Set only after translation succeeds, so a failed open leaves the previous engine text in
    // place.
    engineText_ = t.sql;
    return t;
}

std::vector<StatementParameter> QueryDataset::parameters()
{
    if (!connection())
        throw ConfigurationError("Cannot perform this operation without Database property");
    // The connection is opened because the schema has to be read from its cursor handle, though no
    // statement is run.
    connection()->open();
    PreparedStatement prepared = prepareStatement(sql, macroChar);
    const Schema& schema = schemaCache_.of(connection()->cursorHandle());
    if (isCrosstab(prepared.text))
        return parametersOf(planCrosstab(prepared.text, schema).grouped);
    return parametersOf(translateStatement(prepared.text, schema));
}

std::vector<Value> QueryDataset::parameterValues(const Translation& t) const
{
    return parameterBindings(parametersOf(t), parameterTexts);
}

std::unique_ptr<RowSource> QueryDataset::openSource()
{
    Translation t = translate();
    // An updatable result gets a keyset source over its table; any other result streams read-only
    // with the fields planned at translation.
    if (t.updatable)
        return std::make_unique<KeysetSource>(*connection(), t.table, t.keysetSql, t.columnsSql, parameterValues(t));
    return std::make_unique<StreamSource>(*connection(), t.sql, parameterValues(t), t.fields);
}

std::unique_ptr<ResultReader> QueryDataset::readForward()
{
    if (!connection())
        throw ConfigurationError("Cannot perform this operation without Database property");
    connection()->open();
    Translation t = translate();
    // An updatable statement's rows come in the order its keyset gives them, here as in a
    // window; its plain columns have their declared types, as the window's row statement
    // gives them.
    if (t.updatable)
        return std::make_unique<ResultReader>(*connection(), t.orderedSql, parameterValues(t));
    return std::make_unique<ResultReader>(*connection(), t.sql, parameterValues(t), t.fields);
}

}  // namespace store
