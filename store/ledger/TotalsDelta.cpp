/*
 * Keeps the running changes to table1's row count and sums in a one-row temporary table, which
 * three temporary triggers update. The constructor makes the table, resets it to a single row of
 * zeros and installs the triggers; take reads the row and zeroes it; the destructor drops the
 * triggers and the table. take and the destructor compare the connection's current handle with the
 * one saved at construction, so they leave alone a handle that was opened anew.
 */
#include "store/ledger/TotalsDelta.h"

#include <sqlite3.h>

#include <string>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/ledger/LedgerColumns.h"
#include "store/values/Errors.h"

namespace store {
namespace {

constexpr const char* kDeltaTable = "temp.plumeth_totals_delta";
constexpr const char* kDeltaName = "plumeth_totals_delta";  // a trigger's body names it so; temp is looked in first

// What one row (NEW or OLD) adds to the table of changes, times `sign`. A row whose 收支 is
// Null is counted but in neither sum, as the ledger's totals count it.
std::string addRow(const char* row, const char* sign)
{
    // Adding 0.0 makes the amount a real, and coalesce counts a NULL 小计 as 0. An update runs the
    // OLD part and then the NEW part, so an expense row changed from 10 to 12 nets rows 0 and
    // expense +2.
    const std::string income = std::string(row) + "." + column::kIncome;
    const std::string amount = "coalesce(" + std::string(row) + "." + column::kSubtotal + " + 0.0, 0)";
    return std::string("UPDATE ") + kDeltaName + " SET rows = rows " + sign + " 1, income = income " + sign +
           " CASE WHEN " + income + " <> 0 THEN " + amount + " ELSE 0 END, expense = expense " + sign + " CASE WHEN " +
           income + " = 0 THEN " + amount + " ELSE 0 END;";
}

std::string trigger(const char* name, const char* event, const std::string& body)
{
    // IF NOT EXISTS lets a second watcher on the same handle reuse the triggers. Naming
    // main.table1 keeps a temporary table of that name from firing them.
    return std::string("CREATE TEMP TRIGGER IF NOT EXISTS ") + name + " AFTER " + event + " ON main." + kLedgerTable +
           " BEGIN " + body + " END";
}

}  // namespace

TotalsChange& TotalsChange::operator+=(const TotalsChange& other)
{
    rows += other.rows;
    income += other.income;
    expense += other.expense;
    return *this;
}

TotalsDelta::TotalsDelta(Connection& connection) : connection_(connection), handle_(connection.handle())
{
    if (!handle_)
        throw EngineError("The ledger is not open");
    execSql(handle_, (std::string("CREATE TEMP TABLE IF NOT EXISTS ") + kDeltaTable +
                      " (rows INTEGER NOT NULL, income REAL NOT NULL, expense REAL NOT NULL)")
                         .c_str());
    // The triggers' UPDATE has no WHERE, so the table must hold exactly one row; clearing it first
    // ensures that.
    execSql(handle_, (std::string("DELETE FROM ") + kDeltaTable).c_str());
    execSql(handle_, (std::string("INSERT INTO ") + kDeltaTable + " VALUES (0, 0, 0)").c_str());
    execSql(handle_, trigger("plumeth_totals_insert", "INSERT", addRow("NEW", "+")).c_str());
    execSql(handle_, trigger("plumeth_totals_delete", "DELETE", addRow("OLD", "-")).c_str());
    execSql(handle_, trigger("plumeth_totals_update", "UPDATE", addRow("OLD", "-") + " " + addRow("NEW", "+")).c_str());
}

TotalsDelta::~TotalsDelta()
{
    // Errors are ignored here so the destructor cannot throw.
    if (connection_.handle() != handle_)
        return;
    for (const char* name : {"plumeth_totals_insert", "plumeth_totals_delete", "plumeth_totals_update"})
        sqlite3_exec(handle_, (std::string("DROP TRIGGER IF EXISTS temp.") + name).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(handle_, (std::string("DROP TABLE IF EXISTS ") + kDeltaTable).c_str(), nullptr, nullptr, nullptr);
}

bool TotalsDelta::midChange() const { return connection_.handle() == handle_ && sqlite3_get_autocommit(handle_) == 0; }

std::optional<TotalsChange> TotalsDelta::take()
{
    if (connection_.handle() != handle_)
        return std::nullopt;
    TotalsChange change;
    try {
        // Dropping table1 drops its triggers, so a count other than 3 means later changes went
        // unseen.
        Statement st(handle_, std::string("SELECT rows, income, expense, (SELECT count(*) FROM sqlite_temp_master "
                                          "WHERE type = 'trigger' AND name GLOB 'plumeth_totals_*') FROM ") +
                                  kDeltaTable);
        if (!st.step() || sqlite3_column_int(st.get(), 3) != 3)
            return std::nullopt;
        change.rows = sqlite3_column_int64(st.get(), 0);
        change.income = sqlite3_column_double(st.get(), 1);
        change.expense = sqlite3_column_double(st.get(), 2);
    } catch (const EngineError&) {  // the table of changes was dropped
        return std::nullopt;
    }
    // The reset is skipped when nothing changed, which avoids a write.
    if (!change.isNone())
        execSql(handle_, (std::string("UPDATE ") + kDeltaTable + " SET rows = 0, income = 0, expense = 0").c_str());
    return change;
}

}  // namespace store
