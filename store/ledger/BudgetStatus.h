#pragma once
// Budgets: an amount per expense category and month, most often the same every month (a
// budget for kEveryMonth), with a month of its own taking the place of that one. The status of
// a month sets each expense category's budget against what its items spent (the 小计 of their
// expense rows dated in that month). Amounts are whole cents, as in reports.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/values/Value.h"

struct sqlite3;

namespace store {

class Connection;

// The 月份 of a budget that holds in every month without one of its own.
inline constexpr const char* kEveryMonth = "每月";

struct BudgetMonth {
    int year = 0, month = 0;
    // "2024-05", as the budget table keeps it.
    std::string key() const;
    friend bool operator==(const BudgetMonth&, const BudgetMonth&) = default;
};

// "2024-5" (or "2024-05"); nullopt for anything else, months 1 to 12 of years 1 to 9999.
std::optional<BudgetMonth> readMonthText(std::string_view text);
BudgetMonth monthOf(const DateTime& day);

// A budget amount typed as a number text ("1500", "99.5"), in cents. Throws ConvertError for
// a text that is not a number, DatabaseError for a negative amount or one beyond 10^13.
long long budgetCents(std::string_view text, char decimalSeparator);

struct BudgetLine {
    long long categoryId = 0;  // 0: the items without a category
    std::string category;
    std::optional<long long> budgetCents;  // none: no budget in this month
    bool everyMonth = false;               // the budget is the one for every month
    long long spentCents = 0;
    std::optional<long long> leftCents() const;
    // spent / budget; none without a budget above 0.
    std::optional<double> share() const;
};

struct BudgetStatus {
    BudgetMonth month;
    // Every expense category in its order (an income category too when its items have expense
    // rows in the month), then kUncategorized when its items spent anything.
    std::vector<BudgetLine> lines;
    // The budgets and what was spent, summed ("合计"); a budget only when some line has one.
    BudgetLine totals() const;
};

// The status of `month`; no lines when the file has no planning tables and nothing was spent.
// Throws EngineError.
BudgetStatus budgetStatus(Connection& connection, const BudgetMonth& month);

// The statement that sums the expense rows of a month per category (columns: category id or
// Null, amount), given the months' first days as ?1 and ?2. It reads each item's rows of the
// month alone when `byItemIndex` (the file's index by 名称, 收支, 日期, 小计 lets it).
std::string monthSpentStatement(bool byItemIndex);
// Whether the file has that index. Throws EngineError.
bool hasItemIndex(sqlite3* db);

// The status as a table of texts: the column titles (分类, 预算, 已用, 剩余, 比例), then one line
// per category, then the totals line. Amounts to the cent, the share to a tenth of a per cent
// ("85.0%"); no budget leaves budget, left and share empty.
std::vector<std::string> budgetTitles();
std::vector<std::vector<std::string>> budgetLines(const BudgetStatus& status);
std::string shareText(double share);

// Sets the budget of expense category `categoryId` for every month (no `month`) or for one
// month, in one transaction after the before-change hook. Throws DatabaseError when there is
// no such category or it is an income category.
void setBudget(Connection& connection, long long categoryId, std::optional<BudgetMonth> month, long long cents);
// Removes that budget; a month without one of its own falls back to the every-month budget.
void clearBudget(Connection& connection, long long categoryId, std::optional<BudgetMonth> month);

// Adds the budgets of category `from` to those of `into`, month by month, so that each month
// budgets what both did; part of a merge of the two, inside its transaction.
void mergeBudgets(sqlite3* db, long long from, long long into);

// How far a budget is used: below 80 %, from 80 % up to 100 %, past 100 %.
enum class BudgetLevel { Under, Near, Over };
BudgetLevel budgetLevel(long long spentCents, long long budgetCents);

// One category's budget in one month, as it stood before a save.
struct BudgetWatch {
    long long categoryId = 0;
    std::string category;
    BudgetMonth month;
    long long budgetCents = 0;
    long long spentCents = 0;
};

// Before saving an entry of `item` dated in `month`: the budget of the item's category in that
// month and what it has spent; nullopt when the item has no category or the category no budget.
std::optional<BudgetWatch> watchBudget(Connection& connection, const std::string& item, const BudgetMonth& month);

// After the save: the status line's warning when the save took the category past 80 % or past
// 100 % of its budget ("本月" when `month` is the month of `today`), otherwise "".
std::string budgetWarning(Connection& connection, const BudgetWatch& before, const DateTime& today);

}  // namespace store
