// Daily backups and restoring one: the copy is made before the day's first change, opens with
// the ledger's password and passes the engine's integrity check; fourteen days are kept; a copy
// that cannot be made never costs the change; a restore checks the backup before anything
// else is touched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "store/data/QueryDataset.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/Backup.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerEntry.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;
using testutil::readBytes;
using testutil::rowsIn;
namespace fs = std::filesystem;

namespace {

void addEntry(Ledger& ledger)
{
    EntryInput e;
    e.name = "大米";
    e.unit = "公斤";
    e.price = e.quantity = e.subtotal = "1";
    ledger.ledgerTable().open();
    appendEntry(ledger.ledgerTable(), e, '.');
}

std::set<std::string> backupNames()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("backups"))
        names.insert(entry.path().filename().string());
    return names;
}

DateTime july(int day) { return DateTime{2008, 7, day}; }

}  // namespace

TEST(Backup, TheDaysFirstChangeIsCopiedBeforeItAndTheCopyPassesTheCheck)
{
    LedgerFolder folder(true);
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    ledger.dailyBackup().clock = [] { return july(1); };
    addEntry(ledger);
    ledger.dailyBackup().wait();
    const std::string copy = "backups/db1-2008-07-01.mdb";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_NO_THROW(checkLedgerCopy(copy, kDefaultPassword));
    EXPECT_EQ(rowsIn(copy), 30) << "the copy is the ledger before the change";
    EXPECT_EQ(errorOf([&] { checkLedgerCopy(copy, "other"); }),
              "'" + copy + "' does not open with this password, or is not a ledger file");

    std::string bytes = readBytes(copy);
    addEntry(ledger);
    EXPECT_EQ(readBytes(copy), bytes) << "only the day's first change makes a copy";
    EXPECT_EQ(backupNames(), std::set<std::string>{"db1-2008-07-01.mdb"});
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 32);
}

TEST(Backup, FifteenDaysOfChangesKeepTheNewestFourteenCopies)
{
    LedgerFolder folder(true);
    fs::create_directory("backups");
    std::ofstream("backups/notes.txt") << "mine";
    std::ofstream("backups/db1-old.mdb") << "mine";
    int day = 0;
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    ledger.dailyBackup().clock = [&] { return july(day); };
    for (day = 1; day <= 15; ++day)
        addEntry(ledger);
    ledger.dailyBackup().wait();
    std::set<std::string> expected{"notes.txt", "db1-old.mdb"};
    for (int d = 2; d <= 15; ++d)
        expected.insert(formatDateTime(july(d), "'db1-'yyyy-MM-dd'.mdb'"));
    EXPECT_EQ(backupNames(), expected);
    EXPECT_EQ(rowsIn("backups/db1-2008-07-15.mdb"), 44) << "the copy of day 15 holds the rows of days 1 to 14";
}

TEST(Backup, ACopyThatCannotBeMadeLeavesTheChangeStoredAndIsToldOnce)
{
    LedgerFolder folder(true);
    std::ofstream("backups") << "a file where the folder should be";
    std::vector<std::string> told;
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.dailyBackup().setFailureListener([&](const std::string& reason) { told.push_back(reason); });
        addEntry(ledger);
        addEntry(ledger);
    }
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 32);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Could not make the folder 'backups' for the backups: ", 0), 0u) << told[0];
    EXPECT_EQ(told[0].find(kDefaultPassword), std::string::npos);
}

// The copy holds every committed row whatever the file's journal: rows still only in the
// write-ahead log of the handle it is made from, a rollback journal, and a handle that may only
// read (which cannot take the write lock, so the pages go through the engine).
TEST(Backup, ACopyHoldsEveryCommittedRowWhateverTheJournal)
{
    struct Case {
        const char* name;
        const char* journal;
        int flags;
        long long rows;
    };
    for (const Case& c : {Case{"rows in the log", "wal", SQLITE_OPEN_READWRITE, 32},
                          Case{"rollback journal", "delete", SQLITE_OPEN_READWRITE, 32},
                          Case{"read-only handle", "wal", SQLITE_OPEN_READONLY, 30}}) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder(true);
        testutil::rawExec(kDefaultLedgerFile, std::string("PRAGMA journal_mode = ") + c.journal);
        sqlite3* db = nullptr;
        sqlite3_open_v2(kDefaultLedgerFile, &db, c.flags, nullptr);
        applyCipherSettings(db, kDefaultPassword);
        if (c.flags == SQLITE_OPEN_READWRITE) {
            ASSERT_EQ(sqlite3_exec(db,
                                   "insert into table1 (名称) values ('甲'); insert into table1 (名称) values ('乙')",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        if (std::string(c.name) == "rows in the log") {
            ASSERT_GT(fs::file_size(std::string(kDefaultLedgerFile) + "-wal"), 0u);
        }
        const std::string ledgerBytes = readBytes(kDefaultLedgerFile);
        copyLedger(db, "copy.mdb", kDefaultPassword);
        EXPECT_EQ(readBytes(kDefaultLedgerFile), ledgerBytes);
        EXPECT_EQ(sqlite3_get_autocommit(db), 1) << "the handle is left outside any transaction";
        sqlite3_close(db);
        EXPECT_NO_THROW(checkLedgerCopy("copy.mdb", kDefaultPassword));
        EXPECT_EQ(rowsIn("copy.mdb"), c.rows);
        for (const char* left : {"copy.mdb-wal", "copy.mdb.part", "copy.mdb.part-wal", "copy.mdb.part-shm"})
            EXPECT_FALSE(fs::exists(left)) << left;
    }
}

namespace {

void setWrittenAt(const std::string& file, int daysAgo)
{
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo));
}

}  // namespace

