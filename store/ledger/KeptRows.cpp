#include "store/ledger/KeptRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "store/data/Dataset.h"
#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"
#include "store/values/Errors.h"

namespace store {
namespace {

// schemaHas looks the trigger up by this name. A file holding a trigger under another name would
// get a second one, and each deletion would then be copied twice.
constexpr const char* kTrigger = "table1_keep_deleted";
// The trigger evaluates this at the moment of deletion. It gives local time in the same text form
// as the 日期 default, so 删除时间 sorts and compares correctly as text, and purgeDeletedRows builds its
// cutoff in the same form.
constexpr const char* kNow = "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')";

struct Column {
    std::string name, type;
};

// Columns come in declared order: result column 1 of table_info is the name and column 2 the
// declared type, with a NULL read as an empty text. A table that does not exist gives no rows, so
// the vector is empty.
std::vector<Column> tableColumns(sqlite3* db, const std::string& table)
{
    std::vector<Column> columns;
    Statement info(db, "PRAGMA table_info(" + quoteName(table) + ")");
    while (info.step()) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(info.get(), i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        columns.push_back({text(1), text(2)});
    }
    return columns;
}

// The kept table under `name`: the id, never used twice (AUTOINCREMENT), the moment of
// deletion, then the ledger's columns.
std::string tableSql(const std::vector<Column>& columns, const std::string& name = kKeptTable)
{
    // The two fixed columns always come first, followed by each ledger column with only its
    // declared type; a column without a type gets just its name. `name` is not quoted, so it must
    // be a plain identifier, as kKeptTable and its _rebuilt form are.
    std::string sql = "CREATE TABLE " + name + " (\n  " + column::kKeptId + " INTEGER PRIMARY KEY AUTOINCREMENT,\n  " +
                      column::kDeletedAt + " DATETIME NOT NULL";
    for (const Column& c : columns)
        sql += ",\n  " + quoteName(c.name) + (c.type.empty() ? "" : " " + c.type);
    return sql + "\n);\n";
}

std::string triggerSql(const std::vector<Column>& columns)
{
    // Names and values are built in step, so the n-th name receives the n-th value. For columns 名称
    // and 单位 this gives (删除时间, 名称, 单位) from (kNow, old.名称, old.单位). The kept id is left out so the
    // engine assigns it.
    std::string names = column::kDeletedAt, values = kNow;
    for (const Column& c : columns) {
        names += ", " + quoteName(c.name);
        values += ", old." + quoteName(c.name);
    }
    return std::string("CREATE TRIGGER ") + kTrigger + " AFTER DELETE ON " + kLedgerTable + " BEGIN\n  INSERT INTO " +
           kKeptTable + " (" + names + ")\n  VALUES (" + values + ");\nEND;\n";
}

// Whether the kept table gives every id once only: files made before it did reused the id of
// the last row after that row was put back.
bool idsNeverReused(sqlite3* db)
{
    // The stored CREATE text is upper-cased before the search, so the keyword matches in any
    // letter case. A missing kept table counts as false.
    Statement st(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?");
    st.bind(1, Value{std::string(kKeptTable)});
    if (!st.step())
        return false;
    const unsigned char* sql = sqlite3_column_text(st.get(), 0);
    std::string text = sql ? reinterpret_cast<const char*>(sql) : "";
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find("AUTOINCREMENT") != std::string::npos;
}

// Makes the kept table again with ids that are never reused, keeping every kept row and id.
void rebuildKeptTable(sqlite3* db)
{
    std::vector<Column> columns;
    // The two fixed columns are left out because tableSql adds them itself; keeping them here
    // would declare them twice.
    for (const Column& c : tableColumns(db, kKeptTable)) {
        if (c.name != column::kKeptId && c.name != column::kDeletedAt)
            columns.push_back(c);
    }
    const std::string rebuilt = std::string(kKeptTable) + "_rebuilt";
    execSql(db, tableSql(columns, rebuilt).c_str());
    // SELECT * maps columns by position. This relies on the old table also holding the id and 删除时间
    // first, followed by the same ledger columns, so every kept row keeps its id.
    execSql(db, ("INSERT INTO " + rebuilt + " SELECT * FROM " + kKeptTable).c_str());
    execSql(db, (std::string("DROP TABLE ") + kKeptTable).c_str());
    execSql(db, ("ALTER TABLE " + rebuilt + " RENAME TO " + kKeptTable).c_str());
}

// The columns that table1 and the kept table share, quoted and joined with commas.
std::string sharedColumns(sqlite3* db)
{
    std::vector<Column> kept = tableColumns(db, kKeptTable);
    std::string names;
    // Columns are taken in table1's order. A column added to table1 after the kept table was made,
    // or dropped from the kept table, is left out, so the INSERT ... SELECT in undeleteRow names
    // only columns both tables have.
    for (const Column& c : tableColumns(db, kLedgerTable)) {
        bool shared = std::any_of(kept.begin(), kept.end(), [&](const Column& k) { return k.name == c.name; });
        if (shared)
            names += (names.empty() ? "" : ", ") + quoteName(c.name);
    }
    return names;
}

}  // namespace

std::string keptTableSql(sqlite3* db)
{
    std::vector<Column> columns = tableColumns(db, kLedgerTable);
    return columns.empty() ? std::string() : tableSql(columns) + triggerSql(columns);
}

bool addKeptTable(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    // The check runs once before the transaction, so a file that is already complete writes
    // nothing. It runs again inside the transaction because another connection may have finished
    // the work in between.
    auto missing = [&] {
        return !schemaHas(db, "table", kKeptTable) || !schemaHas(db, "trigger", kTrigger) || !idsNeverReused(db);
    };
    if (!missing())
        return false;
    Transaction transaction(db);
    if (!missing())  // another program was quicker
        return false;
    std::vector<Column> columns = tableColumns(db, kLedgerTable);
    // No table1 columns means there is no ledger table to watch, so nothing is added and nothing
    // is committed.
    if (columns.empty())
        return false;
    // Only the missing parts are made. A dropped trigger is added on its own, and an old kept
    // table is rebuilt rather than replaced, so its rows stay.
    if (!schemaHas(db, "table", kKeptTable))
        execSql(db, tableSql(columns).c_str());
    else if (!idsNeverReused(db))
        rebuildKeptTable(db);
    if (!schemaHas(db, "trigger", kTrigger))
        execSql(db, triggerSql(columns).c_str());
    transaction.commit();
    return true;
}

DeletedRows listDeletedRows(Connection& connection, int limit)
{
    connection.open();
    sqlite3* db = connection.handle();
    DeletedRows list;
    if (!schemaHas(db, "table", kKeptTable))
        return list;
    // Deletions made in the same second come out with the higher kept id first. A limit of 0 or
    // below adds no LIMIT clause; 50 adds "LIMIT 50".
    Statement st(db, std::string("SELECT * FROM ") + kKeptTable + " ORDER BY " + column::kDeletedAt + " DESC, " +
                         column::kKeptId + " DESC" + (limit > 0 ? " LIMIT " + std::to_string(limit) : std::string()));
    std::vector<int> columns;
    // Field f of each row is read from statement column columns[f], so fields and columns must
    // stay the same length and in the same order.
    describeColumns(st.get(), list.fields, columns);
    while (st.step()) {
        std::vector<Value> row;
        for (std::size_t f = 0; f < list.fields.size(); ++f)
            row.push_back(readColumn(st.get(), columns[f], list.fields[f]));
        list.rows.push_back(std::move(row));
    }
    return list;
}

void undeleteRow(Dataset& ledger, long long id)
{
    Connection& connection = *ledger.connection();
    sqlite3* db = connection.handle();
    // The message is built once because both a missing kept table and a missing row throw it.
    const std::string none = "There is no deleted row " + std::to_string(id);
    if (!schemaHas(db, "table", kKeptTable))
        throw DatabaseError(none);
    ledger.endInsertOrEdit();
    // The row goes back by a statement of the engine's, not through the dataset's fields, so
    // that every value returns exactly as it was kept: texts of any length, empty texts, and a
    // text where a number was.
    const std::string columns = sharedColumns(db);
    const std::string where = std::string(" FROM ") + kKeptTable + " WHERE " + column::kKeptId + "=?";
    const Value key{static_cast<std::int64_t>(id)};
    {
        // The existence check comes before the backup and the transaction, so an unknown id throws
        // having written nothing. The block ends `found` before the writes begin.
        Statement found(db, "SELECT 1" + where);
        found.bind(1, key);
        if (!found.step())
            throw DatabaseError(none);
    }
    connection.beforeChange();  // the daily backup, before the transaction begins
    Transaction transaction(db);
    Statement put(db, std::string("INSERT INTO ") + kLedgerTable + " (" + columns + ") SELECT " + columns + where);
    put.bind(1, key);
    put.step();
    // This reads the rowid table1 gave the restored row, taken right after the insert and before
    // the kept row is deleted.
    long long rowid = sqlite3_last_insert_rowid(db);
    // The kept row is removed only after it has been copied, and both steps are inside one
    // transaction.
    Statement forget(db, "DELETE" + where);
    forget.bind(1, key);
    forget.step();
    transaction.commit();
    ledger.adoptRow(rowid);
}

int purgeDeletedRows(Connection& connection, int days)
{
    connection.open();
    sqlite3* db = connection.handle();
    if (!schemaHas(db, "table", kKeptTable))
        return 0;
    // With the default of 90 days the modifier becomes '-90 days'. The cutoff has the same
    // local-time text form as 删除时间, so '<' compares correctly; a row deleted exactly at the cutoff
    // second is kept.
    std::string cutoff =
        std::string("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-") + std::to_string(days) + " days')";
    std::string where = std::string(" FROM ") + kKeptTable + " WHERE " + column::kDeletedAt + " < " + cutoff;
    // The probe means that when no row is old enough, no transaction is opened and 0 is returned.
    if (!Statement(db, "SELECT 1" + where + " LIMIT 1").step())
        return 0;
    Transaction transaction(db);
    execSql(db, ("DELETE" + where).c_str());
    // The count is read straight after the DELETE, before the commit, so it covers exactly the
    // rows removed.
    int removed = sqlite3_changes(db);
    transaction.commit();
    return removed;
}

}  // namespace store
