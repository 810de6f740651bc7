#pragma once
// The functions and the text order that statements translated from the Access dialect
// call on the engine. They live on the connection only, never in the file, so the file
// stays readable and writable by any program of the engine.
struct sqlite3;

namespace store {

// Registers every dialect function, aggregate and the collation on `db`.
// Throws EngineError when the engine refuses one.
void registerDialectFunctions(sqlite3* db);

}  // namespace store
