// The planning tables in the file: a file made before them gets them once, at start-up, with
// nothing else changing; and they come through a password change, a backup and a restore with
// every row, the ids never given out yet included.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/ledger/Backup.h"
#include "store/ledger/BudgetStatus.h"
#include "store/ledger/CategoryMap.h"
#include "store/ledger/LedgerPassword.h"
#include "store/ledger/PlanTables.h"
#include "store/ledger/RecurringEntries.h"
#include "store/ledger/Report.h"
#include "store/ledger/Restore.h"
#include "store/values/DateText.h"
#include "tests/store/PlanFixture.h"

using namespace store;
using testutil::LedgerFolder;
using testutil::tableRows;

namespace {

// fileState matches these names as substrings of each sqlite_master row. So any index or trigger
// whose row names one of them also counts as planning.
const char* const kPlanTables[] = {kCategoriesTable, kCategoryItemsTable, kBudgetsTable, kRecurringTable,
                                   kRecurringDoneTable};

// Every table and trigger of the file with its rows, less the planning ones when `withoutPlan`.
std::vector<std::string> fileState(bool withoutPlan, const std::string& file = kDefaultLedgerFile,
                                   const std::string& password = kDefaultPassword)
{
    std::vector<std::string> state;
    for (std::string object : tableRows("sqlite_master", file, password)) {
        // type|name|table|rootpage|sql: a file written again keeps no page where it was.
        const std::size_t page = object.find('|', object.find('|', object.find('|') + 1) + 1);
        object.erase(page, object.find('|', page + 1) - page);
        bool plan = false;
        for (const char* table : kPlanTables)
            plan = plan || object.find(table) != std::string::npos;
        if (withoutPlan && plan)
            continue;
        state.push_back(object);
        const std::string type = object.substr(0, object.find('|'));
        // The name is the second field, between the first and second bars.
        const std::string name = object.substr(type.size() + 1, object.find('|', type.size() + 1) - type.size() - 1);
        // Only tables get their rows listed; triggers and indexes are compared by their SQL text
        // alone.
        if (type == "table")
            for (const std::string& row : tableRows(name, file, password))
                state.push_back(name + ": " + row);
    }
    std::sort(state.begin(), state.end());  // a file written again makes its tables in another order
    return state;
}

// A ledger with a bit of everything the planning tables hold.
void plan(Ledger& ledger)
{
    Connection& db = ledger.connection();
    // Gives each planning table at least one row: an item's category, a default budget and a
    // budget for July 2008, and recurring templates.
    assignItemByName(db, "大米", "餐饮", false);
    setBudget(db, findCategory(db, "餐饮").id, std::nullopt, 80000);
    setBudget(db, findCategory(db, "餐饮").id, BudgetMonth{2008, 7}, 90000);
    EntryInput rent;
    rent.name = "房租";
    rent.price = rent.quantity = "1";
    const RecurringRule monthly = *readRecurringRule("month:1");
    const long long first = addRecurring(db, rent, monthly, DateTime{2008, 1, 1}, std::nullopt, '.');
    // The second template takes the next id and is then removed. This leaves the id counter past
    // an id that no longer exists, which the restore test relies on.
    const long long second = addRecurring(db, rent, monthly, DateTime{2008, 1, 1}, std::nullopt, '.');
    skipDue(db, first, DateTime{2008, 3, 1});  // out of turn: noted beside the template
    removeRecurring(db, second);
}

}  // namespace

TEST(PlanTables, AFileMadeBeforeThemGetsThemOnceAndNothingElseChanges)
{
    LedgerFolder folder(true);
    // Dropping the five tables gives a file as it was before the planning tables existed.
    testutil::rawExec(kDefaultLedgerFile,
                      "DROP TABLE table1_categories; DROP TABLE table1_category_items; DROP TABLE table1_budgets; "
                      "DROP TABLE table1_recurring; DROP TABLE table1_recurring_done;");
    const std::vector<std::string> before = fileState(false);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        EXPECT_TRUE(listCategories(ledger.connection()).empty()) << "an older file reads as one without categories";
        EXPECT_EQ(runReport(ledger.connection(), ReportGrouping::Category, {}).rows.size(), 1u) << "all 未分类";
        EXPECT_TRUE(dueEntries(ledger.connection(), today()).empty());
        EXPECT_EQ(fileState(false), before) << "reading writes nothing";
        ledger.tidyKeptRows();
    }
    // The planning rows are filtered out here, so any other change made at start-up fails this
    // comparison.
    EXPECT_EQ(fileState(true), before) << "only the planning tables were added";
    for (const char* table : kPlanTables)
        EXPECT_EQ(tableRows(table), std::vector<std::string>{}) << table << " is there, empty";
    // Taken after the upgrade, so the second start is held to changing nothing at all, the
    // planning tables included.
    const std::vector<std::string> upgraded = fileState(false);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.tidyKeptRows();
    }
    EXPECT_EQ(fileState(false), upgraded) << "a second start changes nothing";
}

TEST(PlanTables, ComeThroughAPasswordChangeABackupAndARestoreWhole)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        plan(ledger);
        // The copy is made after plan() has run, so the backup must match the planned state.
        ledger.dailyBackup().makeCopy(ledger.connection().handle());
    }
    const std::vector<std::string> planned = fileState(false);
    // The one noted row comes from the out-of-turn skip in plan().
    ASSERT_EQ(tableRows(kRecurringDoneTable).size(), 1u);
    const std::string copy = "backups/db1-" + formatDateTime(today(), "yyyy-MM-dd") + ".mdb";
    EXPECT_EQ(fileState(false, copy), planned) << "the day's backup";

    changePassword(kDefaultLedgerFile, kDefaultPassword, "新的");
    EXPECT_EQ(fileState(false, kDefaultLedgerFile, "新的"), planned) << "after passwd";

    // The budgets are deleted so that only the restore can bring them back. The copy still has the
    // old password, while the file now has "新的".
    testutil::rawExec(kDefaultLedgerFile, "DELETE FROM table1_budgets", "新的");
    restoreLedger(copy, kDefaultLedgerFile, "新的");
    EXPECT_EQ(fileState(false, kDefaultLedgerFile, "新的"), planned) << "after restore";

    Ledger ledger(kDefaultLedgerFile, "新的");
    EntryInput next;
    next.name = "水费";
    next.price = next.quantity = "1";
    // Ids 1 and 2 were both given out, and 2 was removed. The restored counter must therefore hand
    // out 3.
    EXPECT_EQ(
        addRecurring(ledger.connection(), next, *readRecurringRule("week:1"), DateTime{2008, 1, 1}, std::nullopt, '.'),
        3)
        << "the id of the removed template is not given again";
}
