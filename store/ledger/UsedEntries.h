#pragma once
// What the ledger has been used for, so that the entry dialog can offer it: the names and
// units typed into the ledger that the lookup table (form2) does not hold, most used first,
// and the unit and price of a name's last entry. Reads only; never changes either table.
#include <optional>
#include <string>
#include <vector>

namespace store {

class Connection;

enum class UsedColumn { Name, Unit };  // 名称, 单位

// The non-empty texts of `column` in table1 that form2's same column does not hold, the most
// used first (then the most recently entered), at most `limit` of them. Opens the
// connection when needed. Throws EngineError.
std::vector<std::string> usedTexts(Connection& connection, UsedColumn column, std::size_t limit);

struct LastEntry {
    std::string unit;             // "" when Null
    std::optional<double> price;  // none when Null
};

// The unit and price of the row last entered with the name `name`; none when there is none.
// Throws EngineError.
std::optional<LastEntry> lastEntryOf(Connection& connection, const std::string& name);

}  // namespace store
