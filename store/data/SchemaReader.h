#pragma once
// The tables of an open file as the statement translator needs them. Internal to the store.
#include <string>

#include "store/sql/Schema.h"

struct sqlite3;

namespace store {

// Every table and view of the file with its columns' names and declared types.
// Throws EngineError when the engine cannot read the schema.
Schema readSchema(sqlite3* db);

// The engine's count of changes to the schema (PRAGMA schema_version): it changes when a
// table is made, altered or dropped, by this program or another.
int schemaVersion(sqlite3* db);

// The tables of the file open on a handle, kept between statements and read again only when
// another handle or file is asked about or the schema changed (another program may add a
// table while the ledger is open).
class SchemaCache {
public:
    // Throws what readSchema throws.
    const Schema& of(sqlite3* db);

private:
    const void* handle_ = nullptr;
    std::string file_;
    int version_ = -1;
    Schema schema_;
};

}  // namespace store
