#pragma once
// Where a dataset's rows come from. KeysetSource: rows of one table, addressed by rowid,
// read lazily and fetched in pages. StreamSource: a read-only result kept as it is read.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/FieldKinds.h"
#include "store/RowidRuns.h"
#include "store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class Statement;  // owning wrapper of a prepared engine statement

class RowSource {
public:
    virtual ~RowSource() = default;
    const std::vector<FieldDef>& fields() const { return fields_; }
    virtual bool updatable() const = 0;
    virtual long long knownRows() const = 0;
    virtual bool allKnown() const = 0;
    virtual void fetch(long long upTo) = 0;
    virtual Value value(long long row, int field) = 0;
    // Changing rows; only an updatable source is asked. Each throws EngineError on refusal.
    virtual long long insert(const std::vector<Value>&, const std::vector<bool>&) { return -1; }
    virtual void beginEdit(long long) {}
    virtual void update(long long, const std::vector<Value>&, const std::vector<bool>&) {}
    virtual void endEdit(bool) {}
    virtual void remove(long long) {}

protected:
    std::vector<FieldDef> fields_;
};

// Rows of `table`: the rowids come from keysetSql (one column, rowid; or two, a run of
// consecutive rowids as first rowid and count), read as needed;
// a row's values come from rowSql (the fields' columns, "WHERE rowid=?").
class KeysetSource : public RowSource {
public:
    KeysetSource(sqlite3* db, std::string table, const std::string& keysetSql,
                 const std::string& rowSql, const std::vector<std::string>& parameterValues);
    ~KeysetSource() override;
    bool updatable() const override { return true; }
    long long knownRows() const override { return rowids_.size(); }
    bool allKnown() const override { return keyset_ == nullptr; }
    void fetch(long long upTo) override;
    Value value(long long row, int field) override;
    long long insert(const std::vector<Value>& values, const std::vector<bool>& set) override;
    void beginEdit(long long row) override;
    void update(long long row, const std::vector<Value>& values, const std::vector<bool>& set) override;
    void endEdit(bool commit) override;
    void remove(long long row) override;

private:
    const std::vector<Value>& rowValues(long long row);
    void finishKeyset();

    sqlite3* db_;
    std::string table_;
    std::vector<int> columns_;  // statement column of each field
    std::unique_ptr<Statement> keyset_;
    std::unique_ptr<Statement> rowStmt_;
    std::unique_ptr<Statement> deleteStmt_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> insertStmts_;  // by column list
    RowidRuns rowids_;
    std::unordered_map<long long, std::vector<Value>> cache_;
    bool inTransaction_ = false;
};

class StreamSource : public RowSource {
public:
    StreamSource(sqlite3* db, const std::string& sql, const std::vector<std::string>& parameterValues);
    ~StreamSource() override;
    bool updatable() const override { return false; }
    long long knownRows() const override { return static_cast<long long>(rows_.size()); }
    bool allKnown() const override { return stmt_ == nullptr; }
    void fetch(long long upTo) override;
    Value value(long long row, int field) override;

private:
    void keepCurrentRow();

    std::unique_ptr<Statement> stmt_;
    std::vector<int> columns_;
    std::vector<std::vector<Value>> rows_;
};

}  // namespace store
