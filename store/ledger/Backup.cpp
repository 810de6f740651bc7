#include "store/ledger/Backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "store/engine/Connection.h"
#include "store/engine/EngineFiles.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/LedgerFiles.h"
#include "store/values/Errors.h"

namespace store {
namespace fs = std::filesystem;
namespace {

std::string systemMessage(int code) { return code == ENOSPC ? "database or disk is full" : std::strerror(code); }

// A new file of our own, for writing; throws StoreError("<what>: <reason>").
int createFile(const std::string& path, const std::string& what)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StoreError(what + ": " + systemMessage(errno));
    return fd;
}

void closeFile(int fd, const std::string& what)
{
    if (::close(fd) != 0)
        throw StoreError(what + ": " + systemMessage(errno));
}

// Copies the main file (or the log) that `source` has open into the new file `path`; returns
// the bytes copied. An empty log makes no file.
std::int64_t copyInto(sqlite3* source, EngineFile which, const std::string& path, const std::string& what)
{
    int fd = createFile(path, what);
    std::int64_t copied = 0;
    try {
        copied = copyEngineFile(source, which, fd, what);
    } catch (...) {
        ::close(fd);
        throw;
    }
    closeFile(fd, what);
    if (copied == 0 && which == EngineFile::Log)
        fs::remove(path);
    return copied;
}

// Makes `part` through the engine's online backup: every page is read from `source` and written
// again, decrypted and encrypted once more on the way. Works on any source the engine can read.
void copyThroughEngine(sqlite3* source, const std::string& part, const std::string& password, const std::string& what)
{
    sqlite3* db = openKeyed(part, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, what);
    // A half-made copy is thrown away, never used: it needs no journal and no syncing until
    // it is whole.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
    std::string failure;
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
    if (!backup) {
        failure = engineMessage(db);
    } else {
        int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            failure = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? kLockedMessage : engineMessage(db);
    }
    if (failure.empty() && sqlite3_close(db) != SQLITE_OK)
        failure = engineMessage(db);
    if (!failure.empty()) {
        sqlite3_close(db);
        throw StoreError(what + ": " + failure);
    }
}

// Makes `part` (and "<part>-wal") from the bytes of the file open on `source` and of its
// write-ahead log: the pages stay encrypted as they are, so this costs a file copy, not a pass
// through the cipher. The handle holds the write lock meanwhile, so nobody changes what is
// copied. Returns false, having made nothing, when the write lock cannot be taken (a file open
// only for reading, or another program writing); whether a log was copied in `hasLog`.
bool copyFileBytes(sqlite3* source, const std::string& part, bool& hasLog, const std::string& what)
{
    if (sqlite3_exec(source, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    try {
        copyInto(source, EngineFile::Main, part, what);
        hasLog = firstText(source, "PRAGMA journal_mode") == "wal" &&
                 copyInto(source, EngineFile::Log, part + "-wal", what) > 0;
    } catch (...) {
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);  // nothing was written
        throw;
    }
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);  // nothing was written
    return true;
}

// Folds a copied write-ahead log into the copied file, so that the copy is one file. The
// engine replays the log when it first reads the copy and removes it when the last handle
// closes.
void foldLog(const std::string& part, const std::string& password, const std::string& what)
{
    sqlite3* db = openKeyed(part, password, SQLITE_OPEN_READWRITE, what);
    int rc = SQLITE_OK;
    firstText(db, "SELECT count(*) FROM sqlite_master", &rc);
    if (rc == SQLITE_OK)
        firstText(db, "PRAGMA wal_checkpoint(TRUNCATE)", &rc);
    std::string failure = rc == SQLITE_OK ? std::string() : engineMessage(db);
    if (sqlite3_close(db) != SQLITE_OK && failure.empty())
        failure = engineMessage(db);
    if (!failure.empty())
        throw StoreError(what + ": " + failure);
    if (fs::exists(part + "-wal"))
        throw StoreError(what + ": the copied log was not folded into the copy");
}

std::string whatFor(const std::string& dest) { return "Could not make the backup '" + dest + "'"; }

}  // namespace

LedgerCopy::LedgerCopy(sqlite3* source, std::string dest, std::string password)
    : dest_(std::move(dest)), part_(workingName(dest_, "part")), password_(std::move(password)),
      ledger_(sqlite3_db_filename(source, "main"))
{
    removeWithCompanions(part_);
    try {
        if (!copyFileBytes(source, part_, hasLog_, whatFor(dest_)))
            copyThroughEngine(source, part_, password_, whatFor(dest_));
    } catch (...) {
        removeWithCompanions(part_);
        throw;
    }
}

LedgerCopy::~LedgerCopy()
{
    if (!done_)
        removeWithCompanions(part_);
}

bool LedgerCopy::finish(bool replace)
{
    const std::string what = whatFor(dest_);
    try {
        if (hasLog_)
            foldLog(part_, password_, what);
        copyPermissions(ledger_, part_);
        if (!syncPath(part_))
            throw StoreError(what + ": " + systemMessage(errno));
    } catch (...) {
        removeWithCompanions(part_);
        done_ = true;
        throw;
    }
    std::error_code error;
    bool taken = true;
    if (replace) {
        fs::rename(part_, dest_, error);
    } else if (::link(part_.c_str(), dest_.c_str()) == 0) {
        fs::remove(part_, error);
    } else if (errno == EEXIST) {
        taken = false;  // another program's copy of the same moment stays
    } else if (!fs::exists(dest_)) {
        fs::rename(part_, dest_, error);  // a file system without hard links
    } else {
        taken = false;
    }
    removeWithCompanions(part_);
    done_ = true;
    if (error)
        throw StoreError(what + ": " + error.message());
    syncPath(folderOf(dest_));
    return taken;
}

void copyLedger(sqlite3* source, const std::string& dest, const std::string& password)
{
    LedgerCopy(source, dest, password).finish(true);
}

void checkLedgerCopy(const std::string& file, const std::string& password, bool quick)
{
    if (!fs::is_regular_file(file))
        throw StoreError("Could not find the backup '" + file + "'");
    sqlite3* db = openKeyed(file, password, SQLITE_OPEN_READWRITE, "Could not open the backup '" + file + "'");
    int rc = SQLITE_OK;
    firstText(db, "SELECT count(*) FROM sqlite_master", &rc);
    std::string problem;
    if (rc == SQLITE_NOTADB) {
        bool encrypted = looksEncrypted(db);
        sqlite3_close(db);
        std::string message = "'" + file + "' does not open with this password, or is not a ledger file";
        if (encrypted)
            throw WrongPasswordError(message);
        throw StoreError(message);
    } else if (rc != SQLITE_OK) {
        problem = "'" + file + "' cannot be read: " + engineMessage(db);
    } else if (firstText(
                   db,
                   (std::string("SELECT name FROM sqlite_master WHERE type='table' AND name='") + kLedgerTable + "'")
                       .c_str(),
                   &rc)
                   .empty()) {
        problem = "'" + file + "' is not a ledger file";
    } else {
        std::string verdict = firstText(db, quick ? "PRAGMA quick_check" : "PRAGMA integrity_check", &rc);
        if (rc != SQLITE_OK)
            problem = "'" + file + "' is damaged: " + engineMessage(db);
        else if (verdict != "ok")
            problem = "'" + file + "' is damaged: " + verdict;
    }
    sqlite3_close(db);
    if (!problem.empty())
        throw StoreError(problem);
}

}  // namespace store
