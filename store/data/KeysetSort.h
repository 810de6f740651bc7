#pragma once
// The rowids of a keyset put in a column's order by the process, for an order no index gives.
// The engine sorts such an order wholesale: its sorter holds every selected row in memory
// (temporary files stay in memory, as they would not be encrypted) for as long as the keyset
// statement is open. Here one 16-byte entry a row is sorted and only the rowids are kept.
#include <optional>
#include <string>
#include <vector>

#include "store/data/RowidRuns.h"
#include "store/values/Value.h"

struct sqlite3;

namespace store {

// Whether the engine runs `keysetSql` by sorting every row it selects before handing out the
// first (a sort of each group of equal leading values, after an index, is not). Throws
// EngineError.
bool sortsEveryRow(sqlite3* handle, const std::string& keysetSql);

struct ColumnOrder {
    std::string table;
    std::string column;
    bool descending = false;
};

// The rowids of `order.table`'s rows that match `where` (with `parameters`; "" for every
// row), in the engine's order "ORDER BY column [DESC], rowid": NULL, then numbers by value,
// then texts byte by byte, equal values in rowid order. nullopt when that order cannot be
// made here: a value that is a BLOB or an integer beyond 2^53, more than 65,536 distinct
// texts, a collation other than BINARY, texts not stored as UTF-8. Throws EngineError.
std::optional<RowidRuns> sortRowids(sqlite3* handle, const ColumnOrder& order, const std::string& where,
                                    const std::vector<Value>& parameters);

}  // namespace store
