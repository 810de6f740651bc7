/*
 * Takes a budget watch before running the save and asks for the warning against that watch
 * afterwards; a failure in either budget step only yields an empty text.
 */
#include "entry/BudgetNotice.h"

#include <optional>

#include "store/values/DateText.h"

QString saveNotingBudget(store::Connection& connection, const std::string& item, const store::BudgetMonth& month,
                         const std::function<void()>& save)
{
    std::optional<store::BudgetWatch> watch;
    try {
        watch = store::watchBudget(connection, item, month);
    } catch (const std::exception&) {
    }
    // Outside both try blocks, so an exception from the save reaches the caller.
    save();
    try {
        return watch ? QString::fromStdString(store::budgetWarning(connection, *watch, store::today())) : QString();
    } catch (const std::exception&) {
        return {};
    }
}
