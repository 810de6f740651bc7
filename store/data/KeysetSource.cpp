/*
 * Serves one table's rows by rowid. Either a keyset statement read lazily by fetch or a ready
 * RowidRuns list gives the rowids in dataset order. A single-row statement, bound by rowid, reads
 * each row's values on demand into a bounded cache. Inserts, updates and deletes address the table
 * by rowid, each run as its own transaction, and then bring the rowid list and cache into line.
 */
#include "store/data/KeysetSource.h"

#include <climits>

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"
#include "store/values/Errors.h"

namespace store {
namespace {

// When the cache holds this many rows it is emptied entirely, so the rows held in memory never
// exceed this count.
constexpr std::size_t kRowCacheLimit = 4096;

// Runs one change statement as a transaction of its own, once the connection has done what
// it does before every change.
void runChange(Connection& connection, Statement& st)
{
    connection.beforeChange();
    Transaction transaction(connection.handle());
    // The statement is reset before commit so it is not still active at commit; commit is reached
    // only when step and reset do not throw.
    st.step();
    st.reset();
    transaction.commit();
}

void bindAll(Statement& st, const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        st.bind(static_cast<int>(i + 1), values[i]);
}

}  // namespace

KeysetSource::KeysetSource(Connection& connection, std::string table, const std::string& keysetSql,
                           const std::string& rowSql, const std::vector<Value>& parameterValues)
    : KeysetSource(connection, std::move(table), RowidRuns{}, rowSql)
{
    // The keyset runs on the connection's cursor handle, separate from the handle used for row
    // reads and changes.
    keyset_ = std::make_unique<Statement>(connection_.cursorHandle(), keysetSql);
    requireReadOnly(*keyset_);
    bindParameters(*keyset_, parameterValues);
}

KeysetSource::KeysetSource(Connection& connection, std::string table, RowidRuns rowids, const std::string& rowSql)
    : connection_(connection), table_(std::move(table)), rowids_(std::move(rowids))
{
    rowStmt_ = std::make_unique<Statement>(connection_.handle(), rowSql);
    requireReadOnly(*rowStmt_);
    describeColumns(rowStmt_->get(), fields_, columns_);
}

KeysetSource::~KeysetSource() = default;

void KeysetSource::fetch(long long upTo)
{
    if (!keyset_)
        return;
    sqlite3_stmt* st = keyset_->get();
    // Runs (first rowid, count) are few and change under a statement that reads them when a
    // row is added or deleted, so they are read in one go.
    bool runs = sqlite3_column_count(st) == 2;
    // A two-column keyset is read to its end whatever upTo is, while a single-column keyset stops
    // once upTo rowids are known. An exhausted statement is released, so later calls return at
    // once.
    while (runs || rowids_.size() < upTo) {
        if (!keyset_->step()) {
            keyset_.reset();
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
    // A rowid for which the row statement returns no row gives a row of Nulls, which is cached
    // like any other.
    std::vector<Value> values(fields_.size(), Null{});
    rowStmt_->bind(1, Value{static_cast<std::int64_t>(rowid)});
    if (rowStmt_->step()) {
        for (std::size_t f = 0; f < fields_.size(); ++f)
            values[f] = readColumn(rowStmt_->get(), columns_[f], fields_[f]);
    }
    rowStmt_->reset();
    return cache_.emplace(rowid, std::move(values)).first->second;
}

Value KeysetSource::value(long long row, int field) { return rowValues(row).at(static_cast<std::size_t>(field)); }

long long KeysetSource::insert(const std::vector<Value>& values, const std::vector<bool>& set)
{
    // Every rowid is read first so the new rowid can be appended as the last row, and its index
    // returned.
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
    // One insert statement is kept for each set of columns named. When no column was set, the row
    // is inserted with DEFAULT VALUES.
    auto& cached = insertStmts_[names];
    if (!cached)
        cached = std::make_unique<Statement>(
            connection_.handle(), "INSERT INTO " + quoteName(table_) +
                                      (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")"));
    bindAll(*cached, bound);
    runChange(connection_, *cached);
    rowids_.push_back(sqlite3_last_insert_rowid(connection_.handle()));
    return rowids_.size() - 1;
}

long long KeysetSource::adopt(long long rowid)
{
    fetch(LLONG_MAX);
    rowids_.push_back(rowid);
    return rowids_.size() - 1;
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
    // When no column was set, no statement runs and the row is unchanged.
    if (assignments.empty())
        return;
    Statement st(connection_.handle(), "UPDATE " + quoteName(table_) + " SET " + assignments + " WHERE rowid=?");
    bindAll(st, bound);
    st.bind(static_cast<int>(bound.size() + 1), Value{static_cast<std::int64_t>(rowid)});
    runChange(connection_, st);
    // The cached values are dropped so the next read fetches the updated row.
    cache_.erase(rowid);
}

void KeysetSource::remove(long long row)
{
    long long rowid = rowids_.at(row);
    if (!deleteStmt_)
        deleteStmt_ =
            std::make_unique<Statement>(connection_.handle(), "DELETE FROM " + quoteName(table_) + " WHERE rowid=?");
    deleteStmt_->bind(1, Value{static_cast<std::int64_t>(rowid)});
    runChange(connection_, *deleteStmt_);
    cache_.erase(rowid);
    // The rowid and cache entry are dropped only after the delete succeeds; a refusal leaves both
    // as they were.
    rowids_.erase(row);
}

}  // namespace store
