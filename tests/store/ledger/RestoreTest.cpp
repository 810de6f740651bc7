// Restoring a backup: the backup is checked before anything is touched, the current ledger is
// kept beside it as one whole file, no program has the ledger open meanwhile, and at every
// moment the ledger's name holds a whole ledger, the old one or the restored one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>

#include "store/data/QueryDataset.h"
#include "store/ledger/Backup.h"
#include "store/ledger/HeldLedger.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerEntry.h"
#include "store/ledger/Restore.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;
using testutil::readBytes;
using testutil::rowsIn;
namespace fs = std::filesystem;

namespace {

// Runs `work` in a process of its own, which kills itself where a program stops short.
template <class F>
void inAKilledProgram(F&& work)
{
    pid_t child = fork();
    if (child == 0) {
        try {
            work();
        } catch (...) {
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program failed before it was killed";
}

void addEntry(Ledger& ledger)
{
    EntryInput e;
    e.name = "大米";
    e.price = e.quantity = e.subtotal = "1";
    ledger.ledgerTable().open();
    appendEntry(ledger.ledgerTable(), e, '.');
}

// The files in the current folder, by name.
std::set<std::string> filesHere()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(Restore, PutsTheBackupInPlaceAndKeepsTheCurrentFileWithEveryRowItHad)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.connection().open();
        copyLedger(ledger.connection().handle(), "copy.mdb", kDefaultPassword);
    }
    // The state a program that stopped short leaves: its last row only in the log.
    inAKilledProgram([] {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        addEntry(ledger);
        ledger.dailyBackup().wait();
        raise(SIGKILL);
    });
    ASSERT_GT(fs::file_size("db1.mdb-wal"), 0u);
    EXPECT_EQ(restoreLedger("copy.mdb", kDefaultLedgerFile, kDefaultPassword), "db1.mdb.before-restore");
    EXPECT_EQ(filesHere(), (std::set<std::string>{"db1.mdb", "db1.mdb.before-restore", "copy.mdb", "backups"}));
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 30);
    EXPECT_EQ(rowsIn("db1.mdb.before-restore"), 31) << "the kept file has every row it had";
    EXPECT_NO_THROW(checkLedgerCopy("copy.mdb", kDefaultPassword)) << "the backup itself is unchanged";
    EXPECT_EQ(errorOf([&] { restoreLedger("copy.mdb", kDefaultLedgerFile, kDefaultPassword); }),
              "'db1.mdb.before-restore' already exists: move it away first. Nothing was restored");
    EXPECT_EQ(restoreLedger("copy.mdb", "lost.mdb", kDefaultPassword), "") << "a lost file is restored too";
    EXPECT_EQ(rowsIn("lost.mdb"), 30);
}

TEST(Restore, IsRefusedWhileAnotherProgramHasTheLedgerOpenAndTouchesNothing)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.connection().open();
        copyLedger(ledger.connection().handle(), "copy.mdb", kDefaultPassword);
        addEntry(ledger);
    }
    testutil::OtherProgram program(kDefaultLedgerFile);
    ASSERT_TRUE(program.opened());
    const std::set<std::string> files = filesHere();
    const std::string bytes = readBytes(kDefaultLedgerFile), log = readBytes("db1.mdb-wal");
    EXPECT_EQ(errorOf([] { restoreLedger("copy.mdb", kDefaultLedgerFile, kDefaultPassword); }),
              std::string(kOpenElsewhereMessage) + ". Nothing was restored");
    EXPECT_EQ(filesHere(), files);
    EXPECT_EQ(readBytes(kDefaultLedgerFile), bytes);
    EXPECT_EQ(readBytes("db1.mdb-wal"), log);
    program.stop();
    EXPECT_EQ(restoreLedger("copy.mdb", kDefaultLedgerFile, kDefaultPassword), "db1.mdb.before-restore");
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 30);
    EXPECT_EQ(rowsIn("db1.mdb.before-restore"), 31);
}

// The ledger is no backup of itself, under any name: copying it while it is held would drop
// the hold.
TEST(Restore, TheLedgerItselfIsRefusedAsItsBackupAndTouchesNothing)
{
    LedgerFolder folder(true);
    ASSERT_EQ(::link(kDefaultLedgerFile, "same.mdb"), 0);
    const std::set<std::string> files = filesHere();
    const std::string bytes = readBytes(kDefaultLedgerFile);
    for (const std::string& backup : {std::string(kDefaultLedgerFile), std::string("same.mdb")})
        EXPECT_EQ(errorOf([&] { restoreLedger(backup, kDefaultLedgerFile, kDefaultPassword); }),
                  "The backup '" + backup + "' is the ledger file itself. Nothing was restored");
    EXPECT_EQ(filesHere(), files);
    EXPECT_EQ(readBytes(kDefaultLedgerFile), bytes);
}

