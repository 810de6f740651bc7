#pragma once
// TotalsDelta: what the changes made through one connection have done to the count and sums of
// the ledger since they were last taken, without reading the ledger again. Temporary triggers
// on the connection's writing handle add each row inserted into table1 and take away each row
// deleted from it (a changed row is both); they and the one-row table they add to live in the
// handle's temporary schema, never in the file, and go with the handle.
#include <optional>

struct sqlite3;

namespace store {

class Connection;

struct TotalsChange {
    long long rows = 0;
    double income = 0;   // 小计 of the rows whose 收支 is true
    double expense = 0;  // 小计 of the rows whose 收支 is false
    TotalsChange& operator+=(const TotalsChange& other);
    bool isNone() const { return rows == 0 && income == 0 && expense == 0; }
};

class TotalsDelta {
public:
    // Watches the changes made through `connection` from now on. The connection is open.
    // Throws EngineError (as when table1 lacks one of the columns summed).
    explicit TotalsDelta(Connection& connection);
    ~TotalsDelta();
    TotalsDelta(const TotalsDelta&) = delete;
    TotalsDelta& operator=(const TotalsDelta&) = delete;

    // The change since the last take (or since made), and starts again from none. None when
    // the changes can no longer be known: the connection was closed or opened anew since, or
    // the triggers were dropped (table1 was); the caller then counts the ledger again.
    std::optional<TotalsChange> take();
    // Whether a change through the connection is under way (its transaction is open): what
    // take() would give then may still be undone.
    bool midChange() const;

private:
    Connection& connection_;
    sqlite3* handle_;  // the handle the triggers were made on
};

}  // namespace store
