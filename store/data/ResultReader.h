#pragma once
// ResultReader: the rows of one read-only statement, read once from the first to the last on
// the connection's cursor handle, as the engine steps them. Only the current row is held, so
// memory does not grow with the result.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/values/FieldKinds.h"
#include "store/values/Value.h"

namespace store {

class Connection;
class Statement;

class ResultReader {
public:
    // Prepares `sql` and binds `parameterValues` to ?1, ?2, ... in order. `plannedFields`
    // gives each result column's field as the statement gives it (see describeColumns in
    // Statement.h). Throws EngineError when the engine refuses the statement or its first
    // row, StatementError when the statement would change anything.
    ResultReader(Connection& connection, const std::string& sql, const std::vector<Value>& parameterValues,
                 const std::vector<std::optional<FieldDef>>& plannedFields = {});
    ~ResultReader();
    ResultReader(const ResultReader&) = delete;
    ResultReader& operator=(const ResultReader&) = delete;

    // One field for each column that the dataset shows, in the result's order.
    const std::vector<FieldDef>& fields() const { return fields_; }
    // Moves to the next row: true when there is one. After the last row it returns false and
    // lets go of the file. Throws EngineError.
    bool next();
    // A field's value in the current row.
    Value value(int field) const;
    // Every field's value in the current row.
    std::vector<Value> row() const;

private:
    void assignFieldKinds(const std::vector<std::optional<FieldDef>>& plannedFields);

    std::unique_ptr<Statement> stmt_;
    std::vector<FieldDef> fields_;
    std::vector<int> columns_;          // statement column of each field
    std::optional<bool> steppedAhead_;  // a step taken before the first next(), and its outcome
    bool done_ = false;
};

}  // namespace store