// A program stopped in the middle of a change under a rollback journal (as changing the
// password once did) leaves pages of the change in the file and the old pages in the journal.
// The journal belongs to the old file: it is played back into it, never into the restored one.
TEST(Restore, AfterAnInterruptedChangeTheJournalGoesBackIntoTheOldFileOnly)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.connection().open();
        copyLedger(ledger.connection().handle(), "copy.mdb", kDefaultPassword);
    }
    testutil::rawExec(kDefaultLedgerFile, "PRAGMA journal_mode = DELETE");
    inAKilledProgram([] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(kDefaultLedgerFile, &db, SQLITE_OPEN_READWRITE, nullptr);
        applyCipherSettings(db, kDefaultPassword);
        // A cache of a few pages makes the engine write changed pages before the commit.
        execSql(db, "PRAGMA cache_size = 2; BEGIN; INSERT INTO table1 (名称) SELECT 'half' || rowid FROM table1");
        execSql(db, "UPDATE table1 SET 备注 = hex(randomblob(300))");
        raise(SIGKILL);
    });
    ASSERT_TRUE(fs::exists("db1.mdb-journal"));
    EXPECT_EQ(restoreLedger("copy.mdb", kDefaultLedgerFile, kDefaultPassword), "db1.mdb.before-restore");
    EXPECT_EQ(filesHere(), (std::set<std::string>{"db1.mdb", "db1.mdb.before-restore", "copy.mdb"}));
    EXPECT_NO_THROW(checkLedgerCopy(kDefaultLedgerFile, kDefaultPassword));
    EXPECT_NO_THROW(checkLedgerCopy("db1.mdb.before-restore", kDefaultPassword));
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 30);
    EXPECT_EQ(rowsIn("db1.mdb.before-restore"), 30) << "the half-made change was rolled back";
}

// A ledger that opens with no password at hand (damaged, or under another password) is only
// locked while it keeps the name "<file>.before-restore", then the copy takes its name.
TEST(Restore, ALedgerThatDoesNotOpenIsKeptWithEveryRowItHad)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.connection().open();
        copyLedger(ledger.connection().handle(), "copy.mdb", kDefaultPassword);
    }
    createLedgerFile("other.mdb", "another one", true);
    inAKilledProgram([] {
        Ledger ledger("other.mdb", "another one");
        addEntry(ledger);
        ledger.dailyBackup().wait();
        raise(SIGKILL);
    });
    ASSERT_GT(fs::file_size("other.mdb-wal"), 0u);
    EXPECT_EQ(restoreLedger("copy.mdb", "other.mdb", kDefaultPassword), "other.mdb.before-restore");
    EXPECT_EQ(rowsIn("other.mdb"), 30);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(std::string("other.mdb") + suffix)) << suffix;
    EXPECT_EQ(rowsIn("other.mdb.before-restore", "another one"), 31) << "the kept file has every row it had";
    EXPECT_NO_THROW(checkLedgerCopy("other.mdb.before-restore", "another one"));
}

TEST(Restore, LeftoversOfARestoreStoppedHalfWayAreRemovedFirst)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.connection().open();
        copyLedger(ledger.connection().handle(), "copy.mdb", kDefaultPassword);
        addEntry(ledger);
    }
    fs::create_hard_link(kDefaultLedgerFile, "db1.mdb.before-restore");  // made just before the rename
    fs::copy_file("copy.mdb", "db1.mdb.999999999.restore");              // by a process that is gone
    EXPECT_EQ(restoreLedger("copy.mdb", kDefaultLedgerFile, kDefaultPassword), "db1.mdb.before-restore");
    EXPECT_EQ(filesHere(), (std::set<std::string>{"db1.mdb", "db1.mdb.before-restore", "copy.mdb", "backups"}));
    EXPECT_EQ(rowsIn("db1.mdb.before-restore"), 31);
}

TEST(Restore, RefusesABackupThatFailsTheCheckAndKeepsTheCurrentFile)
{
    LedgerFolder folder(true);
    {
        Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
        ledger.connection().open();
        copyLedger(ledger.connection().handle(), "good.mdb", kDefaultPassword);
    }
    std::string good = readBytes("good.mdb");
    ASSERT_GT(good.size(), 3 * 4096u);
    std::string damaged = good;
    for (std::size_t i = 2 * 4096 + 100; i < 2 * 4096 + 140; ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    std::ofstream("damaged.mdb", std::ios::binary) << damaged;
    std::ofstream("short.mdb", std::ios::binary) << good.substr(0, 4096 + 10);
    {
        sqlite3* plain = nullptr;
        sqlite3_open("plain.mdb", &plain);
        sqlite3_exec(plain, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
        sqlite3_close(plain);
    }
    testutil::rawExec(kDefaultLedgerFile, "SELECT 1");
    const std::string current = readBytes(kDefaultLedgerFile);
    const std::set<std::string> files = filesHere();

    struct Case {
        const char* name;
        std::string backup, password, message;
    };
    const Case cases[] = {
        {"damaged page", "damaged.mdb", kDefaultPassword, "'damaged.mdb' is damaged"},
        {"cut short", "short.mdb", kDefaultPassword, "'short.mdb' "},
        {"another password", "good.mdb", "other", "'good.mdb' does not open with this password"},
        {"not encrypted", "plain.mdb", kDefaultPassword, "'plain.mdb' does not open with this password"},
        {"missing", "none.mdb", kDefaultPassword, "Could not find the backup 'none.mdb'"},
    };
    for (const auto& c : cases) {
        std::string message = errorOf([&] { restoreLedger(c.backup, kDefaultLedgerFile, c.password); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
        EXPECT_EQ(readBytes(kDefaultLedgerFile), current) << c.name;
        EXPECT_EQ(filesHere(), files) << c.name;
    }
    EXPECT_EQ(readBytes("damaged.mdb"), damaged) << "a backup is only read";
}
