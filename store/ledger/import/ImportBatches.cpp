/*
 * Imports statement rows into table1 as one recorded batch, lists the batches and takes one back.
 * importRows checks the dataset, makes the batch tables if needed and runs the before-change hook.
 * It then opens a transaction in which each row ImportDuplicates passes is added by BatchWriter
 * with a membership row, and the batch's count and rowid range are recorded last. It commits only
 * when no line was refused, nothing was cancelled and a row was added. undoImport deletes the
 * batch's rows still present, found through membership rows the triggers keep aligned with table1.
 */
#include "store/ledger/import/ImportBatches.h"

#include <sqlite3.h>

#include <atomic>
#include <functional>

#include "store/data/Dataset.h"
#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/engine/Transaction.h"
#include "store/ledger/KeptRows.h"
#include "store/ledger/import/ImportText.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"

namespace store {
namespace {

// SQLite evaluates this when the statement runs, giving local time in the form listImports
// reports.
constexpr const char* kNow = "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')";
// The progress callback, and so cancelling, is reached only on rows 2000, 4000 and so on.
constexpr long long kRowsPerProgress = 2000;

// 编号 INTEGER PRIMARY KEY is the rowid, so sqlite3_last_insert_rowid gives a new batch's number.
// The triggers drop a membership row when its table1 row is deleted, and move it when that row's
// rowid changes.
const char* const kTables = R"(
CREATE TABLE table1_imports (
  编号 INTEGER PRIMARY KEY,
  导入时间 DATETIME NOT NULL,
  文件 TEXT(255),
  行数 LONG NOT NULL DEFAULT 0,
  首行 LONG,
  末行 LONG,
  撤销时间 DATETIME
);
CREATE TABLE table1_imported (
  行号 INTEGER PRIMARY KEY,
  批次 LONG NOT NULL
);
CREATE TRIGGER table1_imported_delete AFTER DELETE ON table1 BEGIN
  DELETE FROM table1_imported WHERE 行号 = old.rowid;
END;
CREATE TRIGGER table1_imported_move AFTER UPDATE ON table1 WHEN old.rowid <> new.rowid BEGIN
  UPDATE table1_imported SET 行号 = new.rowid WHERE 行号 = old.rowid;
END;
)";

void requireBrowsing(const Dataset& ledger)
{
    if (ledger.state() == DataSetState::Insert || ledger.state() == DataSetState::Edit)
        throw DatabaseError(ledger.name() + ": Cannot import or undo an import while a row is being added or edited");
}

// Reads the ledger again after a change made beside it, on its last row.
void reread(Dataset& ledger)
{
    if (!ledger.isActive())
        return;
    ledger.close();
    ledger.open();
    ledger.last();
}

// Empty text is stored as NULL, which is why the ledger duplicate query compares names with IS.
Value textValue(const std::string& text) { return text.empty() ? Value{Null{}} : Value{text}; }

// Adds the ledger rows of one import and what the batch tables record of them.
class BatchWriter {
public:
    // The batch row is inserted here, inside the caller's transaction, so its number is known
    // before any row is added. member_'s batch parameter is bound once; add rebinds only the row
    // number.
    explicit BatchWriter(sqlite3* db, const std::string& fileName)
        : db_(db), insert_(db, "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) VALUES (?,?,?,?,?,?,?,?)"),
          member_(db, std::string("INSERT INTO ") + kImportedRowsTable + " (行号, 批次) VALUES (?, ?)")
    {
        Statement batch(db, std::string("INSERT INTO ") + kImportsTable + " (导入时间, 文件) VALUES (" + kNow + ", ?)");
        batch.bind(1, Value{fileName});
        batch.step();
        batch_ = sqlite3_last_insert_rowid(db);
        member_.bind(2, Value{static_cast<std::int64_t>(batch_)});
    }

    long long batch() const { return batch_; }

    void add(const ImportedRow& row)
    {
        insert_.bind(1, textValue(row.name));
        insert_.bind(2, textValue(row.unit));
        insert_.bind(3, Value{row.price});
        insert_.bind(4, Value{row.quantity});
        insert_.bind(5, Value{row.subtotal});
        insert_.bind(6, Value{row.income});
        insert_.bind(7, textValue(row.remarks));
        insert_.bind(8, Value{row.date});
        insert_.step();
        insert_.reset();
        long long rowid = sqlite3_last_insert_rowid(db_);
        member_.bind(1, Value{static_cast<std::int64_t>(rowid)});
        member_.step();
        member_.reset();
        // The first row added sets first_ and each sets last_, giving the range listImports and
        // undoImport search.
        if (count_++ == 0)
            first_ = rowid;
        last_ = rowid;
    }

