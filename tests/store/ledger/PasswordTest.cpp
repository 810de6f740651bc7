// Changing a ledger's password: the new one opens the file, the old one no longer does, and a
// refused change leaves every byte of the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "store/data/QueryDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/Backup.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerPassword.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::errorOf;
using testutil::LedgerFolder;
using testutil::readBytes;

namespace {

// Mixes non-ASCII characters, a space, a digit and punctuation, so the change must carry more than
// plain ASCII text; the refused-change test also searches every error message for this text.
constexpr const char* kNewPassword = "晴天 7 rain!";

// Counts table1 through a full Ledger session opened with `password`. The seeded folder holds 30
// rows, so getting 30 back shows both that the password opens the file and that every row came
// through.
long long rowsWith(const std::string& password)
{
    Ledger ledger(kDefaultLedgerFile, password);
    QueryDataset count("count", &ledger.connection());
    count.sql = {"select count(*) as n from table1"};
    count.open();
    return std::get<std::int64_t>(count.fieldByName("n"));
}

// Reads the journal mode through a bare Connection, always under kNewPassword, so it only gives an
// answer once the change has succeeded.
std::string journalMode()
{
    Connection db(kDefaultLedgerFile, kNewPassword);
    db.open();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "PRAGMA journal_mode", -1, &st, nullptr);
    sqlite3_step(st);
    std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return mode;
}

}  // namespace

TEST(Password, TheNewPasswordOpensTheFileAndTheOldOneIsRefusedWithoutATouch)
{
    LedgerFolder folder(true);
    changePassword(kDefaultLedgerFile, kDefaultPassword, kNewPassword);
    // Taken after the change, so the next comparison looks only at what the refused open might
    // write.
    std::string changed = readBytes(kDefaultLedgerFile);

    Connection old(kDefaultLedgerFile, kDefaultPassword);
    // The wrong password must be refused by open itself, as a WrongPasswordError. The byte
    // comparison below then holds that refusal to writing nothing.
    EXPECT_THROW(old.open(), WrongPasswordError);
    EXPECT_EQ(readBytes(kDefaultLedgerFile), changed) << "a refused open writes nothing";

    EXPECT_EQ(rowsWith(kNewPassword), 30);
    // The change rewrites the file, yet the file must come out in WAL mode as it went in, with no
    // rollback journal left beside it.
    EXPECT_EQ(journalMode(), "wal") << "the file keeps its journal mode";
    EXPECT_FALSE(std::filesystem::exists("db1.mdb-journal"));
}

