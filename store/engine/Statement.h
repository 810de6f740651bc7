#pragma once
// A prepared engine statement that finalizes itself. Internal to the store.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "store/values/FieldKinds.h"
#include "store/values/Value.h"

namespace store {

class Statement {
public:
    // Throws EngineError with the engine's trimmed message.
    Statement(sqlite3* db, const std::string& sql);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    bool step();  // true on a row; throws EngineError
    void reset() { sqlite3_reset(stmt_); }
    void bind(int index, const Value& v);
    int columnCount() const { return sqlite3_column_count(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Fields of a prepared statement's columns, and the statement column of each, known before
// any row is read. `planned` gives each column's field (nullopt: left out of the dataset)
// when it has one entry per column, the names staying the engine's; otherwise a column's
// declared type gives its field, and a column without one is a text field.
void describeColumns(sqlite3_stmt* stmt, std::vector<FieldDef>& fields, std::vector<int>& columns,
                     const std::vector<std::optional<FieldDef>>& planned = {});
// The value of column `col` read as a field of `def`'s kind. A value that does not fit the
// kind (a fraction in an integer field, a text in a number field) is kept as it is.
Value readColumn(sqlite3_stmt* stmt, int col, const FieldDef& def);
// The value as it is handed to the engine for a field of `def`'s kind.
Value toEngineValue(const FieldDef& def, const Value& v);
std::string quoteName(const std::string& name);
// Binds values to parameters 1, 2, ... in order.
void bindParameters(Statement& st, const std::vector<Value>& values);
// Statements made from users' text may only read: a second guard behind the translator.
// Throws StatementError otherwise.
void requireReadOnly(const Statement& st);

}  // namespace store
