#pragma once
// Importing a statement into the ledger, all or nothing, as one batch that can be taken back.
// The file records each import in the batch table table1_imports and the rows it added in
// table1_imported; a trigger forgets a row there when it leaves table1, whoever deletes it, so
// taking an import back removes exactly the rows of that import still in the ledger (they go to
// the kept deleted rows like any delete). Both tables are plain SQL, as the kept table is.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/ledger/import/ImportStatement.h"

struct sqlite3;

namespace store {

class Connection;
class Dataset;
class Statement;

inline constexpr const char* kImportsTable = "table1_imports";
inline constexpr const char* kImportedRowsTable = "table1_imported";

// The statements that make the batch tables and their triggers.
std::string importTablesSql();

// Adds the batch tables to a file made without them, in one transaction; does nothing when they
// are there. Returns whether anything was added. Opens the connection; throws EngineError.
bool addImportTables(Connection& connection);

// Rows with the same date, amount (subtotal and income flag) and name as a row of the ledger
// or, when `rememberRows`, as a row checked before (for an import that stores nothing as it
// goes: a dry run, a preview).
class ImportDuplicates {
public:
    ImportDuplicates(sqlite3* db, bool rememberRows);
    ~ImportDuplicates();
    ImportDuplicates(const ImportDuplicates&) = delete;
    ImportDuplicates& operator=(const ImportDuplicates&) = delete;

    bool isDuplicate(const ImportedRow& row);

private:
    sqlite3* db_;
    bool remember_;
    std::string table_;  // the rows checked before, when remembered: a temporary table
    std::unique_ptr<Statement> inLedger_, seen_;
};

// A row as the ledger stores it: the name and unit cut to their columns' sizes, as setting them
// in the ledger dataset cuts them. `ledger` is the open table1 dataset.
ImportedRow storedForm(const Dataset& ledger, ImportedRow row);

struct ImportSummary {
    long long batch = 0;  // 0 when nothing was added
    long long added = 0;  // in a dry run: would be added
    long long duplicates = 0;
    long long leftOut = 0;
    long long refused = 0;
    std::string firstRefusal;  // "line N: why", when any line was refused
    bool cancelled = false;
};

struct ImportListener {
    // Each row of the statement with its outcome (duplicates found), as it is read.
    std::function<void(const StatementRow&)> row;
    // Now and then: bytes read so far and in all; return false to cancel.
    std::function<bool(long long done, long long total)> progress;
};

// Imports `rows` through `ledger` (the open table1 dataset, browsing): every row that is not a
// duplicate (unless `allowDuplicates`) in one transaction begun after the connection's
// before-change hook (the daily backup), recorded as one batch named after `fileName`. When
// any line is refused, or the listener cancels, nothing is added. A dry run writes nothing and
// runs no hook. The ledger dataset is read again afterwards, on its last row. Throws
// ImportError for a statement that stops being readable, DatabaseError when the ledger dataset
// is adding or editing a row, EngineError; nothing is added then.
ImportSummary importRows(Dataset& ledger, StatementRows& rows, const std::string& fileName, bool allowDuplicates,
                         bool dryRun, const ImportListener& listener = {});

struct ImportBatch {
    long long id = 0;
    std::string importedAt;  // "YYYY-MM-DD HH:MM:SS"
    std::string file;
    long long added = 0;
    long long remaining = 0;  // of those, still in the ledger
    std::string undoneAt;     // empty while not taken back
};

// The imports recorded in the file, oldest first; none when the file has no batch table.
std::vector<ImportBatch> listImports(Connection& connection);

// Takes import `batch` back: deletes its rows still in the ledger (the kept table keeps them) and
// marks it undone, in one transaction after the before-change hook; the ledger dataset is read
// again. Returns how many rows were removed. Throws ImportError when there is no such import or
// it was taken back already, DatabaseError when the dataset is adding or editing, EngineError.
long long undoImport(Dataset& ledger, long long batch);

}  // namespace store
