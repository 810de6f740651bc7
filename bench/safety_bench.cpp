// Benchmarks of keeping the ledger safe: the daily backup against a plain file copy, and a
// delete that keeps the row against a raw delete on a file that keeps none.
// usage: safety_bench FOLDER
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "BenchUtil.h"
#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/Backup.h"
#include "store/ledger/DailyBackup.h"
#include "store/ledger/LedgerEntry.h"
#include "store/values/DateText.h"

using namespace bench;
using namespace store;
namespace fs = std::filesystem;

namespace {

// A copy of the 1M-row ledger to change freely, in its own folder (its backups go beside it).
std::string scratchCopy(const std::string& data, const std::string& big, const std::string& name)
{
    std::string folder = data + "/" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string file = folder + "/db1.mdb";
    fs::copy_file(big, file);
    return file;
}

// A copy of the ledger as the daily backup makes it (its bytes through the engine's file
// handles under the write lock, then written to the disk and named), against a plain copy of
// the file that is written to the disk too: a copy that is not on the disk before it takes its
// name is no backup, and syncing 140 MB costs more than copying them, so a baseline without
// it would measure the disk, not the copy.
void dailyCopy(const std::string& data, const std::string& big)
{
    std::string file = scratchCopy(data, big, "backup-1M");
    // The plain copies read a file of their own: a descriptor opened and closed on the open
    // ledger would drop the engine's locks on it.
    std::string same = scratchCopy(data, big, "plain-1M");
    Ledger ledger(file, kDefaultPassword);
    ledger.connection().open();
    std::vector<double> ours, plain, synced;
    for (int i = 0; i < 3; ++i) {
        ours.push_back(
            medianMicros(1, [&] { copyLedger(ledger.connection().handle(), file + ".ours", kDefaultPassword); }));
        plain.push_back(
            medianMicros(1, [&] { fs::copy_file(same, same + ".cp", fs::copy_options::overwrite_existing); }));
        synced.push_back(medianMicros(1, [&] {
            fs::copy_file(same, same + ".synced", fs::copy_options::overwrite_existing);
            int fd = ::open((same + ".synced").c_str(), O_RDONLY);
            ::fsync(fd);
            ::close(fd);
        }));
    }
    reportDetail("daily backup copy 1M, on the disk", median(ours) / 1000, "ms");
    reportDetail("plain file copy 1M", median(plain) / 1000, "ms");
    reportDetail("plain file copy and fsync 1M", median(synced) / 1000, "ms");
    report("backup.daily_copy_1M_vs_engine_copy", median(ours) / median(synced), 3.0);

    // The first append of a day takes that day's copy first (finishing it beside the change);
    // the next one does not. The copy of one day is finished before the next day begins.
    std::vector<double> first, next;
    EntryInput entry;
    entry.name = "bench";
    entry.price = entry.quantity = entry.subtotal = "1";
    ledger.ledgerTable().open();
    for (int day = 1; day <= 3; ++day) {
        ledger.dailyBackup().clock = [day] { return DateTime{2030, 1, day}; };
        first.push_back(medianMicros(1, [&] { appendEntry(ledger.ledgerTable(), entry, '.'); }));
        next.push_back(medianMicros(1, [&] { appendEntry(ledger.ledgerTable(), entry, '.'); }));
        ledger.dailyBackup().wait();
    }
    reportDetail("first append of a day, backup included, 1M", median(first) / 1000, "ms");
    reportDetail("a later append the same day, 1M", median(next) / 1000, "ms");
    fs::remove_all(fs::path(file).parent_path());
    fs::remove_all(fs::path(same).parent_path());
}

// Our delete (the trigger keeps the row) against a raw delete on the same ledger made without
// the kept table; the two alternate so that both meet the same disk state.
void keptDelete(const std::string& data, const std::string& big)
{
    std::string unkept = scratchCopy(data, big, "unkept-1M");
    sqlite3* raw = rawOpen(unkept);
    sqlite3_exec(raw, "DROP TRIGGER table1_keep_deleted; DROP TABLE table1_deleted", nullptr, nullptr, nullptr);
    std::string kept = scratchCopy(data, big, "kept-1M");
    Connection db(kept, kDefaultPassword);
    TableDataset table("DAOTable1", &db, "table1");
    table.open();
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(raw, "DELETE FROM table1 WHERE rowid=?", -1, &del, nullptr);
    std::vector<double> ours, plain;
    for (int i = 0; i < 31; ++i) {
        long long middle = table.knownRowCount() / 2;
        table.moveTo(middle);
        ours.push_back(medianMicros(1, [&] { table.remove(); }));
        sqlite3_bind_int64(del, 1, 400000 + i * 7);
        plain.push_back(medianMicros(1, [&] {
            sqlite3_step(del);
            sqlite3_reset(del);
        }));
    }
    sqlite3_finalize(del);
    sqlite3_close(raw);
    reportDetail("delete keeping the row 1M", median(ours), "us");
    reportDetail("raw delete, nothing kept 1M", median(plain), "us");
    report("delete.kept_1M_vs_raw_delete", median(ours) / median(plain), 1.5);
    table.close();
    db.close();
    fs::remove_all(fs::path(kept).parent_path());
    fs::remove_all(fs::path(unkept).parent_path());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string folder = argv[1];
    std::string big = ledgerFile(folder, 1000000);
    dailyCopy(folder, big);
    keptDelete(folder, big);
    return 0;
}
