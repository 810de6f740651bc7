/*
 * Works out, stores and reports monthly budgets of expense categories against what their items
 * spent, through SQLite statements on the ledger table and the planning tables. Spending is summed
 * in whole cents per category over dates from one month's first day up to the next month's first
 * day. budgetStatus joins those sums with each category's own or every-month budget, and
 * budgetLines turns the result into text rows. watchBudget and budgetWarning compare one category
 * before and after a save. Budgets are written as amounts in units and read back as cents.
 */
#include "store/ledger/BudgetStatus.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"
#include "store/ledger/PlanTables.h"
#include "store/ledger/Report.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace store {
namespace {

// The upper bound for a budget in cents, shared by budgetCents and setBudget so that typed amounts
// and direct amounts meet the same limit.
constexpr long long kLargestBudget = 1000000000000000LL;  // 10^13 in cents

Value number(long long n) { return Value{static_cast<std::int64_t>(n)}; }

// The first day of `month` and of the month after, as stored dates begin: "2024-05-01".
std::pair<std::string, std::string> monthBounds(const BudgetMonth& month)
{
    // December rolls into January of the next year: 2024-12 gives "2024-12-01" and "2025-01-01",
    // so the end bound is never a month 13.
    const BudgetMonth next =
        month.month == 12 ? BudgetMonth{month.year + 1, 1} : BudgetMonth{month.year, month.month + 1};
    return {month.key() + "-01", next.key() + "-01"};
}

void bindMonth(Statement& st, const BudgetMonth& month, int first)
{
    // Dates compare as text against these bounds (日期 >= from AND 日期 < to), so every stored date
    // that starts with the month's key falls inside, whatever time follows it.
    auto [from, to] = monthBounds(month);
    st.bind(first, Value{from});
    st.bind(first + 1, Value{to});
}

// Budgets are stored in units. Multiplying by 100 and rounding to the nearest brings them back to
// cents: 99.5 becomes 9950, and a product such as 28.999... still becomes 29. Null stays nullopt,
// so "no budget" differs from a budget of 0.
std::optional<long long> centsColumn(sqlite3_stmt* st, int column)
{
    if (sqlite3_column_type(st, column) == SQLITE_NULL)
        return std::nullopt;
    return std::llround(sqlite3_column_double(st, column) * 100);
}

// What category `id` (0: the items without one) spent in each month: id -> cents.
std::map<long long, long long> spentByCategory(sqlite3* db, const BudgetMonth& month)
{
    // Rows whose item has no category come back with a Null category id, which
    // sqlite3_column_int64 reads as 0, so they add up under key 0.
    Statement st(db, monthSpentStatement(hasItemIndex(db)));
    bindMonth(st, month, 1);
    std::map<long long, long long> spent;
    while (st.step())
        spent[sqlite3_column_int64(st.get(), 0)] += sqlite3_column_int64(st.get(), 1);
    return spent;
}

// Only expense rows (收支 = 0) of items mapped to `id` count. total() yields 0.0 when nothing
// matches, so the result is 0 rather than Null.
long long categorySpent(sqlite3* db, long long id, const BudgetMonth& month)
{
    Statement st(
        db, "SELECT CAST(round(total(小计) * 100) AS INTEGER) FROM table1 WHERE 名称 IN "
            "(SELECT 名称 FROM table1_category_items WHERE 分类编号 = ?1) AND 收支 = 0 AND 日期 >= ?2 AND 日期 < ?3");
    st.bind(1, number(id));
    bindMonth(st, month, 2);
    st.step();
    return sqlite3_column_int64(st.get(), 0);
}

// Category `id`'s budget for `month`: its own, else the one for every month.
std::optional<long long> budgetOf(sqlite3* db, long long id, const BudgetMonth& month)
{
    // ORDER BY 月份 = ?3 sorts the month's own row (false, 0) before the every-month row (true, 1),
    // so when both exist LIMIT 1 takes the month's own budget. When neither exists, step finds no
    // row and the result is nullopt.
    Statement st(db, "SELECT 金额 FROM table1_budgets WHERE 分类编号 = ?1 AND 月份 IN (?2, ?3) "
                     "ORDER BY 月份 = ?3 LIMIT 1");
    st.bind(1, number(id));
    st.bind(2, Value{month.key()});
    st.bind(3, Value{std::string(kEveryMonth)});
    if (!st.step())
        return std::nullopt;
    return centsColumn(st.get(), 0);
}

// A line per category with the month's budget (its own, else the every-month one) and what
// it spent, in the categories' order; an income category only when its items spent anything.
void addCategoryLines(sqlite3* db, const BudgetMonth& month, std::map<long long, long long>& spent,
                      std::vector<BudgetLine>& lines)
{
    // Each category joins at most its own budget and its every-month budget, and coalesce prefers
    // its own. Ordering by c.收支 <> 0 puts expense categories (0) ahead of income ones, then orders
    // by 顺序 and id.
    Statement st(db, "SELECT c.编号, c.分类, c.收支, coalesce(own.金额, every.金额), own.金额 IS NULL "
                     "FROM table1_categories c "
                     "LEFT JOIN table1_budgets own ON own.分类编号 = c.编号 AND own.月份 = ?1 "
                     "LEFT JOIN table1_budgets every ON every.分类编号 = c.编号 AND every.月份 = ?2 "
                     "ORDER BY c.收支 <> 0, c.顺序, c.编号");
    st.bind(1, Value{month.key()});
    st.bind(2, Value{std::string(kEveryMonth)});
    while (st.step()) {
        BudgetLine line;
        line.categoryId = sqlite3_column_int64(st.get(), 0);
        // operator[] yields 0 for a category that had no spending row in the month, inserting that
        // key, so every category gets a spent figure.
        line.spentCents = spent[line.categoryId];
        // Income categories appear only when their items had expense rows in the month; expense
        // categories always get a line, with or without a budget.
        if (sqlite3_column_int64(st.get(), 2) != 0 && line.spentCents == 0)
            continue;
        line.category = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        line.budgetCents = centsColumn(st.get(), 3);
        // The fifth column is 1 when there is no own budget, so everyMonth is set only when a
        // budget was found and it came from the every-month row.
        line.everyMonth = line.budgetCents && sqlite3_column_int64(st.get(), 4) != 0;
        lines.push_back(std::move(line));
    }
}

void requireExpenseCategory(sqlite3* db, long long id)
{
    // The kind is checked before a budget is written; a missing category and an income category
    // fail with different messages.
    Statement st(db, "SELECT 收支 FROM table1_categories WHERE 编号 = ?");
    st.bind(1, number(id));
    if (!st.step())
        throw DatabaseError("There is no category " + std::to_string(id));
    if (sqlite3_column_int64(st.get(), 0) != 0)
        throw DatabaseError("Budgets are for expense categories only");
}

// No month means the every-month key, so one 月份 column holds both kinds of budget.
std::string monthKey(const std::optional<BudgetMonth>& month) { return month ? month->key() : kEveryMonth; }

std::map<std::string, long long> budgetsOf(sqlite3* db, long long id)
{
    // Collects every budget row of one category, keyed by 月份 (a month key or kEveryMonth), for
    // mergeBudgets.
    Statement st(db, "SELECT 月份, 金额 FROM table1_budgets WHERE 分类编号 = ?");
    st.bind(1, number(id));
    std::map<std::string, long long> budgets;
    while (st.step())
        budgets[reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))] = *centsColumn(st.get(), 1);
    return budgets;
}

