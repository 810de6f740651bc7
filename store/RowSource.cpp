#include "store/RowSource.h"

#include <climits>

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Statement.h"

namespace store {
namespace {

constexpr std::size_t kRowCacheLimit = 4096;

void bindParameters(Statement& st, const std::vector<std::string>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        st.bind(static_cast<int>(i + 1), values[i]);
}

// Statements made from users' text may only read: a second guard behind the translator.
void requireReadOnly(const Statement& st)
{
    if (!sqlite3_stmt_readonly(st.get()))
        throw StatementError("Only a single SELECT statement can be run here");
}

// Runs a change statement as its own unit; a busy file gives a clear message.
void runChange(Statement& st)
{
    st.step();
    st.reset();
}

}  // namespace

// ---------------------------------------------------------------- KeysetSource

KeysetSource::KeysetSource(sqlite3* db, std::string table, const std::string& keysetSql,
                           const std::string& rowSql, const std::vector<std::string>& parameterValues)
    : db_(db), table_(std::move(table))
{
    rowStmt_ = std::make_unique<Statement>(db, rowSql);
    requireReadOnly(*rowStmt_);
    describeColumns(rowStmt_->get(), fields_, columns_);
    keyset_ = std::make_unique<Statement>(db, keysetSql);
    requireReadOnly(*keyset_);
    bindParameters(*keyset_, parameterValues);
}

KeysetSource::~KeysetSource()
{
    if (inTransaction_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void KeysetSource::finishKeyset() { keyset_.reset(); }

void KeysetSource::fetch(long long upTo)
{
    if (!keyset_)
        return;
    sqlite3_stmt* st = keyset_->get();
    // Runs (first rowid, count) are few and change under a statement that reads them when a
    // row is added or deleted, so they are read in one go.
    bool runs = sqlite3_column_count(st) == 2;
    while (runs || rowids_.size() < upTo) {
        if (!keyset_->step()) {
            finishKeyset();
            return;
        }
        if (runs)
            rowids_.appendRun(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
        else
            rowids_.push_back(sqlite3_column_int64(st, 0));
    }
}

const std::vector<Value>& KeysetSource::rowValues(long long row)
{
    long long rowid = rowids_.at(row);
    auto it = cache_.find(rowid);
    if (it != cache_.end())
        return it->second;
    if (cache_.size() >= kRowCacheLimit)
        cache_.clear();
    std::vector<Value> values(fields_.size(), Null{});
    rowStmt_->bind(1, Value{static_cast<std::int64_t>(rowid)});
    if (rowStmt_->step()) {
        for (std::size_t f = 0; f < fields_.size(); ++f)
            values[f] = readColumn(rowStmt_->get(), columns_[f], fields_[f]);
    }
    rowStmt_->reset();
    return cache_.emplace(rowid, std::move(values)).first->second;
}

Value KeysetSource::value(long long row, int field)
{
    return rowValues(row).at(static_cast<std::size_t>(field));
}

long long KeysetSource::insert(const std::vector<Value>& values, const std::vector<bool>& set)
{
    fetch(LLONG_MAX);
    std::string names, marks;
    std::vector<Value> bound;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        if (!set[f])
            continue;
        names += (names.empty() ? "" : ",") + quoteName(fields_[f].name);
        marks += marks.empty() ? "?" : ",?";
        bound.push_back(toEngineValue(fields_[f], values[f]));
    }
    auto& cached = insertStmts_[names];
    if (!cached)
        cached = std::make_unique<Statement>(
            db_, "INSERT INTO " + quoteName(table_) +
                     (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")"));
    Statement& st = *cached;
    for (std::size_t i = 0; i < bound.size(); ++i)
        st.bind(static_cast<int>(i + 1), bound[i]);
    runChange(st);
    rowids_.push_back(sqlite3_last_insert_rowid(db_));
    return rowids_.size() - 1;
}

void KeysetSource::beginEdit(long long)
{
    if (inTransaction_)
        return;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_BUSY)
        throw EngineError("The row cannot be changed now: the ledger file is locked by another program");
    if (rc != SQLITE_OK)
        throw EngineError(engineMessage(db_));
    inTransaction_ = true;
}

void KeysetSource::update(long long row, const std::vector<Value>& values, const std::vector<bool>& set)
{
    long long rowid = rowids_.at(row);
    std::string assignments;
    std::vector<Value> bound;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        if (!set[f])
            continue;
        assignments += (assignments.empty() ? "" : ",") + quoteName(fields_[f].name) + "=?";
        bound.push_back(toEngineValue(fields_[f], values[f]));
    }
    cache_.erase(rowid);
    if (assignments.empty())
        return;
    Statement st(db_, "UPDATE " + quoteName(table_) + " SET " + assignments + " WHERE rowid=?");
    for (std::size_t i = 0; i < bound.size(); ++i)
        st.bind(static_cast<int>(i + 1), bound[i]);
    st.bind(static_cast<int>(bound.size() + 1), Value{static_cast<std::int64_t>(rowid)});
    runChange(st);
}

void KeysetSource::endEdit(bool commit)
{
    if (!inTransaction_)
        return;
    if (sqlite3_exec(db_, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EngineError(engineMessage(db_));
    inTransaction_ = false;
}

void KeysetSource::remove(long long row)
{
    long long rowid = rowids_.at(row);
    if (!deleteStmt_)
        deleteStmt_ = std::make_unique<Statement>(db_, "DELETE FROM " + quoteName(table_) + " WHERE rowid=?");
    deleteStmt_->bind(1, Value{static_cast<std::int64_t>(rowid)});
    runChange(*deleteStmt_);
    cache_.erase(rowid);
    rowids_.erase(row);
}

// ---------------------------------------------------------------- StreamSource

StreamSource::StreamSource(sqlite3* db, const std::string& sql, const std::vector<std::string>& parameterValues)
{
    stmt_ = std::make_unique<Statement>(db, sql);
    requireReadOnly(*stmt_);
    bindParameters(*stmt_, parameterValues);
    // Computed columns have no declared type: the first row tells their kind.
    bool row = stmt_->step();
    describeColumns(stmt_->get(), fields_, columns_);
    if (row)
        keepCurrentRow();
    else
        stmt_.reset();
}

void StreamSource::keepCurrentRow()
{
    std::vector<Value> values;
    for (std::size_t f = 0; f < fields_.size(); ++f)
        values.push_back(readColumn(stmt_->get(), columns_[f], fields_[f]));
    rows_.push_back(std::move(values));
}

StreamSource::~StreamSource() = default;

void StreamSource::fetch(long long upTo)
{
    while (stmt_ && static_cast<long long>(rows_.size()) < upTo) {
        if (!stmt_->step()) {
            stmt_.reset();
            return;
        }
        keepCurrentRow();
    }
}

Value StreamSource::value(long long row, int field)
{
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(field));
}

}  // namespace store
