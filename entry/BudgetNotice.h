#pragma once
// What the entry and correction dialogs say in their status line after a save that takes a
// category past 80 % or past 100 % of its budget for the month (see BudgetStatus.h). The
// budget is only looked at: a failure there never stops or undoes the save, it only means
// that nothing is said.
#include <QString>

#include <functional>
#include <string>

#include "store/ledger/BudgetStatus.h"

namespace store {
class Connection;
}

// Runs `save`, which stores an entry of `item` dated in `month`, and returns the warning for
// the item's category ("" when there is none). Throws what `save` throws.
QString saveNotingBudget(store::Connection& connection, const std::string& item, const store::BudgetMonth& month,
                         const std::function<void()>& save);
