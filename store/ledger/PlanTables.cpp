#include "store/ledger/PlanTables.h"

#include <sqlite3.h>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"

namespace store {
namespace {

// 月份 is "YYYY-MM", or "每月" for a budget that holds in every month without one of its own.
// 下次 is the first occurrence of a recurring entry not yet handled in turn (Null once all are);
// occurrences after it that were posted or skipped out of turn are in the done table until
// 下次 passes them.
const char* const kTables = R"(
CREATE TABLE table1_categories (
  编号 INTEGER PRIMARY KEY,
  分类 TEXT(50) NOT NULL UNIQUE,
  收支 YESNO NOT NULL DEFAULT 0,
  顺序 LONG NOT NULL DEFAULT 0
);
CREATE TABLE table1_category_items (
  名称 TEXT(50) PRIMARY KEY,
  分类编号 LONG NOT NULL
);
CREATE TABLE table1_budgets (
  分类编号 LONG NOT NULL,
  月份 TEXT(7) NOT NULL,
  金额 CURRENCY NOT NULL,
  PRIMARY KEY (分类编号, 月份)
);
CREATE TRIGGER table1_categories_delete AFTER DELETE ON table1_categories BEGIN
  DELETE FROM table1_category_items WHERE 分类编号 = old.编号;
  DELETE FROM table1_budgets WHERE 分类编号 = old.编号;
END;
CREATE TABLE table1_recurring (
  编号 INTEGER PRIMARY KEY AUTOINCREMENT,
  名称 TEXT(50),
  单位 TEXT(10),
  单价 DOUBLE,
  数量 DOUBLE,
  小计 DOUBLE,
  收支 YESNO NOT NULL DEFAULT 0,
  备注 LONGTEXT,
  规则 TEXT(20) NOT NULL,
  起始 DATETIME NOT NULL,
  结束 DATETIME,
  下次 DATETIME
);
CREATE TABLE table1_recurring_done (
  模板 LONG NOT NULL,
  日期 DATETIME NOT NULL,
  记账 YESNO NOT NULL DEFAULT 0,
  PRIMARY KEY (模板, 日期)
);
CREATE TRIGGER table1_recurring_delete AFTER DELETE ON table1_recurring BEGIN
  DELETE FROM table1_recurring_done WHERE 模板 = old.编号;
END;
)";

}  // namespace

std::string planTablesSql() { return kTables; }

bool hasPlanTables(sqlite3* db) { return schemaHas(db, "table", kCategoriesTable); }

bool addPlanTables(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    if (hasPlanTables(db))
        return false;
    Transaction transaction(db);
    if (hasPlanTables(db))  // another program was quicker
        return false;
    execSql(db, kTables);
    transaction.commit();
    return true;
}

void beginPlanChange(Connection& connection)
{
    connection.open();
    connection.beforeChange();
    addPlanTables(connection);
}

}  // namespace store