// The whole per cents of `budget` that `spent` is, rounded down: 79.99 of 100 is 79 %.
std::string percentText(long long spent, long long budget) { return std::to_string(spent * 100 / budget) + "%"; }

}  // namespace

std::string BudgetMonth::key() const
{
    // year % 10000 and month % 100 keep each field within its width so the text fits the buffer:
    // 2024 and 5 give "2024-05".
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year % 10000, month % 100);
    return text;
}

std::optional<BudgetMonth> readMonthText(std::string_view text)
{
    // %n records how many characters the scan used, and comparing that to the length rejects
    // trailing text. "2024-5" uses 6 of 6 and gives {2024, 5}, while "2024-5x" or "20245-1" fail.
    int year = 0, month = 0, used = 0;
    const std::string s(text);
    // The character check rejects what sscanf would accept but a key must not hold, such as
    // leading blanks or a '+' sign. Year 0 and months outside 1 to 12 fail too.
    if (std::sscanf(s.c_str(), "%4d-%2d%n", &year, &month, &used) != 2 || used != static_cast<int>(s.size()) ||
        s.find_first_not_of("0123456789-") != std::string::npos || year < 1 || month < 1 || month > 12)
        return std::nullopt;
    return BudgetMonth{year, month};
}

BudgetMonth monthOf(const DateTime& day) { return {day.year, day.month}; }

