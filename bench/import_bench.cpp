// Importing a statement against the engine inserting the same rows: a 100K-row payment-app CSV
// read, mapped, checked for duplicates and stored as one batch, against a prepared INSERT of
// the rows that import stores, in one transaction, on a ledger made the same way.
// usage: import_bench FOLDER
#include <filesystem>

#include "BenchUtil.h"
#include "store/ledger/import/ImportBatches.h"
#include "store/values/DateText.h"

using namespace bench;
using namespace store;
namespace fs = std::filesystem;

namespace {

// The timed import is expected to add exactly this many rows.
constexpr long kRows = 100000;

// Removing the -wal and -shm files keeps an old journal from being taken up by the new file, and
// the shared backups folder is cleared on every call.
std::string freshLedger(const std::string& folder, const std::string& name)
{
    std::string file = folder + "/" + name + ".mdb";
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(file + suffix);
    fs::remove_all(folder + "/backups");
    createLedgerFile(file, kDefaultPassword, false);
    return file;
}

// The rows the import stores, read once by a dry run.
std::vector<ImportedRow> rowsOf(const std::string& folder, const std::string& csv)
{
    // Collecting happens outside any timer; the listener keeps each StatementRow's row, which
    // engine() inserts later.
    Ledger ledger(freshLedger(folder, "import-rows"), kDefaultPassword);
    ledger.ledgerTable().open();
    auto statement = openStatement(csv, {});
    std::vector<ImportedRow> rows;
    ImportListener listener;
    listener.row = [&](const StatementRow& row) { rows.push_back(row.row); };
    importRows(ledger.ledgerTable(), *statement, csv, false, true, listener);
    return rows;
}

double ours(const std::string& folder, const std::string& csv)
{
    Ledger ledger(freshLedger(folder, "import-ours"), kDefaultPassword);
    ledger.ledgerTable().open();
    // Opening and parsing the CSV sits inside the timer, so reading the file counts toward the
    // import.
    return medianMicros(1, [&] {
        auto statement = openStatement(csv, {});
        ImportSummary s = importRows(ledger.ledgerTable(), *statement, csv, false, false);
        // A shortfall is only printed; the time is still returned.
        if (s.added != kRows)
            std::fprintf(stderr, "import_bench: %lld rows added\n", s.added);
    });
}

double engine(const std::string& folder, const std::vector<ImportedRow>& rows)
{
    sqlite3* db = rawOpen(freshLedger(folder, "import-engine"));
    sqlite3_stmt* st = nullptr;
    // Prepared once, outside the timer; unit is always NULL and seven placeholders follow.
    sqlite3_prepare_v2(db, "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) VALUES (?,NULL,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    double micros = medianMicros(1, [&] {
        // One transaction for all rows, matching the import's single batch.
        rawExec(db, "BEGIN IMMEDIATE");
        for (const ImportedRow& r : rows) {
            std::string date = storageText(r.date);
            sqlite3_bind_text(st, 1, r.name.c_str(), static_cast<int>(r.name.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 2, r.price);
            sqlite3_bind_double(st, 3, r.quantity);
            sqlite3_bind_double(st, 4, r.subtotal);
            // Income is stored as -1 and expense as 0.
            sqlite3_bind_int(st, 5, r.income ? -1 : 0);
            // An empty remark is stored as NULL, not as empty text.
            if (r.remarks.empty())
                sqlite3_bind_null(st, 6);
            else
                sqlite3_bind_text(st, 6, r.remarks.c_str(), static_cast<int>(r.remarks.size()), SQLITE_STATIC);
            // The date string dies at the end of the loop pass, so the engine must copy it; name
            // and remarks live in rows past finalize.
            sqlite3_bind_text(st, 7, date.c_str(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        rawExec(db, "COMMIT");
    });
    sqlite3_finalize(st);
    sqlite3_close(db);
    return micros;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    // Ledgers go in an import subfolder, while the CSV is made in the given folder itself and
    // survives the cleanup below.
    std::string folder = fs::absolute(argv[1]).string() + "/import";
    fs::create_directories(folder);
    std::string csv = statementCsv(argv[1], kRows);
    // Rows are gathered before any timing, so the engine side inserts exactly what the import
    // stores.
    std::vector<ImportedRow> rows = rowsOf(folder, csv);
    auto [import, insert] = inTurns(
        3, [&] { return ours(folder, csv); }, [&] { return engine(folder, rows); });
    reportDetail("import of a 100K-row CSV statement", import / 1000, "ms");
    reportDetail("engine insert of the same rows", insert / 1000, "ms");
    report("import.csv_100K_vs_engine_bulk_insert", import / insert, 1.5);
    // Removes every ledger and backup made under import.
    fs::remove_all(folder);
    return 0;
}
