#include "store/ledger/UsedEntries.h"

#include <sqlite3.h>

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/ledger/LedgerColumns.h"

namespace store {

std::vector<std::string> usedTexts(Connection& connection, UsedColumn column, std::size_t limit)
{
    connection.open();
    const std::string name = column == UsedColumn::Name ? column::kName : column::kUnit;
    Statement st(connection.cursorHandle(), "SELECT " + name + " FROM table1 WHERE " + name + " IS NOT NULL AND " +
                                                name + " <> '' AND " + name + " NOT IN (SELECT " + name +
                                                " FROM form2 WHERE " + name + " IS NOT NULL) GROUP BY " + name +
                                                " ORDER BY count(*) DESC, max(rowid) DESC LIMIT ?");
    st.bind(1, Value{static_cast<std::int64_t>(limit)});
    std::vector<std::string> texts;
    while (st.step()) {
        const unsigned char* text = sqlite3_column_text(st.get(), 0);
        texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    return texts;
}

std::optional<LastEntry> lastEntryOf(Connection& connection, const std::string& name)
{
    connection.open();
    Statement st(connection.cursorHandle(), "SELECT 单位, 单价 FROM table1 WHERE 名称 = ? ORDER BY rowid DESC LIMIT 1");
    st.bind(1, Value{name});
    if (!st.step())
        return std::nullopt;
    LastEntry last;
    if (const unsigned char* unit = sqlite3_column_text(st.get(), 0))
        last.unit = reinterpret_cast<const char*>(unit);
    if (sqlite3_column_type(st.get(), 1) != SQLITE_NULL)
        last.price = sqlite3_column_double(st.get(), 1);
    return last;
}

}  // namespace store
