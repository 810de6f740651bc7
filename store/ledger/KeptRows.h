#pragma once
// Deleted ledger rows kept in the file. A trigger copies every row deleted from table1, by
// this or any other program, into the kept table table1_deleted, with an id and the moment of
// deletion, so that a deletion can be taken back. Both are plain SQL: the engine's own shell
// reads and writes every table as before.
#include <string>
#include <vector>

#include "store/ledger/LedgerColumns.h"
#include "store/values/FieldKinds.h"
#include "store/values/Value.h"

struct sqlite3;

namespace store {

class Connection;
class Dataset;

inline constexpr int kKeptDays = 90;

// The statements that make the kept table and its trigger for table1 as `db` holds it: the id,
// the moment of deletion, then table1's columns with their declared types (no constraints,
// no defaults). Empty when `db` has no table1. Throws EngineError.
std::string keptTableSql(sqlite3* db);

// Adds the kept table and its trigger to a file made without them (or the trigger alone, when
// someone dropped it), in one transaction; nothing else in the file changes. Does nothing
// when both are there. Returns whether anything was added. Opens the connection; throws
// EngineError.
bool addKeptTable(Connection& connection);

struct DeletedRows {
    std::vector<FieldDef> fields;          // 编号, 删除时间, then table1's columns
    std::vector<std::vector<Value>> rows;  // newest deletion first
};

// The kept rows, the newest `limit` of them (0: all); none when the file keeps no deleted
// rows. Throws EngineError.
DeletedRows listDeletedRows(Connection& connection, int limit = 0);

// Puts kept row `id` back through `ledger` (the open table1 dataset) as a new row at the end
// with the values it had, and takes it out of the kept rows, in one transaction; the new row
// becomes current. Throws DatabaseError("There is no deleted row <id>") when there is none,
// and what appending or posting throws; the file is then as it was.
void undeleteRow(Dataset& ledger, long long id);

// Removes the kept rows deleted more than `days` days ago, in one transaction; writes nothing
// when there are none. Returns how many were removed. Throws EngineError.
int purgeDeletedRows(Connection& connection, int days = kKeptDays);

}  // namespace store
