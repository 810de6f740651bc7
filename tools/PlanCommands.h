#pragma once
// plumeth-cli's commands that plan the month: categories of items, budgets and recurring
// entries, through the same store as the program's windows.
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// category FILE ITEM CATEGORY [--income]: puts ITEM into CATEGORY (made when new: an expense
// category, or an income one with --income); CATEGORY 未分类 takes ITEM out of its category.
int categoryCommand(const std::vector<std::string>& args, std::ostream& out);
// categories FILE: every category with its kind and items, then 未分类 with the rest.
int categoriesCommand(const std::vector<std::string>& args, std::ostream& out);
// budget FILE --set CATEGORY AMOUNT [--month yyyy-m] | --clear CATEGORY [--month yyyy-m]
// budget FILE [--month yyyy-m] [--csv]: budget, spent, left and share per category.
int budgetCommand(const std::vector<std::string>& args, std::ostream& out);
// recur FILE --add ... | --remove ID | (nothing: the list).
int recurCommand(const std::vector<std::string>& args, std::ostream& out);
// due FILE [--post]: the recurring entries due today; --post posts them and says what it posted.
int dueCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace cli
