/*
 * Tests Connection: opening and closing the ledger file in the current folder, one message per way
 * an open can fail, and which failures count as a wrong password. It also covers an open that
 * switches a file back to its write-ahead log, trimming of engine messages, and createLedgerFile
 * refusing a file that exists. Failures are gathered through openError, which turns a StoreError
 * into its text and a wrong-password flag. Other programs are imitated with raw sqlite3 handles
 * given the same cipher settings, so that one can hold locks while Connection tries to open the
 * file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/Ledger.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;
using testutil::TempFolder;

namespace {

// Returns an empty string when the open succeeds. On a StoreError it checks that the connection
// was left closed and, when asked, records through dynamic_cast whether the error is a
// WrongPasswordError, the one kind worth asking the user again about.
std::string openError(const std::string& name, const std::string& password = "pakvun", bool* wrongPassword = nullptr)
{
    Connection db{name, password};
    try {
        db.open();
    } catch (const StoreError& e) {
        EXPECT_FALSE(db.isOpen());
        if (wrongPassword)
            *wrongPassword = dynamic_cast<const WrongPasswordError*>(&e) != nullptr;
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Connection, OpensTheFileInTheCurrentFolderWithTheStoredSettings)
{
    LedgerFolder folder;
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    EXPECT_EQ(db.file(), "db1.mdb");
    db.open();
    EXPECT_TRUE(db.isOpen());
    db.open();  // a second open does nothing
    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST(Connection, EachFailureHasItsOwnClearMessageAndLeavesTheFileAlone)
{
    LedgerFolder folder;
    // One file is built for each failure kind: a folder, text of several lengths, a plain
    // unencrypted database, a real ledger cut short at two lengths, and an empty file.
    mkdir("folder.mdb", 0755);
    {
        std::ofstream("garbage.mdb") << std::string(5000, 'x');
    }
    {
        std::ofstream("truncated.mdb") << testutil::readBytes("db1.mdb").substr(0, 2000);
    }
    {
        std::ofstream("pages.mdb") << std::string(8192, 'x');
    }
    {
        sqlite3* plain = nullptr;
        sqlite3_open("plain.mdb", &plain);
        sqlite3_exec(plain, "CREATE TABLE table1 (a)", nullptr, nullptr, nullptr);
        sqlite3_close(plain);
    }
    {
        std::ofstream("damaged.mdb") << testutil::readBytes("db1.mdb").substr(0, 10000);
    }
    {
        std::ofstream("empty.mdb");
    }
    // db1.mdb's bytes are taken here and compared at the end, so none of the failed opens below,
    // the wrong-password one on this same file included, may change it.
    testutil::rawExec("db1.mdb", "SELECT 1");
    std::string before = testutil::readBytes("db1.mdb");

    // Only a wrong password is worth asking for another; the engine cannot tell it from whole
    // pages of anything else, but a plain database and a file cut mid-page it can.
    struct Case {
        const char* name;
        std::string file, password, expected;
        bool wrongPassword;
    };
    // Each expected text is compared as a prefix of the message, which must also not end in a full
    // stop. Only the wrong password and whole pages of garbage give the wrong-password flag.
    const Case cases[] = {
        {"missing", "nothere.mdb", "pakvun", "Could not find the ledger file 'nothere.mdb'", false},
        {"wrong password", "db1.mdb", "wrong", "Not a valid password, or 'db1.mdb' is not a ledger file", true},
        {"not a database", "garbage.mdb", "pakvun", "Not a valid password, or 'garbage.mdb' is not a ledger file",
         false},
        {"whole pages of garbage", "pages.mdb", "pakvun", "Not a valid password, or 'pages.mdb' is not a ledger file",
         true},
        {"not encrypted", "plain.mdb", "pakvun", "Not a valid password, or 'plain.mdb' is not a ledger file", false},
        {"a folder", "folder.mdb", "pakvun", "'folder.mdb' is a folder, not a ledger file", false},
        {"shorter than a page", "truncated.mdb", "pakvun", "'truncated.mdb' is not a ledger file", false},
        {"empty", "empty.mdb", "pakvun", "'empty.mdb' is not a ledger file", false},
        {"cut in its third page", "damaged.mdb", "pakvun", "The ledger file is damaged", false},
        {"empty password", "db1.mdb", "", "The password is empty", false},
    };
    for (const auto& c : cases) {
        bool wrongPassword = false;
        std::string msg = openError(c.file, c.password, &wrongPassword);
        EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << c.name << ": " << msg;
        EXPECT_NE(msg.back(), '.') << c.name;
        EXPECT_EQ(wrongPassword, c.wrongPassword) << c.name;
    }
    EXPECT_EQ(testutil::readBytes("db1.mdb"), before);
    // Opening a name that does not exist must fail without leaving an empty file behind under that
    // name.
    EXPECT_FALSE(std::filesystem::exists("nothere.mdb")) << "a missing file must never be created";
}

TEST(Connection, FileBesideTheProgramButNotInTheCurrentFolderIsNotFound)
{
    LedgerFolder folder;
    // db1.mdb stays in the parent folder, so from "elsewhere" the name is looked up only in the
    // current folder and is not found; the folder is changed back afterwards.
    mkdir("elsewhere", 0755);
    ASSERT_EQ(chdir("elsewhere"), 0);
    EXPECT_NE(openError("db1.mdb").find("Could not find"), std::string::npos);
    ASSERT_EQ(chdir(".."), 0);
}

TEST(Connection, FileLockedByAnotherProgramIsReportedAsLocked)
{
    LedgerFolder folder;
    sqlite3* other = nullptr;
    sqlite3_open_v2("db1.mdb", &other, SQLITE_OPEN_READWRITE, nullptr);
    applyCipherSettings(other, "pakvun");
    // Exclusive locking mode and an exclusive transaction keep the other handle's lock held, so
    // the open must fail with exactly kLockedMessage rather than any other error.
    execSql(other, "PRAGMA locking_mode = EXCLUSIVE");
    execSql(other, "BEGIN EXCLUSIVE");
    EXPECT_EQ(openError("db1.mdb"), kLockedMessage);
    execSql(other, "COMMIT");
    sqlite3_close(other);
}

// A program stopped half-way through a change of its journal leaves the file under a rollback
// journal, with a zeroed journal beside it; the next open gives it its log back and removes the
// journal. A file that another program has open keeps its mode until it is alone.
TEST(Connection, TheWriteAheadLogComesBackOnOpen)
{
    LedgerFolder folder;
    // The file is set to the rollback journal and given a zero-filled journal beside it; after
    // open the mode must be wal again and the journal gone.
    testutil::rawExec(kDefaultLedgerFile, "PRAGMA journal_mode = DELETE");
    std::ofstream(std::string(kDefaultLedgerFile) + "-journal", std::ios::binary) << std::string(8192, '\0');
    {
        Connection db(kDefaultLedgerFile, kDefaultPassword);
        db.open();
        EXPECT_EQ(firstText(db.handle(), "PRAGMA journal_mode"), "wal");
        EXPECT_FALSE(std::filesystem::exists(std::string(kDefaultLedgerFile) + "-journal"));
    }
    // When the connection is destroyed at the end of the block it closes, and the -wal file must
    // go with it.
    EXPECT_FALSE(std::filesystem::exists(std::string(kDefaultLedgerFile) + "-wal")) << "the log goes when it closes";
}

TEST(Connection, EngineMessagesLoseTrailingBlanksBreaksAndFullStops)
{
    // Blanks, line breaks and full stops are stripped from the end repeatedly, so "x. \r\n.." ends
    // at "x", a message of dots alone becomes empty, and a dot inside the text is kept.
    EXPECT_EQ(trimEngineMessage("no such table: x. \r\n.."), "no such table: x");
    EXPECT_EQ(trimEngineMessage("..."), "");
    EXPECT_EQ(trimEngineMessage("a.b"), "a.b");
}

TEST(LedgerFile, RefusesToTouchAnExistingFile)
{
    LedgerFolder folder;
    std::string before = testutil::readBytes("db1.mdb");
    // createLedgerFile with its flag set to true must throw on a file that already exists and
    // leave its bytes exactly as they were.
    EXPECT_THROW(createLedgerFile("db1.mdb", "pakvun", true), StoreError);
    EXPECT_EQ(testutil::readBytes("db1.mdb"), before);
}
