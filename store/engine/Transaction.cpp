/*
 * Opens a write transaction, or a savepoint named part when the handle is already inside one. It
 * undoes that work on destruction unless commit succeeded.
 */
#include "store/engine/Transaction.h"

#include <sqlite3.h>

#include "store/engine/Sqlite.h"
#include "store/values/Errors.h"

namespace store {
namespace {

[[noreturn]] void fail(sqlite3* db, int rc) { throw EngineError(failureMessage(db, rc)); }

}  // namespace

Transaction::Transaction(sqlite3* db) : db_(db), nested_(sqlite3_get_autocommit(db) == 0)
{
    // BEGIN IMMEDIATE takes the write lock at once, so a lock conflict surfaces here.
    int rc = sqlite3_exec(db_, nested_ ? "SAVEPOINT part" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db_, rc);
}

Transaction::~Transaction()
{
    if (open_)
        sqlite3_exec(db_, nested_ ? "ROLLBACK TO part; RELEASE part" : "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    int rc = sqlite3_exec(db_, nested_ ? "RELEASE part" : "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db_, rc);  // the destructor rolls back what is left
    open_ = false;
}

}  // namespace store
