#pragma once
// The tables of an open file as the statement translator needs them. Internal to the store.
#include "store/sql/Schema.h"

struct sqlite3;

namespace store {

// Every table and view of the file with its columns' names and declared types.
// Throws EngineError when the engine cannot read the schema.
Schema readSchema(sqlite3* db);

// The engine's count of changes to the schema (PRAGMA schema_version): it changes when a
// table is made, altered or dropped, by this program or another.
int schemaVersion(sqlite3* db);

}  // namespace store
