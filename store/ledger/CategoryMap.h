#pragma once
// Categories of items: each category (餐饮, 交通, 工资, ...) is an expense or an income category
// and holds item names; an item (a 名称 of the ledger) belongs to one category at most, and
// one that belongs to none is reported under kUncategorized. The file keeps them in the
// planning tables (PlanTables.h). Every change is one transaction, begun after the
// connection's before-change hook; a change that fails leaves the file as it was.
#include <string>
#include <vector>

#include "store/ledger/PlanTables.h"

namespace store {

class Connection;

// The longest category name, in characters (the column is TEXT(50)).
inline constexpr std::size_t kCategoryNameLength = 50;

struct Category {
    long long id = 0;
    std::string name;
    bool income = false;
    std::vector<std::string> items;  // in name order
};

// The categories, expense categories first, each kind in the order they were made; none when
// the file has no planning tables. Throws EngineError.
std::vector<Category> listCategories(Connection& connection);

// Every item name of the ledger and of the lookup list that belongs to no category, in name
// order (a Null name is no item). Throws EngineError.
std::vector<std::string> uncategorizedItems(Connection& connection);

// The category named `name` (letter case counts), or one with id 0 when there is none.
Category findCategory(Connection& connection, const std::string& name);

// The id of the category that holds `item`, or 0. Throws EngineError.
long long categoryOfItem(Connection& connection, const std::string& item);

// Makes a category, last of its kind; returns its id. Throws DatabaseError for a name that is
// empty, too long, kUncategorized or taken already.
long long createCategory(Connection& connection, const std::string& name, bool income);

// Gives category `id` another name. Throws DatabaseError as createCategory does, and when
// there is no category `id`.
void renameCategory(Connection& connection, long long id, const std::string& name);

// Moves every item of category `from` into `into`, adds its budgets to those of `into` (month
// by month) and removes `from`. Throws DatabaseError when either is missing, when they are the
// same, or when one is an income and the other an expense category.
void mergeCategory(Connection& connection, long long from, long long into);

// Removes category `id`; its items belong to no category afterwards and its budgets go.
// Throws DatabaseError when there is none.
void removeCategory(Connection& connection, long long id);

// Puts `items` into category `id`, or into none when `id` is 0, taking each out of the
// category it was in. Throws DatabaseError for an empty item name or a missing category.
void assignItems(Connection& connection, const std::vector<std::string>& items, long long id);

// Puts `item` into the category named `category`, making that category first when there is
// none (an income category when `income`). Returns whether the category was made.
bool assignItemByName(Connection& connection, const std::string& item, const std::string& category, bool income);

}  // namespace store
