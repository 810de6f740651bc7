#include "store/ledger/Ledger.h"

#include "store/ledger/KeptRows.h"

namespace store {

Ledger::Ledger(std::string file, std::string password)
    : connection_(file, password),
      dailyBackup_(file, password),
      ledgerTable_("DAOTable1", &connection_, "table1"),
      lookupTable_("DAOTable1", &connection_, "form2")
{
    connection_.setBeforeChange([this] { dailyBackup_.beforeChange(connection_.handle()); });
}

Ledger::~Ledger() = default;

void Ledger::tidyKeptRows()
{
    addKeptTable(connection_);
    purgeDeletedRows(connection_);
}

}  // namespace store
