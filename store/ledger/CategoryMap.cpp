/*
 * Reads and changes item categories kept in the planning tables: the categories (name, kind,
 * order) and the map from item names to category ids. The reading functions return empty lists or
 * 0 when the file has no planning tables. Each changing function runs the before-change hook,
 * opens a transaction, checks ids and names, runs its statements and commits last, so a throw
 * comes before the commit. Names pass through checkedName, which trims them and checks their
 * emptiness, length in UTF-8 characters and uniqueness. mergeCategory hands budgets to
 * mergeBudgets inside its own transaction.
 */
#include "store/ledger/CategoryMap.h"

#include <sqlite3.h>

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"
#include "store/ledger/BudgetStatus.h"
#include "store/ledger/PlanTables.h"
#include "store/values/Errors.h"

namespace store {
namespace {

Value text(const std::string& s) { return Value{s}; }
Value number(long long n) { return Value{static_cast<std::int64_t>(n)}; }

std::string columnText(sqlite3_stmt* st, int column)
{
    // A Null column yields "" instead of a null pointer.
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

std::size_t characters(const std::string& s)
{
    std::size_t n = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "餐饮" is 6 bytes and 2
    // characters.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string trimmed(const std::string& s)
{
    // Only blanks and tabs are trimmed. A name made only of blanks becomes "", which checkedName
    // refuses as empty.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Runs `sql` with `values` bound to ?1, ?2, ...; returns the rows it changed.
int run(sqlite3* db, const std::string& sql, const std::vector<Value>& values = {})
{
    Statement st(db, sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        st.bind(static_cast<int>(i + 1), values[i]);
    st.step();
    // sqlite3_changes reports the rows changed by the statement just stepped.
    return sqlite3_changes(db);
}

struct Found {
    bool exists = false;
    bool income = false;
};

Found categoryById(sqlite3* db, long long id)
{
    Statement st(db, "SELECT 收支 FROM table1_categories WHERE 编号 = ?");
    st.bind(1, number(id));
    if (!st.step())
        return {};
    // insertCategory writes 收支 as 0 for expense and -1 for income; any non-zero value counts as
    // income here.
    return {true, sqlite3_column_int64(st.get(), 0) != 0};
}

void requireCategory(sqlite3* db, long long id)
{
    if (!categoryById(db, id).exists)
        throw DatabaseError("There is no category " + std::to_string(id));
}

// The name `wanted` as it is kept; throws when it cannot name a category.
std::string checkedName(sqlite3* db, const std::string& wanted, long long self = 0)
{
    const std::string name = trimmed(wanted);
    if (name.empty())
        throw DatabaseError("A category needs a name");
    if (name == kUncategorized)
        throw DatabaseError(std::string("'") + kUncategorized + "' stands for the items without a category");
    if (characters(name) > kCategoryNameLength)
        throw DatabaseError("A category name has " + std::to_string(kCategoryNameLength) + " characters at most");
    Statement taken(db, "SELECT 编号 FROM table1_categories WHERE 分类 = ?");
    taken.bind(1, text(name));
    // The name may already belong to `self`, so renaming a category to its own name passes;
    // createCategory passes 0.
    if (taken.step() && sqlite3_column_int64(taken.get(), 0) != self)
        throw DatabaseError("There is already a category '" + name + "'");
    return name;
}

long long insertCategory(sqlite3* db, const std::string& name, bool income)
{
    run(db,
        "INSERT INTO table1_categories (分类, 收支, 顺序) "
        "VALUES (?1, ?2, (SELECT coalesce(max(顺序), 0) + 1 FROM table1_categories WHERE 收支 = ?2))",
        {text(name), number(income ? -1 : 0)});
    // The new row's rowid is returned as the category's id.
    return sqlite3_last_insert_rowid(db);
}

void mapItems(sqlite3* db, const std::vector<std::string>& items, long long id)
{
    for (const std::string& item : items) {
        if (item.empty())
            throw DatabaseError("An item needs a name");
        // Id 0 takes the item out of any category by deleting its mapping; otherwise INSERT OR
        // REPLACE maps it to `id`. An empty name throws before any later item in the list is
        // touched.
        if (id == 0)
            run(db, "DELETE FROM table1_category_items WHERE 名称 = ?", {text(item)});
        else
            run(db, "INSERT OR REPLACE INTO table1_category_items (名称, 分类编号) VALUES (?, ?)",
                {text(item), number(id)});
    }
}

}  // namespace

std::vector<Category> listCategories(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    std::vector<Category> list;
    if (!hasPlanTables(db))
        return list;
    // Rows are ordered by id within kind and order, so all rows of one category are adjacent. A
    // category without items comes back once, with a Null item.
    Statement st(db, "SELECT c.编号, c.分类, c.收支, m.名称 FROM table1_categories c "
                     "LEFT JOIN table1_category_items m ON m.分类编号 = c.编号 "
                     "ORDER BY c.收支 <> 0, c.顺序, c.编号, m.名称");
    while (st.step()) {
        const long long id = sqlite3_column_int64(st.get(), 0);
        // A new Category starts whenever the id differs from the last row's id.
        if (list.empty() || list.back().id != id)
            list.push_back({id, columnText(st.get(), 1), sqlite3_column_int64(st.get(), 2) != 0, {}});
        if (sqlite3_column_type(st.get(), 3) != SQLITE_NULL)
            list.back().items.push_back(columnText(st.get(), 3));
    }
    return list;
}

std::vector<std::string> uncategorizedItems(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    // Without planning tables nothing is mapped, so every name is listed.
    const std::string mapped = hasPlanTables(db) ? " AND 名称 NOT IN (SELECT 名称 FROM table1_category_items)" : "";
    // UNION merges the names of the ledger and of form2 and drops duplicates.
    Statement st(db, "SELECT 名称 FROM (SELECT 名称 FROM table1 UNION SELECT 名称 FROM form2) WHERE 名称 IS NOT NULL" +
                         mapped + " ORDER BY 名称");
    std::vector<std::string> items;
    while (st.step())
        items.push_back(columnText(st.get(), 0));
    return items;
}

Category findCategory(Connection& connection, const std::string& name)
{
    // The wanted name is trimmed, as stored names are, and then compared exactly. The default
    // Category returned on no match has id 0.
    for (Category& c : listCategories(connection))
        if (c.name == trimmed(name))
            return std::move(c);
    return {};
}

long long categoryOfItem(Connection& connection, const std::string& item)
{
    connection.open();
    sqlite3* db = connection.handle();
    if (!hasPlanTables(db))
        return 0;
    Statement st(db, "SELECT 分类编号 FROM table1_category_items WHERE 名称 = ?");
    st.bind(1, text(item));
    return st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
}

long long createCategory(Connection& connection, const std::string& name, bool income)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    // The name is checked inside the transaction, so the uniqueness test and the insert see the
    // same state.
    const long long id = insertCategory(db, checkedName(db, name), income);
    transaction.commit();
    return id;
}

void renameCategory(Connection& connection, long long id, const std::string& name)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    requireCategory(db, id);
    // Passing id as self lets the category keep its current name.
    run(db, "UPDATE table1_categories SET 分类 = ? WHERE 编号 = ?", {text(checkedName(db, name, id)), number(id)});
    transaction.commit();
}

void mergeCategory(Connection& connection, long long from, long long into)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    const Found source = categoryById(db, from), target = categoryById(db, into);
    // Existence is checked before sameness. The message names `from` when it is missing, else
    // `into`.
    if (!source.exists || !target.exists)
        throw DatabaseError("There is no category " + std::to_string(source.exists ? into : from));
    if (from == into)
        throw DatabaseError("A category cannot be merged into itself");
    if (source.income != target.income)
        throw DatabaseError("An income category and an expense category cannot be merged");
    // Items and budgets move to `into` before `from` is deleted, because removing a category also
    // takes its items and budgets.
    run(db, "UPDATE table1_category_items SET 分类编号 = ?2 WHERE 分类编号 = ?1", {number(from), number(into)});
    mergeBudgets(db, from, into);
    run(db, "DELETE FROM table1_categories WHERE 编号 = ?", {number(from)});
    transaction.commit();
}

void removeCategory(Connection& connection, long long id)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    requireCategory(db, id);
    run(db, "DELETE FROM table1_categories WHERE 编号 = ?", {number(id)});  // its trigger takes items and budgets
    transaction.commit();
}

void assignItems(Connection& connection, const std::vector<std::string>& items, long long id)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    // Id 0 means no category, so it needs no check.
    if (id != 0)
        requireCategory(db, id);
    mapItems(db, items, id);
    transaction.commit();
}

bool assignItemByName(Connection& connection, const std::string& item, const std::string& category, bool income)
{
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    Statement found(db, "SELECT 编号 FROM table1_categories WHERE 分类 = ?");
    found.bind(1, text(trimmed(category)));
    // The lookup uses the trimmed name, the same form that checkedName stores.
    const bool made = !found.step();
    // An existing category is used whatever its kind; `income` only sets the kind of a category
    // made here.
    const long long id =
        made ? insertCategory(db, checkedName(db, category), income) : sqlite3_column_int64(found.get(), 0);
    mapItems(db, {item}, id);
    transaction.commit();
    return made;
}

}  // namespace store
