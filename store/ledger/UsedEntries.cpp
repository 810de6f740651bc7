/*
 * Ranks the names or units typed into table1 that the lookup table lacks, and maps each name to
 * the unit and price of its newest row, with SQL reads only. usedTexts and countUse order by the
 * same rule, most uses first and then the highest rowid. So a list loaded once can be kept in step
 * with new uses in memory, without querying again.
 */
#include "store/ledger/UsedEntries.h"

#include <sqlite3.h>

#include <algorithm>

#include "store/engine/Statement.h"
#include "store/ledger/LedgerColumns.h"

namespace store {
namespace {

// sqlite3_column_text gives null for a NULL value; it becomes "" so callers need no check.
std::string columnText(sqlite3_stmt* st, int column)
{
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::vector<UsedText> usedTexts(sqlite3* handle, UsedColumn column, std::size_t limit)
{
    const std::string name = column == UsedColumn::Name ? column::kName : column::kUnit;
    // The subquery's IS NOT NULL is needed: one NULL in a NOT IN list makes the test NULL for
    // every row, which would drop every text.
    Statement st(handle, "SELECT " + name + ", count(*), max(rowid) FROM " + kLedgerTable + " WHERE " + name +
                             " IS NOT NULL AND " + name + " <> '' AND " + name + " NOT IN (SELECT " + name + " FROM " +
                             kLookupTable + " WHERE " + name + " IS NOT NULL) GROUP BY " + name +
                             " ORDER BY count(*) DESC, max(rowid) DESC LIMIT ?");
    st.bind(1, Value{static_cast<std::int64_t>(limit)});
    std::vector<UsedText> texts;
    while (st.step())
        texts.push_back(
            {columnText(st.get(), 0), sqlite3_column_int64(st.get(), 1), sqlite3_column_int64(st.get(), 2)});
    return texts;
}

void countUse(std::vector<UsedText>& texts, const std::string& text, std::size_t limit)
{
    // A counted text gets one more than the highest newest in the list, so it ranks first among
    // texts with its use count. With a at 3 uses and newest 50, and b at 2 uses and newest 70,
    // counting b gives b 3 uses and newest 71, ahead of a.
    long long newest = 0;
    for (const UsedText& used : texts)
        newest = std::max(newest, used.newest);
    auto it = std::find_if(texts.begin(), texts.end(), [&](const UsedText& used) { return used.text == text; });
    if (it == texts.end())
        it = texts.insert(texts.end(), UsedText{text, 0, 0});
    ++it->uses;
    it->newest = newest + 1;
    std::stable_sort(texts.begin(), texts.end(), [](const UsedText& a, const UsedText& b) {
        return a.uses != b.uses ? a.uses > b.uses : a.newest > b.newest;
    });
    // A new text that ranks last in a full list is cut off again at once.
    if (texts.size() > limit)
        texts.resize(limit);
}

std::map<std::string, LastEntry> lastEntries(sqlite3* handle)
{
    // The engine takes the other columns from the row that gives max(rowid).
    Statement st(handle, std::string("SELECT ") + column::kName + ", " + column::kUnit + ", " + column::kPrice +
                             ", max(rowid) FROM " + kLedgerTable + " WHERE " + column::kName +
                             " IS NOT NULL GROUP BY " + column::kName);
    std::map<std::string, LastEntry> last;
    while (st.step()) {
        LastEntry entry{columnText(st.get(), 1), std::nullopt};
        // sqlite3_column_double reads NULL as 0.0, so the type is checked to tell no price from a
        // zero price.
        if (sqlite3_column_type(st.get(), 2) != SQLITE_NULL)
            entry.price = sqlite3_column_double(st.get(), 2);
        last.emplace(columnText(st.get(), 0), std::move(entry));
    }
    return last;
}

}  // namespace store
