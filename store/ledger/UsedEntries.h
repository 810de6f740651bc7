#pragma once
// What the ledger has been used for, so that the entry dialog can offer it: the names and
// units typed into the ledger that the lookup table (form2) does not hold, most used first,
// and the unit and price of each name's last entry. Reads only; never changes either table.
// The reads take a bare handle, as a BackgroundReader's reads are given one: over a large
// ledger they take a while.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace store {

enum class UsedColumn { Name, Unit };  // 名称, 单位

struct UsedText {
    std::string text;
    long long uses = 0;
    long long newest = 0;  // the rowid of its last use
};

// The non-empty texts of `column` in table1 that form2's same column does not hold, the most
// used first (then the most recently entered), at most `limit` of them. Throws EngineError.
std::vector<UsedText> usedTexts(sqlite3* handle, UsedColumn column, std::size_t limit);

// Counts one more use of `text`, as the newest of all: a text not there yet joins the list.
// The list stays in its order and holds at most `limit` texts.
void countUse(std::vector<UsedText>& texts, const std::string& text, std::size_t limit);

struct LastEntry {
    std::string unit;             // "" when Null
    std::optional<double> price;  // none when Null
};

// The unit and price of the row last entered with each name. Throws EngineError.
std::map<std::string, LastEntry> lastEntries(sqlite3* handle);

}  // namespace store
