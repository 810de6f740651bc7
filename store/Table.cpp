#include "store/Table.h"

#include "store/Connection.h"
#include "store/RowSource.h"
#include "store/Statement.h"

namespace store {

std::unique_ptr<RowSource> TDAOTable::openSource()
{
    std::string table = quoteName(TableName);
    return std::make_unique<KeysetSource>(Database->handle(), TableName,
                                          "SELECT rowid FROM " + table + " ORDER BY rowid",
                                          "SELECT * FROM " + table + " WHERE rowid=?",
                                          std::vector<std::string>{});
}

}  // namespace store
