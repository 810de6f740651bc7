#include "store/ledger/HeldLedger.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "store/engine/Connection.h"
#include "store/engine/EngineFiles.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/LedgerFiles.h"
#include "store/values/Errors.h"

namespace store {
namespace fs = std::filesystem;
namespace {

// The bytes the engine locks on every database file (far beyond its data): one that every
// writer takes first, one for the writer that reserved the file, and a range of which every
// reader locks one byte.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kLockedBytes = 2 + 510;

[[noreturn]] void refuse(sqlite3* db, int code, const std::string& file)
{
    std::string message;
    bool wrongPassword = false;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: message = kOpenElsewhereMessage; break;
    case SQLITE_NOTADB:
        wrongPassword = looksEncrypted(db);
        message = "Not a valid password, or '" + file + "' is not a ledger file";
        break;
    default: message = failureMessage(db, code);
    }
    sqlite3_close(db);
    if (wrongPassword)
        throw WrongPasswordError(message);
    if (message == kOpenElsewhereMessage)
        throw StoreError(message);
    throw EngineError(message);
}

}  // namespace

HeldLedger::HeldLedger(std::string file, const std::string& password) : file_(std::move(file))
{
    if (!fs::is_regular_file(file_))
        throw EngineError("Could not find the ledger file '" + file_ + "'");
    sqlite3* db = openKeyed(file_, password, SQLITE_OPEN_READWRITE, "Could not open '" + file_ + "'");
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        throw StoreError(kReadOnlyMessage);
    }
    // In exclusive locking mode the first transaction takes the file's exclusive lock and
    // keeps it until the handle closes; with a write-ahead log, no shared memory is used, so
    // nobody else can even read. Any other handle on the file makes it fail at once.
    sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        refuse(db, rc, file_);
    logged_ = firstText(db, "PRAGMA journal_mode") == "wal";
    rc = logged_ ? sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc != SQLITE_OK)
        refuse(db, rc, file_);
    db_ = db;
}

HeldLedger::~HeldLedger() { release(); }

void HeldLedger::release()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void HeldLedger::replaceWith(const std::string& replacement, const std::string& password, const std::string& keepAs)
{
    HeldLedger next(replacement, password);
    const std::string what = "Could not put '" + replacement + "' in the place of '" + file_ + "': ";
    if (!keepAs.empty() && ::link(file_.c_str(), keepAs.c_str()) != 0)
        throw StoreError(what + std::error_code(errno, std::generic_category()).message());
    std::error_code error;
    // The old file's shared memory is unused while it is held (see the constructor): it
    // would only puzzle whoever looks at the folder.
    fs::remove(file_ + "-shm", error);
    fs::rename(replacement, file_, error);
    if (error) {
        if (!keepAs.empty())
            fs::remove(keepAs);
        throw StoreError(what + error.message());
    }
    syncPath(folderOf(file_));
    // The old file's empty log goes with its handle. Nobody can have opened a log of that name
    // for the new file: it is held until `next` lets it go.
    release();
    next.release();
}

LockedFile::LockedFile(const std::string& file)
{
    fd_ = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        throw StoreError(errno == EACCES || errno == EROFS ? std::string(kReadOnlyMessage)
                                                           : "Could not open '" + file + "'");
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = kLockedBytes;
    if (::fcntl(fd_, F_SETLK, &lock) != 0) {
        ::close(fd_);
        throw StoreError(kOpenElsewhereMessage);
    }
}

LockedFile::~LockedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace store
