// Two programs on one ledger. The engine keeps the file consistent between programs with POSIX
// locks, which a process loses on a file as soon as it closes any descriptor of that file. So
// whatever the open ledger does besides its statements (the daily copy, a backup, a refused
// restore, the scratch file of a long result), its locks must stay; otherwise the next program
// to close the file takes itself for the last one and deletes the log we are still writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "store/data/QueryDataset.h"
#include "store/ledger/Backup.h"
#include "store/ledger/KeptRows.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerEntry.h"
#include "store/ledger/Restore.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;
using testutil::rowsIn;

namespace {

// Whether process `pid` holds a lock on `file`: the kernel lists every POSIX lock in
// /proc/locks by process and inode ("1: POSIX ADVISORY READ 4711 fd:01:1234 1073741826 ...").
bool holdsLock(pid_t pid, const std::string& file)
{
    struct stat st {};
    if (stat(file.c_str(), &st) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, holder, device;
        fields >> number >> kind;
        if (kind == "->")  // a waiter, listed under the lock it waits for
            fields >> kind;
        fields >> advisory >> mode >> holder >> device;
        std::string inode = device.substr(device.rfind(':') + 1);
        if (kind == "POSIX" && holder == std::to_string(pid) && inode == std::to_string(st.st_ino))
            return true;
    }
    return false;
}

// Another program reads the ledger and closes it, as `plumeth-cli sql` does.
void outsideRead()
{
    std::string command = std::string(PLUMETH_CLI_PATH) + " sql db1.mdb 'select count(*) from table1' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

EntryInput rice()
{
    EntryInput e;
    e.name = "大米";
    e.unit = "公斤";
    e.price = e.quantity = e.subtotal = "1";
    return e;
}

}  // namespace

// Every operation of the open ledger that touches files, one after another; after each the
// process still holds its lock on the ledger, and another program's read changes nothing.
TEST(SharedFile, TheLedgersLockOutlastsEveryOperationThatTouchesFiles)
{
    LedgerFolder folder(true);
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    TableDataset& table = ledger.ledgerTable();
    table.open();
    QueryDataset longResult("DAOQuery1", &ledger.connection());
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"append (the day's copy first)", [&] { appendEntry(table, rice(), '.'); }},
        {"delete", [&] { table.remove(); }},
        {"correction",
         [&] {
             table.first();
             EntryInput was = entryOfCurrentRow(table, '.');
             EntryInput now = was;
             now.remarks = "改过";
             correctEntry(table, was, now, '.');
         }},
        {"a backup of one's own", [&] { copyLedger(ledger.connection().handle(), "mine.mdb", kDefaultPassword); }},
        {"a refused restore",
         [&] { EXPECT_THROW(restoreLedger("mine.mdb", kDefaultLedgerFile, kDefaultPassword), StoreError); }},
        {"undelete",
         [&] {
             DeletedRows kept = listDeletedRows(ledger.connection());
             undeleteRow(table, std::get<std::int64_t>(kept.rows.at(0).at(0)));
         }},
        {"the scratch file of a long result",
         [&] {
             testutil::rawExec(kDefaultLedgerFile, "INSERT INTO table1 (名称) SELECT t.名称 FROM table1, table1 AS t");
             longResult.sql = {"select 名称, 小计 * 2 as 双倍 from table1"};
             longResult.open();
             longResult.last();
         }},
    };
    long long expected = 30;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_TRUE(holdsLock(getpid(), kDefaultLedgerFile)) << "the process lost its lock on the ledger";
        outsideRead();
        appendEntry(table, rice(), '.');
        expected = rowsIn(kDefaultLedgerFile);
        EXPECT_TRUE(holdsLock(getpid(), kDefaultLedgerFile));
    }
    EXPECT_GT(expected, 30);
}

// The fault as a user met it: the program's first change of the day makes the day's copy, then
// another program reads the file, then the program confirms three more entries and is killed.
// Every confirmed entry is in the file.
TEST(SharedFile, EntriesConfirmedAfterAnOutsideReadSurviveAKill)
{
    LedgerFolder folder(true);
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        char go = 0;
        try {
            Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
            ledger.ledgerTable().open();
            appendEntry(ledger.ledgerTable(), rice(), '.');  // makes the day's copy
            (void)!write(toParent[1], "1", 1);
            (void)!read(toChild[0], &go, 1);
            for (int i = 0; i < 3; ++i)
                appendEntry(ledger.ledgerTable(), rice(), '.');
            (void)!write(toParent[1], "2", 1);
            pause();
        } catch (...) {
            (void)!write(toParent[1], "x", 1);
        }
        _exit(1);
    }
    char said = 0;
    ASSERT_EQ(read(toParent[0], &said, 1), 1);
    ASSERT_EQ(said, '1');
    EXPECT_TRUE(std::filesystem::exists("backups")) << "the day's copy was made by this run";
    EXPECT_TRUE(holdsLock(program, kDefaultLedgerFile)) << "the day's copy cost the program its lock";
    outsideRead();
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    ASSERT_EQ(read(toParent[0], &said, 1), 1);
    ASSERT_EQ(said, '2');
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    EXPECT_EQ(rowsIn(kDefaultLedgerFile), 34) << "every confirmed entry is in the file";
}