    void finish()
    {
        Statement st(db_, std::string("UPDATE ") + kImportsTable + " SET 行数=?, 首行=?, 末行=? WHERE 编号=?");
        st.bind(1, Value{static_cast<std::int64_t>(count_)});
        st.bind(2, Value{static_cast<std::int64_t>(first_)});
        st.bind(3, Value{static_cast<std::int64_t>(last_)});
        st.bind(4, Value{static_cast<std::int64_t>(batch_)});
        st.step();
    }

private:
    sqlite3* db_;
    Statement insert_, member_;
    long long batch_ = 0, count_ = 0, first_ = 0, last_ = 0;
};

}  // namespace

std::string importTablesSql() { return kTables; }

bool addImportTables(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    // The first check avoids a write transaction when the tables exist; the second repeats it
    // inside the transaction, as another connection may have added them after the first.
    if (schemaHas(db, "table", kImportsTable))
        return false;
    Transaction transaction(db);
    if (schemaHas(db, "table", kImportsTable))  // another program was quicker
        return false;
    execSql(db, kTables);
    transaction.commit();
    return true;
}

ImportDuplicates::ImportDuplicates(sqlite3* db, bool rememberRows) : db_(db), remember_(rememberRows)
{
    // IS matches a NULL name with a NULL name, where = would never match.
    inLedger_ = std::make_unique<Statement>(
        db, "SELECT 1 FROM table1 WHERE 名称 IS ?1 AND 收支 = ?2 AND 日期 = ?3 AND 小计 = ?4 LIMIT 1");
    if (!remember_)
        return;
    // A process-wide counter gives each remembering checker its own temporary table, so two alive
    // at once on one connection do not share seen rows.
    static std::atomic<int> made{0};
    table_ = "temp.import_seen_" + std::to_string(++made);
    execSql(db, ("CREATE TABLE " + table_ + " (key INTEGER PRIMARY KEY)").c_str());
    seen_ = std::make_unique<Statement>(db, "INSERT OR IGNORE INTO " + table_ + " VALUES (?)");
}

ImportDuplicates::~ImportDuplicates()
{
    if (!remember_)
        return;
    // seen_ is released before the drop. The drop's result is ignored, so the destructor does not
    // throw.
    seen_.reset();
    sqlite3_exec(db_, ("DROP TABLE IF EXISTS " + table_).c_str(), nullptr, nullptr, nullptr);
}

bool ImportDuplicates::isDuplicate(const ImportedRow& row)
{
    bool duplicate = false;
    if (remember_) {
        // Rows checked before are remembered by a 64-bit digest of their key: a million rows
        // cost a few megabytes, and two different rows share a digest once in 10^13 imports.
        std::string key = row.name + '\x1f' + (row.income ? "1" : "0") + '\x1f' + storageText(row.date) + '\x1f';
        // The subtotal's raw bytes end the key, so equal doubles give equal keys, though 0.0 and
        // -0.0 differ.
        key.append(reinterpret_cast<const char*>(&row.subtotal), sizeof row.subtotal);
        seen_->bind(1, Value{static_cast<std::int64_t>(std::hash<std::string>{}(key))});
        seen_->step();
        seen_->reset();
        // INSERT OR IGNORE changes no row when the digest is stored already. So a row repeated
        // within the same file counts as a duplicate on its second sighting, even when the ledger
        // lacks it.
        duplicate = sqlite3_changes(db_) == 0;
    }
    if (duplicate)
        return true;
    inLedger_->bind(1, textValue(row.name));
    inLedger_->bind(2, Value{row.income});
    inLedger_->bind(3, Value{row.date});
    inLedger_->bind(4, Value{row.subtotal});
    duplicate = inLedger_->step();
    inLedger_->reset();
    return duplicate;
}

ImportedRow storedForm(const Dataset& ledger, ImportedRow row)
{
    // A column the dataset lacks leaves its text as given; a converted value that is not text,
    // such as Null, becomes an empty string.
    for (auto [column, text] : {std::pair{"名称", &row.name}, std::pair{"单位", &row.unit}}) {
        int field = ledger.findField(column);
        if (field < 0)
            continue;
        Value stored = valueFromText(ledger.fields()[static_cast<std::size_t>(field)], *text, ledger.locale);
        *text = std::holds_alternative<std::string>(stored) ? std::get<std::string>(stored) : std::string();
    }
    return row;
}

