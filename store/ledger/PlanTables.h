#pragma once
// The tables that plan the month, beside table1 and form2: categories of items, the item names
// each category holds, budgets per category and month, and recurring entries with the
// occurrences handled out of turn. All plain SQL, as the kept table is: the engine's own shell
// reads and writes them.
#include <string>

struct sqlite3;

namespace store {

class Connection;

inline constexpr const char* kCategoriesTable = "table1_categories";
inline constexpr const char* kCategoryItemsTable = "table1_category_items";
inline constexpr const char* kBudgetsTable = "table1_budgets";
inline constexpr const char* kRecurringTable = "table1_recurring";
inline constexpr const char* kRecurringDoneTable = "table1_recurring_done";

// The category that reports hold the items of no category under.
inline constexpr const char* kUncategorized = "未分类";

// The statements that make the planning tables.
std::string planTablesSql();

// Whether the file has the planning tables. Throws EngineError.
bool hasPlanTables(sqlite3* db);

// Adds the planning tables to a file made without them, all in one transaction; does nothing
// when they are there. Returns whether anything was added. Opens the connection; throws
// EngineError.
bool addPlanTables(Connection& connection);

// Begins a change of the planning tables as every change of the ledger begins: the
// connection's before-change hook (the daily backup) first, then the tables for a file made
// without them. The caller's transaction follows. Throws EngineError.
void beginPlanChange(Connection& connection);

}  // namespace store