long long budgetCents(std::string_view text, char decimalSeparator)
{
    // With separator '.', "99.5" reads as 99.5, passes the range test and rounds to 9950 cents.
    // The range test runs on the double before rounding.
    const double amount = readNumberTextDouble(text, decimalSeparator);
    if (amount < 0 || amount * 100 > static_cast<double>(kLargestBudget))
        throw DatabaseError("A budget is an amount from 0 to 10000000000000");
    return std::llround(amount * 100);
}

std::optional<long long> BudgetLine::leftCents() const
{
    // Without a budget there is nothing left to show; a negative result is how far the budget is
    // overspent.
    if (!budgetCents)
        return std::nullopt;
    return *budgetCents - spentCents;
}

std::optional<double> BudgetLine::share() const
{
    // A budget of 0 would divide by zero, so it reports no share, just as no budget does.
    if (!budgetCents || *budgetCents <= 0)
        return std::nullopt;
    return static_cast<double>(spentCents) / static_cast<double>(*budgetCents);
}

BudgetLine BudgetStatus::totals() const
{
    // sum.budgetCents stays nullopt until the first line with a budget, and value_or(0) then
    // starts it from 0. Lines without a budget add only their spending: budgets 10000 and none
    // with spending 3000 and 500 give budget 10000 and spent 3500.
    BudgetLine sum;
    sum.category = kTotalsLabel;
    for (const BudgetLine& line : lines) {
        sum.spentCents += line.spentCents;
        if (line.budgetCents)
            sum.budgetCents = sum.budgetCents.value_or(0) + *line.budgetCents;
    }
    return sum;
}

std::string monthSpentStatement(bool byItemIndex)
{
    // Every amount is rounded to whole cents in SQL. total() gives 0.0 for an empty group, so the
    // integer is 0 and never Null.
    const char* amount = "CAST(round(total(%s) * 100) AS INTEGER)";
    char sum[96];
    if (!byItemIndex) {
        // LEFT JOIN keeps rows of items that have no mapping; they group under a Null category id.
        std::snprintf(sum, sizeof sum, amount, "t.小计");
        return std::string("SELECT m.分类编号, ") + sum +
               " FROM table1 t LEFT JOIN table1_category_items m ON m.名称 = t.名称 "
               "WHERE t.收支 = 0 AND t.日期 >= ?1 AND t.日期 < ?2 GROUP BY m.分类编号";
    }
    // Each item's rows of the month are one range of the index; the items are found by
    // stepping from one name to the next along it.
    std::snprintf(sum, sizeof sum, amount, "spent.amount");
    // names walks the distinct 名称 values in order by seeking the next larger one at each step, and
    // it ends when that subquery gives Null. min() skips Null names, so a separate row sums the
    // rows whose 名称 is Null. An item with no expense rows in the month still yields a row with
    // amount 0.0.
    return std::string(
               "WITH RECURSIVE names(n) AS (SELECT min(名称) FROM table1 UNION ALL "
               "SELECT (SELECT min(名称) FROM table1 WHERE 名称 > names.n) FROM names WHERE names.n IS NOT NULL), "
               "spent(名称, amount) AS (SELECT n, (SELECT total(小计) FROM table1 WHERE 名称 = names.n AND 收支 = 0 "
               "AND 日期 >= ?1 AND 日期 < ?2) FROM names WHERE n IS NOT NULL UNION ALL SELECT NULL, (SELECT "
               "total(小计) FROM table1 WHERE 名称 IS NULL AND 收支 = 0 AND 日期 >= ?1 AND 日期 < ?2)) "
               "SELECT m.分类编号, ") +
           sum + " FROM spent LEFT JOIN table1_category_items m ON m.名称 = spent.名称 GROUP BY m.分类编号";
}

bool hasItemIndex(sqlite3* db)
{
    // The index must begin with exactly these four columns in this order; further columns after
    // them still match.
    const std::vector<std::string> wanted = {"名称", "收支", "日期", "小计"};
    Statement list(db, "PRAGMA index_list(table1)");
    while (list.step()) {
        // Column 4 of index_list is the partial flag. A partial index may not hold every row, so
        // it is passed over.
        if (sqlite3_column_int64(list.get(), 4) != 0)  // a partial index
            continue;
        Statement info(db, "PRAGMA index_info(" +
                               quoteName(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1))) + ")");
        std::vector<std::string> columns;
        while (info.step()) {
            // Column 2 of index_info is the column name, which is Null for an expression column.
            // Such an entry becomes "" and matches none of the wanted names.
            const unsigned char* name = sqlite3_column_text(info.get(), 2);
            columns.push_back(name ? reinterpret_cast<const char*>(name) : "");
        }
        if (columns.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), columns.begin()))
            return true;
    }
    return false;
}

