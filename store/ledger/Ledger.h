#pragma once
// Ledger: the open ledger, one per run of the program or of a plumeth-cli command. It owns
// the file name and password it was handed, the connection, the two table datasets that
// several windows share: the ledger (table1) and the lookup list (form2), and the daily
// backup, made before the first change of each day that goes through this session.
#include <string>

#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/DailyBackup.h"

namespace store {

// The ledger the program opens when it is told of no other: db1.mdb in the current folder,
// keyed with the program's own password.
inline constexpr const char* kDefaultLedgerFile = "db1.mdb";
inline constexpr const char* kDefaultPassword = "pakvun";

class Ledger {
public:
    // Opens nothing yet.
    Ledger(std::string file, std::string password);
    // Closes the datasets, then the connection.
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    const std::string& file() const { return connection_.file(); }
    Connection& connection() { return connection_; }
    // The ledger rows, table1 (component name "DAOTable1").
    TableDataset& ledgerTable() { return ledgerTable_; }
    // The lists of item names and units, form2 (component name "DAOTable1").
    TableDataset& lookupTable() { return lookupTable_; }
    // The daily copies of the file (see DailyBackup); tell its failure listener who listens.
    DailyBackup& dailyBackup() { return dailyBackup_; }

    // Sees to the kept deleted rows (see KeptRows.h), as the program does when it starts: adds
    // the kept table (and the batch tables of imports, ImportBatches.h) to a file made before
    // there was one, then removes rows deleted more than kKeptDays days ago. Opens the
    // connection. Throws EngineError.
    void tidyKeptRows();

private:
    Connection connection_;  // declared first: closed last
    DailyBackup dailyBackup_;
    TableDataset ledgerTable_;
    TableDataset lookupTable_;
};

}  // namespace store
