#pragma once
// Transaction: one change to the ledger file, all or nothing. It begins in the constructor
// and rolls back in the destructor unless commit() ran, so a change that throws half-way
// leaves the file as it was. Made while another Transaction is open on the same handle, it is
// a savepoint inside that one: its commit keeps its part for the outer commit to make durable,
// and its rollback undoes only its part.
struct sqlite3;

namespace store {

class Transaction {
public:
    // Begins a write transaction on `db` (or a savepoint, inside one). When another program
    // holds the file's write lock, waits the handle's busy time for it, then throws
    // EngineError(kLockedMessage).
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes the change durable (inside another transaction: part of it). Throws EngineError
    // (the transaction is then rolled back).
    void commit();

private:
    sqlite3* db_;
    bool nested_;
    bool open_ = true;
};

}  // namespace store
