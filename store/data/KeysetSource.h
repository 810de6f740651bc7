#pragma once
// KeysetSource: rows of one table, addressed by rowid. The rowids come from a keyset
// statement (one column, rowid; or two, a run of consecutive rowids as first rowid and
// count), read as needed on the connection's cursor handle, or are handed over already in
// order; a row's values come from a row statement (the fields' columns, "WHERE rowid=?") on
// the connection's own handle, in pages kept in a small cache.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/data/RowSource.h"
#include "store/data/RowidRuns.h"

namespace store {

class Connection;
class Statement;

class KeysetSource : public RowSource {
public:
    KeysetSource(Connection& connection, std::string table, const std::string& keysetSql, const std::string& rowSql,
                 const std::vector<Value>& parameterValues);
    // Over rowids already read and put in order: every row is known from the start.
    KeysetSource(Connection& connection, std::string table, RowidRuns rowids, const std::string& rowSql);
    ~KeysetSource() override;
    bool updatable() const override { return true; }
    long long knownRows() const override { return rowids_.size(); }
    bool allKnown() const override { return keyset_ == nullptr; }
    void fetch(long long upTo) override;
    long long adopt(long long rowid) override;
    Value value(long long row, int field) override;
    const std::vector<Value>& rowValues(long long row) override;
    long long rowsInMemory() const override { return static_cast<long long>(cache_.size()); }
    long long insert(const std::vector<Value>& values, const std::vector<bool>& set) override;
    void update(long long row, const std::vector<Value>& values, const std::vector<bool>& set) override;
    void remove(long long row) override;

private:
    Connection& connection_;
    std::string table_;
    std::vector<int> columns_;  // statement column of each field
    std::unique_ptr<Statement> keyset_;
    std::unique_ptr<Statement> rowStmt_;
    std::unique_ptr<Statement> deleteStmt_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> insertStmts_;  // by column list
    RowidRuns rowids_;
    std::unordered_map<long long, std::vector<Value>> cache_;
};

}  // namespace store
