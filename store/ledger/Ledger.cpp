/*
 * Ties the ledger's connection, daily backup and two table datasets to one file and password, and
 * runs the start-up upkeep. Every change made through the connection first triggers the daily
 * backup. tidyKeptRows adds any missing tables, then purges old kept rows.
 */
#include "store/ledger/Ledger.h"

#include "store/ledger/KeptRows.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/LedgerFile.h"
#include "store/ledger/PlanTables.h"
#include "store/ledger/import/ImportBatches.h"
#include "store/values/Errors.h"

namespace store {

Ledger::Ledger(std::string file, std::string password)
    : connection_(file, password), dailyBackup_(file, password), ledgerTable_("DAOTable1", &connection_, kLedgerTable),
      lookupTable_("DAOTable1", &connection_, kLookupTable)
{
    // The hook passes the live handle at call time, because the connection opens only later.
    connection_.setBeforeChange([this] { dailyBackup_.beforeChange(connection_.handle()); });
}

Ledger::~Ledger() = default;

void Ledger::tidyKeptRows()
{
    addKeptTable(connection_);
    addImportTables(connection_);
    addPlanTables(connection_);
    try {
        addDateOrder(connection_);
    } catch (const EngineError&) {  // only speed is lost: tried again at the next start
    }
    // This runs after addKeptTable, so a file that has just gained its kept table has nothing to
    // purge.
    purgeDeletedRows(connection_);
}

}  // namespace store