TEST(Password, ARefusedChangeLeavesTheFileAsItWas)
{
    struct Case {
        const char* name;
        std::string oldPassword, newPassword, message;
        bool holdOpen;  // another program has the file open
    };
    // Each case reaches a different refusal, and each message is compared word for word. Only the
    // last case opens a table in the other session.
    const Case cases[] = {
        {"wrong old password", "not it", kNewPassword, "Not a valid password, or 'db1.mdb' is not a ledger file",
         false},
        {"empty new password", kDefaultPassword, "", "The new password is empty; the password was left as it was",
         false},
        {"open in another program", kDefaultPassword, kNewPassword,
         "The ledger file is open in another program: close it first; the password was left as it was", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder(true);
        testutil::rawExec(kDefaultLedgerFile, "SELECT 1");  // the log checkpointed into the file
        // Taken after the checkpoint, so a log folded into the file later cannot pass for a write
        // by the refused change.
        std::string before = readBytes(kDefaultLedgerFile);
        std::string message;
        {
            // The other session exists in every case. In the first two cases it has nothing open,
            // and those refusals must still come with their own messages, not the one about
            // another program.
            Ledger other(kDefaultLedgerFile, kDefaultPassword);
            if (c.holdOpen)
                other.ledgerTable().open();
            // The change is attempted while `other` is still in scope. The message is collected
            // before the session ends.
            message = errorOf([&] { changePassword(kDefaultLedgerFile, c.oldPassword, c.newPassword); });
        }
        EXPECT_EQ(message, c.message);
        // Only the new password is searched for, since it is the one a refused change must not
        // echo back.
        EXPECT_EQ(message.find(kNewPassword), std::string::npos) << "no password in a message";
        EXPECT_EQ(rowsWith(kDefaultPassword), 30);
        // Checkpointed again after the rowsWith session, so only the file's own bytes are compared
        // with `before`.
        testutil::rawExec(kDefaultLedgerFile, "SELECT 1");
        EXPECT_EQ(readBytes(kDefaultLedgerFile), before);
    }
}

namespace {

// The copies in the backup folder: one made by the day's first change, one made by hand, and
// one under a password of its own.
void makeBackups()
{
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    ledger.ledgerTable().open();
    // The day's copy is named after today's date, as the test below rebuilds that name.
    ledger.dailyBackup().makeCopy(ledger.connection().handle());
    // A hand copy named from a fixed moment, which gives backups/db1-2030-01-02-093000.mdb.
    copyLedger(ledger.connection().handle(), ledger.dailyBackup().copyAt(DateTime{2030, 1, 2, 9, 30, 0}),
               kDefaultPassword);
    copyLedger(ledger.connection().handle(), "backups/db1-elsewhere.mdb", kDefaultPassword);
    // The copy is given its own password under another name, then put back under a backup's name.
    // The ledger's change then meets one copy that the old password does not open.
    std::filesystem::rename("backups/db1-elsewhere.mdb", "elsewhere.mdb");
    changePassword("elsewhere.mdb", kDefaultPassword, "its own");
    std::filesystem::rename("elsewhere.mdb", "backups/db1-elsewhere.mdb");
}

}  // namespace

// The backups change password with the ledger, each whole; a copy that does not open with the
// old password is named, not silently left. The re-encrypted file keeps every table, trigger
// and id counter: a delete is still kept, under the next id.
TEST(Password, TheBackupsChangeWithTheLedgerAndEverythingInTheFileStays)
{
    LedgerFolder folder(true);
    // Deleted before any backup is made, so ids 1 and 2 are already recorded in table1_deleted
    // when the file is re-encrypted.
    testutil::rawExec(kDefaultLedgerFile, "DELETE FROM table1 WHERE rowid IN (1, 2)");
    makeBackups();
    PasswordChange change = changePassword(kDefaultLedgerFile, kDefaultPassword, kNewPassword);
    // The two copies that open with the old password are the day's copy and the 2030 copy. The
    // third copy is reported in backupsLeft instead.
    EXPECT_EQ(change.backupsChanged, 2);
    ASSERT_EQ(change.backupsLeft.size(), 1u);
    EXPECT_EQ(change.backupsLeft[0], "backups/db1-elsewhere.mdb: it does not open with the old password");
    for (const char* copy : {"backups/db1-", "backups/db1-2030-01-02-093000.mdb"}) {
        std::string name = copy;
        // The day's copy carries the run's date, so its name is finished here rather than in the
        // list.
        if (name == "backups/db1-")
            name += formatDateTime(today(), "yyyy-MM-dd") + ".mdb";
        EXPECT_NO_THROW(checkLedgerCopy(name, kNewPassword)) << name;
        // Each copy must also refuse the old password, so it was re-encrypted in full and not left
        // beside a new copy.
        EXPECT_THROW(checkLedgerCopy(name, kDefaultPassword), WrongPasswordError) << name;
    }
    EXPECT_NO_THROW(checkLedgerCopy("backups/db1-elsewhere.mdb", "its own"));

    // The third delete runs against the rewritten file under the new password. Getting "1,2,3"
    // back shows the delete trigger and its earlier rows both survived.
    testutil::rawExec(kDefaultLedgerFile, "DELETE FROM table1 WHERE rowid = 3", kNewPassword);
    Connection db(kDefaultLedgerFile, kNewPassword);
    db.open();
    EXPECT_EQ(firstText(db.handle(), "SELECT group_concat(编号) FROM table1_deleted"), "1,2,3");
    EXPECT_EQ(firstText(db.handle(), "SELECT count(*) FROM table1_keyset"), "1");
}

TEST(Password, ARefusedChangeSaysSoTruthfully)
{
    LedgerFolder folder(true);
    std::filesystem::permissions(kDefaultLedgerFile, std::filesystem::perms::owner_read);
    std::string message = errorOf([] { changePassword(kDefaultLedgerFile, kDefaultPassword, kNewPassword); });
    // Write permission is given back before the skip and before any check, so every outcome leaves
    // the file writable.
    std::filesystem::permissions(kDefaultLedgerFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Running as root, the write can go through despite the read-only mode, so the read-only
    // message cannot be required.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    EXPECT_EQ(message, "The ledger file is read-only; the password was left as it was");
    EXPECT_EQ(rowsWith(kDefaultPassword), 30);
}