// Copies are kept by when they were written, not by the day in their names: with the clock
// set back, the day's new copy is the newest and stays; the oldest written goes.
TEST(Backup, CopiesAreKeptByWhenTheyWereMadeAndTheNewOneAlwaysStays)
{
    LedgerFolder folder(true);
    fs::create_directory("backups");
    for (int d = 1; d <= 14; ++d) {
        std::string name = "backups/" + formatDateTime(DateTime{2030, 1, d}, "'db1-'yyyy-MM-dd'.mdb'");
        std::ofstream(name) << "copy";
        setWrittenAt(name, 30 - d);
    }
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    ledger.dailyBackup().clock = [] { return july(1); };  // long before the others' days
    addEntry(ledger);
    ledger.dailyBackup().wait();
    std::set<std::string> expected{"db1-2008-07-01.mdb"};
    for (int d = 2; d <= 14; ++d)
        expected.insert(formatDateTime(DateTime{2030, 1, d}, "'db1-'yyyy-MM-dd'.mdb'"));
    EXPECT_EQ(backupNames(), expected);
}

// A copy that fails its check never takes the place of a good one: it is removed, the user is
// told once, and the fourteen good copies stay. Working files of copies whose program stopped
// half-way go with the next copy; those of a program still running stay.
TEST(Backup, ACopyOfADamagedLedgerIsRemovedAndToldAndTheGoodOnesStay)
{
    LedgerFolder folder(true);
    // A table that the changes below never touch, holding a damaged page.
    testutil::rawExec(kDefaultLedgerFile, "CREATE TABLE notes (t); INSERT INTO notes VALUES (hex(randomblob(2000)))");
    int page = 0;
    {
        Connection db(kDefaultLedgerFile, kDefaultPassword);
        db.open();
        page = std::stoi(firstText(db.handle(), "SELECT rootpage FROM sqlite_master WHERE name='notes'"));
    }
    {
        std::fstream file(kDefaultLedgerFile, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((page - 1) * 4096 + 200);
        file.write("damaged!", 8);
    }
    fs::create_directory("backups");
    std::set<std::string> good;
    for (int d = 1; d <= 14; ++d) {
        good.insert(formatDateTime(july(d), "'db1-'yyyy-MM-dd'.mdb'"));
        std::ofstream("backups/" + *good.rbegin()) << "copy";
    }
    const std::string stale = "db1-2008-07-20.mdb.999999999.part",
                      running = "db1-2008-07-20.mdb." + std::to_string(getppid()) + ".part";
    std::ofstream("backups/" + stale) << "left";
    std::ofstream("backups/" + running) << "being made";
    std::vector<std::string> told;
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.dailyBackup().clock = [] { return july(20); };
        ledger.dailyBackup().setFailureListener([&](const std::string& reason) { told.push_back(reason); });
        addEntry(ledger);
        addEntry(ledger);
    }
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 32) << "the changes were stored";
    good.insert(running);
    EXPECT_EQ(backupNames(), good);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Today's backup 'backups/db1-2008-07-20.mdb' failed its check and was removed", 0), 0u)
        << told[0];
}

TEST(Backup, ACopyHasTheLedgersPermissions)
{
    LedgerFolder folder(true);
    fs::permissions(kDefaultLedgerFile, fs::perms::owner_read | fs::perms::owner_write);
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    addEntry(ledger);
    ledger.dailyBackup().wait();
    EXPECT_EQ(fs::status("backups/db1-" + formatDateTime(today(), "yyyy-MM-dd") + ".mdb").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}