BudgetStatus budgetStatus(Connection& connection, const BudgetMonth& month)
{
    connection.open();
    sqlite3* db = connection.handle();
    BudgetStatus status;
    status.month = month;
    // Without planning tables there are no categories, so all of the month's spending lands in key
    // 0 and is reported as the uncategorized line.
    const bool planned = hasPlanTables(db);
    std::map<long long, long long> spent;
    if (planned) {
        spent = spentByCategory(db, month);
    } else {
        Statement st(db, "SELECT CAST(round(total(小计) * 100) AS INTEGER) FROM table1 WHERE 收支 = 0 AND 日期 >= ?1 "
                         "AND 日期 < ?2");
        bindMonth(st, month, 1);
        st.step();
        spent[0] = sqlite3_column_int64(st.get(), 0);
    }
    if (planned)
        addCategoryLines(db, month, spent, status.lines);
    // operator[] reads 0 when key 0 is absent. The uncategorized line follows all category lines
    // and appears only when something was spent outside any category.
    if (spent[0] != 0) {
        BudgetLine rest;
        rest.category = kUncategorized;
        rest.spentCents = spent[0];
        status.lines.push_back(std::move(rest));
    }
    return status;
}

std::vector<std::string> budgetTitles() { return {"分类", "预算", "已用", "剩余", "比例"}; }

std::vector<std::vector<std::string>> budgetLines(const BudgetStatus& status)
{
    std::vector<std::vector<std::string>> lines;
    // A missing budget, amount left or share becomes an empty cell, so each row keeps the five
    // cells the titles expect.
    auto add = [&](const BudgetLine& line) {
        std::optional<long long> left = line.leftCents();
        std::optional<double> share = line.share();
        lines.push_back({line.category, line.budgetCents ? centsText(*line.budgetCents) : "",
                         centsText(line.spentCents), left ? centsText(*left) : "", share ? shareText(*share) : ""});
    };
    for (const BudgetLine& line : status.lines)
        add(line);
    // The totals line is added after every category line, so the table ends with it.
    add(status.totals());
    return lines;
}

std::string shareText(double share)
{
    char text[32];
    // share is a fraction: 0.85 prints as "85.0%".
    std::snprintf(text, sizeof text, "%.1f%%", share * 100);
    return text;
}

namespace {

// Sets (or, without `cents`, removes) one budget of category `categoryId`.
void writeBudget(Connection& connection, long long categoryId, std::optional<BudgetMonth> month,
                 std::optional<long long> cents)
{
    // The before-change hook runs before the transaction opens. The category check runs inside the
    // transaction, so its throw comes before commit.
    beginPlanChange(connection);
    sqlite3* db = connection.handle();
    Transaction transaction(db);
    requireExpenseCategory(db, categoryId);
    Statement st(db, cents ? "INSERT OR REPLACE INTO table1_budgets (分类编号, 月份, 金额) VALUES (?, ?, ?)"
                           : "DELETE FROM table1_budgets WHERE 分类编号 = ? AND 月份 = ?");
    st.bind(1, number(categoryId));
    st.bind(2, Value{monthKey(month)});
    if (cents)
        st.bind(3, Value{static_cast<double>(*cents) / 100});
    st.step();
    transaction.commit();
}

}  // namespace

void setBudget(Connection& connection, long long categoryId, std::optional<BudgetMonth> month, long long cents)
{
    // The range check lives here because writeBudget also serves clearBudget, which passes no
    // amount.
    if (cents < 0 || cents > kLargestBudget)
        throw DatabaseError("A budget is an amount from 0 to 10000000000000");
    writeBudget(connection, categoryId, month, cents);
}

void clearBudget(Connection& connection, long long categoryId, std::optional<BudgetMonth> month)
{
    writeBudget(connection, categoryId, month, std::nullopt);
}

