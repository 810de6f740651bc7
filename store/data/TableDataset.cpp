#include "store/data/TableDataset.h"

#include <sqlite3.h>

#include "store/data/KeysetSource.h"
#include "store/engine/Connection.h"
#include "store/engine/Statement.h"

namespace store {
namespace {

long long single(sqlite3* db, const std::string& sql, long long fallback)
{
    Statement st(db, sql);
    if (!st.step() || sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return fallback;
    return sqlite3_column_int64(st.get(), 0);
}

// Whether the file keeps the table's rowids as runs (see LedgerFile.cpp) and they agree
// with the table at both ends. Both ends are read from the indexes, never the rows.
bool hasKeysetRuns(sqlite3* db, const std::string& table, const std::string& keyset)
{
    std::string name = keyset.substr(1, keyset.size() - 2);  // unquoted
    Statement exists(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    exists.bind(1, Value{name});
    if (!exists.step())
        return false;
    return single(db, "SELECT min(rowid) FROM " + table, -1) == single(db, "SELECT min(first) FROM " + keyset, -1) &&
           single(db, "SELECT max(rowid) FROM " + table, -1) ==
               single(db, "SELECT max(first + count - 1) FROM " + keyset, -1);
}

}  // namespace

std::unique_ptr<RowSource> TableDataset::openSource()
{
    sqlite3* db = connection()->handle();
    std::string table = quoteName(tableName_);
    std::string rowSql = "SELECT * FROM " + table + " WHERE rowid=?";
    Statement check(db, rowSql);  // a missing table fails here, with the engine's message
    std::string keyset = quoteName(tableName_ + "_keyset");
    std::string keysetSql = hasKeysetRuns(db, table, keyset) ? "SELECT first, count FROM " + keyset + " ORDER BY first"
                                                             : "SELECT rowid FROM " + table + " ORDER BY rowid";
    return std::make_unique<KeysetSource>(*connection(), tableName_, keysetSql, rowSql, std::vector<Value>{});
}

}  // namespace store
