#include "store/ledger/LedgerFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/KeptRows.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/PlanTables.h"
#include "store/ledger/import/ImportBatches.h"

namespace store {
namespace {

// The memo column is declared LONGTEXT (the engine's other name for a memo) so that the
// file keeps every remark as text: a bare MEMO type would let "007" be stored as 7.
const char* const kSchema = R"(
CREATE TABLE table1 (
  名称 TEXT(50),
  单位 TEXT(10),
  单价 DOUBLE,
  数量 DOUBLE,
  小计 DOUBLE,
  收支 YESNO NOT NULL DEFAULT 0,
  备注 LONGTEXT,
  日期 DATETIME DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))
);
CREATE TABLE form2 (
  名称 TEXT(50),
  单位 TEXT(10)
);
CREATE INDEX table1_expense_by_date ON table1 (收支, 日期, 小计);
CREATE INDEX table1_expense_by_name ON table1 (名称, 收支, 日期, 小计);
CREATE INDEX table1_by_date ON table1 (日期);
)";

const char* const kDemoLookup = R"(
INSERT INTO form2 VALUES
  ('香烟','包'), ('大米','公斤'), ('猪肉','斤'), ('鸡蛋','斤'), ('牛奶','盒'), ('面包','个'),
  ('白菜','斤'), ('苹果','斤'), ('食用油','桶'), ('洗衣粉','袋'), ('公交卡','张'), ('电费','度'),
  ('工资','月');
)";

// A few weeks of July 2008: expenses, two incomes, some remarks, and rows on the edges
// of the 1st-20th range (20 July at 0:00 is inside it, 20 July at 15:00 is not); subtotals
// as the entry dialog computes them.
const char* const kDemoRows = R"(
INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) VALUES
  ('香烟','包',15,2,30,0,NULL,'2008-07-01 00:00:00'),
  ('大米','公斤',3.3,10,33,0,'东北大米','2008-07-01 09:30:00'),
  ('猪肉','斤',12.5,2,25,0,NULL,'2008-07-02 18:10:00'),
  ('鸡蛋','斤',4.2,3,12.6,0,NULL,'2008-07-03 07:45:00'),
  ('牛奶','盒',2.5,6,15,0,'早餐','2008-07-03 07:50:00'),
  ('工资','月',3500,1,3500,-1,'七月工资','2008-07-05 00:00:00'),
  ('香烟','包',15,1,15,0,NULL,'2008-07-05 21:00:00'),
  ('面包','个',3,4,12,0,NULL,'2008-07-06 08:00:00'),
  ('白菜','斤',1.2,5,6,0,NULL,'2008-07-07 17:20:00'),
  ('苹果','斤',4.5,2,9,0,NULL,'2008-07-08 12:00:00'),
  ('食用油','桶',45,1,45,0,'金龙鱼'||char(13)||char(10)||'五升装','2008-07-09 10:00:00'),
  ('洗衣粉','袋',8.8,2,17.6,0,NULL,'2008-07-10 19:00:00'),
  ('香烟','包',20,2,40,0,'招待客人','2008-07-11 20:30:00'),
  ('公交卡','张',50,1,50,0,'充值','2008-07-12 08:15:00'),
  ('电费','度',0.52,120,62.4,0,'六月电费','2008-07-13 00:00:00'),
  ('猪肉','斤',13,1.5,19.5,0,NULL,'2008-07-14 18:00:00'),
  ('牛奶','盒',2.5,6,15,0,NULL,'2008-07-15 07:40:00'),
  ('香烟','包',15,2,30,0,NULL,'2008-07-16 22:00:00'),
  ('大米','公斤',3.4,5,17,0,NULL,'2008-07-17 09:00:00'),
  ('鸡蛋','斤',4.3,2,8.6,0,NULL,'2008-07-18 07:30:00'),
  ('苹果','斤',5,3,15,0,'红富士','2008-07-19 11:00:00'),
  ('香烟','包',15,1,15,0,NULL,'2008-07-20 00:00:00'),
  ('面包','个',3.5,2,7,0,NULL,'2008-07-20 15:00:00'),
  ('工资','月',500,1,500,-1,'奖金','2008-07-20 16:00:00'),
  ('香烟','包',15,2,30,0,NULL,'2008-07-21 21:00:00'),
  ('白菜','斤',1.1,6,6.6,0,NULL,'2008-07-22 17:00:00'),
  ('猪肉','斤',12,2,24,0,NULL,'2008-07-24 18:30:00'),
  ('牛奶','盒',2.6,6,15.6,0,NULL,'2008-07-26 07:45:00'),
  ('食用油','桶',46,1,46,0,NULL,'2008-07-28 10:30:00'),
  ('香烟','包',15,1,15,0,'最后一包','2008-07-31 23:00:00');
)";

