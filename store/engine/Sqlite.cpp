/*
 * Thin wrappers over the engine's C calls that turn its result codes into this store's messages
 * and EngineError, and key a handle with fixed cipher settings.
 */
#include "store/engine/Sqlite.h"

#include <sqlite3.h>

#include "store/values/Errors.h"

namespace store {

std::string engineMessage(sqlite3* db) { return trimEngineMessage(db ? sqlite3_errmsg(db) : "out of memory"); }

std::string failureMessage(sqlite3* db, int code)
{
    // Masking with 0xff reduces an extended result code to its primary code, so an extended busy
    // code maps as SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kLockedMessage;
    case SQLITE_READONLY: return kReadOnlyMessage;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kDamagedMessage;
    default: return engineMessage(db);
    }
}

std::string firstText(sqlite3* db, const char* sql, int* rc)
{
    sqlite3_stmt* st = nullptr;
    std::string text;
    int code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(st);
        if (code == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            text = t ? reinterpret_cast<const char*>(t) : "";
            // A row counts as success, so callers see SQLITE_OK; with no row the code stays
            // SQLITE_DONE and the text stays empty.
            code = SQLITE_OK;
        }
    }
    // Runs on every path, including the null statement left when prepare failed, which the engine
    // accepts.
    sqlite3_finalize(st);
    if (rc)
        *rc = code;
    return text;
}

void execSql(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EngineError(engineMessage(db));
}

void applyCipherSettings(sqlite3* db, const std::string& password)
{
    if (password.empty())  // the engine refuses it without a message
        throw EngineError(kEmptyPasswordMessage);
    if (sqlite3_key(db, password.data(), static_cast<int>(password.size())) != SQLITE_OK)
        throw EngineError(engineMessage(db));
    // The settings are applied right after the key and before the first read, which is where the
    // key is checked.
    execSql(db, "PRAGMA cipher_page_size = 4096");
    execSql(db, "PRAGMA kdf_iter = 64000");
}

bool schemaHas(sqlite3* db, const char* type, const char* name)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type=? AND name=?", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    // SQLITE_DONE means no such object; any other code is an engine failure.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw EngineError(engineMessage(db));
    return rc == SQLITE_ROW;
}

}  // namespace store