ImportSummary importRows(Dataset& ledger, StatementRows& rows, const std::string& fileName, bool allowDuplicates,
                         bool dryRun, const ImportListener& listener)
{
    requireBrowsing(ledger);
    if (!ledger.isActive())
        ledger.open();
    Connection& connection = *ledger.connection();
    sqlite3* db = connection.handle();
    std::unique_ptr<Transaction> transaction;
    std::unique_ptr<BatchWriter> writer;
    if (!dryRun) {
        addImportTables(connection);
        connection.beforeChange();  // the daily backup, before the transaction begins
        transaction = std::make_unique<Transaction>(db);
        writer = std::make_unique<BatchWriter>(db, fileName);
    }
    // Rows are remembered only in a dry run: a real import inserts each accepted row as it goes,
    // so the ledger query finds later repeats.
    ImportDuplicates duplicates(db, dryRun);
    ImportSummary summary;
    StatementRow row;
    for (long long n = 1; rows.next(row); ++n) {
        // Only rows the reader added are put in stored form and checked, so the duplicate test
        // sees the name and unit as the ledger would hold them.
        if (row.outcome == RowOutcome::Added) {
            row.row = storedForm(ledger, std::move(row.row));
            if (!allowDuplicates && duplicates.isDuplicate(row.row))
                row.outcome = RowOutcome::Duplicate;
        }
        switch (row.outcome) {
        case RowOutcome::Added:
            ++summary.added;
            // After the first refusal rows are still counted but no longer written, as the whole
            // import will be discarded.
            if (writer && summary.refused == 0)
                writer->add(row.row);
            break;
        case RowOutcome::Duplicate: ++summary.duplicates; break;
        case RowOutcome::LeftOut: ++summary.leftOut; break;
        case RowOutcome::Refused:
            if (summary.refused++ == 0)
                summary.firstRefusal = atLine(row.line, row.reason);
            break;
        }
        if (listener.row)
            listener.row(row);
        // Cancelling also drops the batch row written by BatchWriter's constructor, along with the
        // rows.
        if (n % kRowsPerProgress == 0 && listener.progress && !listener.progress(rows.bytesRead(), rows.totalBytes())) {
            summary.cancelled = true;
            summary.added = 0;
            return summary;  // the transaction rolls back
        }
    }
    if (summary.refused > 0)
        summary.added = 0;
    // Returning here leaves the transaction uncommitted: a refused import, or one with no rows to
    // add, leaves no batch record either.
    if (!writer || summary.added == 0)
        return summary;
    writer->finish();
    transaction->commit();
    summary.batch = writer->batch();
    reread(ledger);
    return summary;
}

std::vector<ImportBatch> listImports(Connection& connection)
{
    connection.open();
    sqlite3* db = connection.handle();
    std::vector<ImportBatch> list;
    if (!schemaHas(db, "table", kImportsTable))
        return list;
    // remaining counts the batch's membership rows inside its rowid range; the delete trigger
    // removes them, so the count falls as imported rows leave table1.
    Statement st(db, std::string("SELECT 编号, 导入时间, 文件, 行数, (SELECT count(*) FROM ") + kImportedRowsTable +
                         " WHERE 行号 BETWEEN i.首行 AND i.末行 AND 批次 = i.编号), 撤销时间 FROM " + kImportsTable +
                         " i ORDER BY 编号");
    auto text = [&](int column) {
        const unsigned char* t = sqlite3_column_text(st.get(), column);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (st.step())
        list.push_back({sqlite3_column_int64(st.get(), 0), text(1), text(2), sqlite3_column_int64(st.get(), 3),
                        sqlite3_column_int64(st.get(), 4), text(5)});
    return list;
}

long long undoImport(Dataset& ledger, long long batch)
{
    requireBrowsing(ledger);
    Connection& connection = *ledger.connection();
    connection.open();
    sqlite3* db = connection.handle();
    std::string none = "There is no import " + std::to_string(batch);
    if (!schemaHas(db, "table", kImportsTable))
        throw ImportError(none);
    Statement find(db, std::string("SELECT 撤销时间 IS NOT NULL, 首行, 末行 FROM ") + kImportsTable + " WHERE 编号=?");
    find.bind(1, Value{static_cast<std::int64_t>(batch)});
    if (!find.step())
        throw ImportError(none);
    if (sqlite3_column_int(find.get(), 0))
        throw ImportError("Import " + std::to_string(batch) + " was taken back already");
    std::int64_t first = sqlite3_column_int64(find.get(), 1), last = sqlite3_column_int64(find.get(), 2);
    find.reset();
    addKeptTable(connection);  // the removed rows are kept, as every deleted row is
    connection.beforeChange();
    Transaction transaction(db);
    // Rows are found through their membership in this batch, so rows of other imports or typed by
    // hand inside the same rowid range stay.
    Statement remove(db, std::string("DELETE FROM table1 WHERE rowid IN (SELECT 行号 FROM ") + kImportedRowsTable +
                             " WHERE 行号 BETWEEN ?1 AND ?2 AND 批次 = ?3)");
    remove.bind(1, Value{first});
    remove.bind(2, Value{last});
    remove.bind(3, Value{static_cast<std::int64_t>(batch)});
    remove.step();
    // sqlite3_changes counts only the rows this DELETE removed from table1, not the membership
    // rows its trigger removes.
    long long removed = sqlite3_changes(db);
    // The batch is marked undone even when none of its rows were left, so a second undo throws.
    Statement mark(db, std::string("UPDATE ") + kImportsTable + " SET 撤销时间=" + kNow + " WHERE 编号=?");
    mark.bind(1, Value{static_cast<std::int64_t>(batch)});
    mark.step();
    transaction.commit();
    reread(ledger);
    return removed;
}

}  // namespace store
