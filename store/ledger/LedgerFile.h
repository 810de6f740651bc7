#pragma once
// Making new ledger files: the tables, their defaults and indexes, and optional demo rows.
#include <string>

namespace store {

// Creates `path` with the pinned cipher settings, keyed with `password`.
// Refuses an existing path and leaves it untouched; removes a half-made file on failure.
// Throws StoreError with a message in the program's words.
void createLedgerFile(const std::string& path, const std::string& password, bool demo);

class Connection;

// The index that keeps table1 in the order of its dates, for the main grid's sort by date and
// its periods (new files have it from the start).
inline constexpr const char* kDateIndex = "table1_by_date";

// Gives an older ledger file the date index, once; a file that can only be read is left as
// it is. Returns whether it was added. Throws EngineError (the file is then as it was).
bool addDateOrder(Connection& connection);

}  // namespace store
