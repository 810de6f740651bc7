#pragma once
// The free helpers over a bare engine handle that every floor above the engine shares:
// keying a handle, running a statement, reading one value and the engine's messages. None
// of them needs a Connection.
#include <string>

struct sqlite3;

namespace store {

// Keys an engine handle with the pinned cipher settings used for every ledger file.
// Throws EngineError when the password is empty or the engine refuses a setting.
void applyCipherSettings(sqlite3* db, const std::string& password);

// Runs one statement with no result rows; throws EngineError with the trimmed message.
void execSql(sqlite3* db, const char* sql);

// The first column of the first row of `sql`, as text: "" when it is Null, when there is no
// row or when the engine refuses. `*rc`, when asked for, is SQLITE_OK when a row came,
// SQLITE_DONE when none did, and the engine's code when it refused.
std::string firstText(sqlite3* db, const char* sql, int* rc = nullptr);

// The engine's last message for this handle, trimmed as users see it.
std::string engineMessage(sqlite3* db);

// The message for an engine call on an open ledger that failed with `code`: the program's
// own words for a file that another program has locked, that is read-only or that is
// damaged; engineMessage(db) otherwise.
std::string failureMessage(sqlite3* db, int code);

// Whether the file open on `db` holds a schema object of this type ("table", "trigger", ...)
// and name. Throws EngineError when the engine refuses to read its schema.
bool schemaHas(sqlite3* db, const char* type, const char* name);

}  // namespace store
