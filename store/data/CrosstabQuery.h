#pragma once
// A crosstab statement read against the open file: its columns are the pivot values of its
// IN list, or else every value its rows give, read first with the statement's parameters.
#include <vector>

#include "store/sql/Crosstab.h"
#include "store/values/Value.h"

struct sqlite3;

namespace store {

// The engine statement of the crosstab `plan` on `db`, with `parameterValues` bound while
// its pivot values are read. Throws EngineError when the engine refuses the reading.
Translation crosstabOnFile(sqlite3* db, const CrosstabPlan& plan, const std::vector<Value>& parameterValues);

}  // namespace store
