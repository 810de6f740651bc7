#pragma once
// Making new ledger files: the tables, their defaults and indexes, and optional demo rows.
#include <string>

namespace store {

// Creates `path` with the pinned cipher settings, keyed with `password`.
// Refuses an existing path and leaves it untouched; removes a half-made file on failure.
// Throws StoreError with a message in the program's words.
void createLedgerFile(const std::string& path, const std::string& password, bool demo);

}  // namespace store