// The ledger's rowids as runs of consecutive rowids, kept by the file itself for every
// program that changes table1, so that opening the ledger need not read every row.
const char* const kKeysetTable = "CREATE TABLE table1_keyset (first INTEGER PRIMARY KEY, count INTEGER NOT NULL);";

// The run that holds rowid $ (or, with first < $, the run before it).
#define RUN_OF(cmp) "first = (SELECT max(first) FROM table1_keyset WHERE first " cmp " $.rowid)"

// Adding rowid $: extend the run it follows, or start one.
const char* const kAddRowid = "UPDATE table1_keyset SET count = count + 1 WHERE " RUN_OF(
    "<") " AND first + count = $.rowid;"
         "INSERT INTO table1_keyset SELECT $.rowid, 1 WHERE NOT EXISTS ("
         "  SELECT 1 FROM table1_keyset WHERE " RUN_OF("<=") " AND first + count > $.rowid);";

// Removing rowid $: cut its run in two (the tail first), and drop a run left empty.
const char* const kRemoveRowid =
    "INSERT INTO table1_keyset SELECT $.rowid + 1, first + count - $.rowid - 1 FROM table1_keyset"
    "  WHERE " RUN_OF("<=") " AND first + count > $.rowid + 1;"
                            "UPDATE table1_keyset SET count = $.rowid - first WHERE " RUN_OF(
                                "<=") " AND first + count > $.rowid;"
                                      "DELETE FROM table1_keyset WHERE " RUN_OF("<=") " AND count = 0;";

#undef RUN_OF

// A trigger body with $ standing for `row` ("new" or "old").
std::string forRow(const char* body, const std::string& row)
{
    std::string out;
    for (const char* p = body; *p; ++p) {
        if (*p == '$')
            out += row;
        else
            out += *p;
    }
    return out;
}

std::string schemaSql()
{
    return std::string(kSchema) + kKeysetTable + "CREATE TRIGGER table1_keyset_insert AFTER INSERT ON table1 BEGIN " +
           forRow(kAddRowid, "new") + " END;" + "CREATE TRIGGER table1_keyset_delete AFTER DELETE ON table1 BEGIN " +
           forRow(kRemoveRowid, "old") + " END;" +
           // An UPDATE of rowid fires neither trigger above.
           "CREATE TRIGGER table1_keyset_move AFTER UPDATE ON table1 WHEN old.rowid <> new.rowid BEGIN " +
           forRow(kRemoveRowid, "old") + forRow(kAddRowid, "new") + " END;";
}

bool exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

bool addDateOrder(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    if (sqlite3_db_readonly(db, "main") == 1 || schemaHas(db, "index", kDateIndex) ||
        !schemaHas(db, "table", kLedgerTable))
        return false;
    execSql(db, (std::string("CREATE INDEX IF NOT EXISTS ") + kDateIndex + " ON " + kLedgerTable + " (" +
                 column::kDate + ")")
                    .c_str());
    return true;
}

void createLedgerFile(const std::string& path, const std::string& password, bool demo)
{
    if (exists(path))
        throw StoreError("'" + path + "' already exists; it was left as it was");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw StoreError("Could not create '" + path + "': " + engineMessage(db));
        applyCipherSettings(db, password);
        // Readers and one writer may share the file without blocking each other.
        execSql(db, "PRAGMA journal_mode = WAL");
        execSql(db, "BEGIN");
        execSql(db, schemaSql().c_str());
        execSql(db, keptTableSql(db).c_str());
        execSql(db, importTablesSql().c_str());
        execSql(db, planTablesSql().c_str());
        if (demo) {
            execSql(db, kDemoLookup);
            execSql(db, kDemoRows);
        }
        execSql(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        std::remove(path.c_str());
        throw;
    }
    sqlite3_close(db);
}

}  // namespace store