void mergeBudgets(sqlite3* db, long long from, long long into)
{
    // Both maps are read before the delete below removes the rows they come from.
    const std::map<std::string, long long> a = budgetsOf(db, from), b = budgetsOf(db, into);
    // What a category budgets for `key`: its own budget, else (for a month) its every-month one.
    auto effective = [](const std::map<std::string, long long>& budgets, const std::string& key) {
        auto found = budgets.find(key);
        if (found == budgets.end())
            found = budgets.find(kEveryMonth);
        return found == budgets.end() ? std::optional<long long>() : found->second;
    };
    std::map<std::string, long long> merged;
    // Each key in either map gets the sum of both categories' effective budgets. For example,
    // `from` has 每月 10000 cents and `into` has 2024-05 5000 and 每月 3000. Then 每月 becomes 13000 and
    // 2024-05 becomes 10000 + 5000 = 15000, so May still budgets what both categories did. A key
    // found in both maps is computed twice with the same result.
    for (const auto* budgets : {&a, &b})
        for (const auto& entry : *budgets)
            merged[entry.first] = effective(a, entry.first).value_or(0) + effective(b, entry.first).value_or(0);
    // Both categories' rows are deleted first, so the inserts below never meet an old row of
    // `into` for the same month.
    Statement drop(db, "DELETE FROM table1_budgets WHERE 分类编号 IN (?1, ?2)");
    drop.bind(1, number(from));
    drop.bind(2, number(into));
    drop.step();
    Statement put(db, "INSERT INTO table1_budgets (分类编号, 月份, 金额) VALUES (?, ?, ?)");
    for (const auto& [key, cents] : merged) {
        put.bind(1, number(into));
        put.bind(2, Value{key});
        put.bind(3, Value{static_cast<double>(cents) / 100});
        put.step();
        // reset lets the same statement run again with the next row's values.
        put.reset();
    }
}

BudgetLevel budgetLevel(long long spentCents, long long budgetCents)
{
    // With a budget of 10000, spending 7999 is Under; 8000 (8000 * 5 = 40000 >= 40000) and 10000
    // are Near; 10001 is Over. With a budget of 0, any spending is Over and none is Under.
    // Multiplying instead of dividing keeps this in integers.
    if (spentCents > budgetCents)
        return BudgetLevel::Over;
    if (budgetCents > 0 && spentCents * 5 >= budgetCents * 4)
        return BudgetLevel::Near;
    return BudgetLevel::Under;
}

std::optional<BudgetWatch> watchBudget(Connection& connection, const std::string& item, const BudgetMonth& month)
{
    connection.open();
    sqlite3* db = connection.handle();
    if (!hasPlanTables(db))
        return std::nullopt;
    Statement named(db, "SELECT c.分类, c.收支, c.编号 FROM table1_categories c "
                        "JOIN table1_category_items m ON m.分类编号 = c.编号 WHERE m.名称 = ?");
    named.bind(1, Value{item});
    // An item with no category, or whose category is an income category (收支 not 0), has no budget
    // to watch.
    if (!named.step() || sqlite3_column_int64(named.get(), 1) != 0)
        return std::nullopt;
    const long long id = sqlite3_column_int64(named.get(), 2);
    // This is the month's own budget, else the every-month one; with neither there is nothing to
    // watch.
    std::optional<long long> budget = budgetOf(db, id, month);
    if (!budget)
        return std::nullopt;
    // spentCents is what the category spent before the save, and budgetWarning compares against it
    // later. The name is read from `named` while that statement is still on its row.
    return BudgetWatch{id, reinterpret_cast<const char*>(sqlite3_column_text(named.get(), 0)), month, *budget,
                       categorySpent(db, id, month)};
}

std::string budgetWarning(Connection& connection, const BudgetWatch& before, const DateTime& today)
{
    const long long spent = categorySpent(connection.handle(), before.categoryId, before.month);
    const BudgetLevel level = budgetLevel(spent, before.budgetCents);
    // Only a rise in level warns. Going from Near to Over warns; staying Near or staying Under
    // does not. The scoped enum compares by declaration order.
    if (level <= budgetLevel(before.spentCents, before.budgetCents))
        return "";
    // The text is "本月" for the month of `today`, otherwise for example "2024年5月", without a
    // leading zero.
    const std::string when = before.month == monthOf(today)
                                 ? std::string("本月")
                                 : std::to_string(before.month.year) + "年" + std::to_string(before.month.month) + "月";
    const std::string figures = centsText(spent) + " / " + centsText(before.budgetCents);
    if (level == BudgetLevel::Over)
        return before.category + "：" + when + "已超出预算 " + centsText(spent - before.budgetCents) + "（" + figures +
               "）";
    // Only Near reaches this line, and Near needs a budget above 0, so percentText never divides
    // by 0.
    return before.category + "：" + when + "预算已用 " + percentText(spent, before.budgetCents) + "（" + figures + "）";
}

}  // namespace store
