#include "store/engine/Connection.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>

#include "store/engine/ConnectionUser.h"
#include "store/engine/EngineFiles.h"
#include "store/engine/Sqlite.h"
#include "store/engine/functions/DialectFunctions.h"
#include "store/values/Errors.h"

namespace store {
namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr int kCachePages = 4000;  // 16 MB at 4 KB pages: room for long scans
constexpr off_t kPageSize = 4096;
constexpr int kMovedRetries = 3;

std::string currentFolder()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// A clear message in our own words for a file the engine could not open.
std::string openFailure(const std::string& file, int code)
{
    struct stat st {};
    if (stat(file.c_str(), &st) != 0)
        return "Could not find the ledger file '" + file + "' in the folder '" + currentFolder() + "'";
    if (S_ISDIR(st.st_mode))
        return "'" + file + "' is a folder, not a ledger file";
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return kLockedMessage;
    if (code == SQLITE_NOTADB)
        return "Not a valid password, or '" + file + "' is not a ledger file";
    if (code == SQLITE_CORRUPT)
        return kDamagedMessage;
    if (access(file.c_str(), R_OK | W_OK) != 0)
        return "The ledger file '" + file + "' cannot be opened for reading and writing";
    return "";
}

// A file shorter than one page cannot be a ledger, whatever the password; the engine
// would take an empty file for an empty database.
bool tooShortForALedger(const std::string& file)
{
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size < kPageSize;
}

// A ledger file that this process may not write, with no write-ahead log waiting in it, is
// read as it stands: the engine then makes no -wal and -shm files beside it, which it could
// neither use nor remove, and which would stop every later open of the file.
bool readAsItStands(const std::string& file)
{
    struct stat st {};
    struct stat wal {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(file.c_str(), W_OK) == 0)
        return false;
    return stat((file + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
}

// The engine's URI for a file name that opens it read-only, as it stands.
std::string readAsItStandsUri(const std::string& file)
{
    std::string uri = "file:";
    if (file.rfind("//", 0) == 0)
        uri += "/.";  // not an authority
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            const char* hex = "0123456789ABCDEF";
            uri += {'%', hex[(c >> 4) & 0xF], hex[c & 0xF]};
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool hasEncryption(sqlite3* db)
{
    int rc = SQLITE_OK;
    firstText(db, "PRAGMA cipher_version", &rc);
    return rc == SQLITE_OK;
}

bool inWalMode(sqlite3* db) { return firstText(db, "PRAGMA journal_mode") == "wal"; }

// Reading the schema is the first moment the key is checked and locks are met.
int verifyReadable(sqlite3* db)
{
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// Every ledger keeps a write-ahead log, so that readers and one writer share the file. A file
// that a program stopped half-way through a change of its journal left without one gets it back
// when it can (that needs the only handle on the file), and the rollback journal left beside it
// goes. A file that can only be read is left as it is.
void keepWriteAheadLog(sqlite3* db, const std::string& file)
{
    if (sqlite3_db_readonly(db, "main") == 1 || inWalMode(db))
        return;
    if (firstText(db, "PRAGMA journal_mode = WAL") == "wal") {
        verifyReadable(db);  // opens the log on this handle, which then removes it when it closes last
        std::error_code ignored;
        std::filesystem::remove(file + "-journal", ignored);
    }
}

// The engine keeps no count of the memory it uses, as nothing here asks for it: keeping it
// takes one lock for every allocation, which a reader on another thread then contends for. It
// can be set only before the engine's first use in the process.
void keepNoMemoryCount()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

Connection::Connection(std::string file, std::string password, std::string componentName)
    : file_(std::move(file)), password_(std::move(password)), name_(std::move(componentName))
{
}

Connection::~Connection() { close(); }

sqlite3* Connection::openHandle(int flags) const
{
    keepNoMemoryCount();
    if (tooShortForALedger(file_))
        throw EngineError("'" + file_ + "' is not a ledger file");
    std::string name = file_;
    if (readAsItStands(file_)) {
        name = readAsItStandsUri(file_);
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    auto fail = [&](int code) {
        std::string ours = openFailure(file_, code);
        std::string msg = ours.empty() ? engineMessage(db) : ours;
        bool encrypted = code == SQLITE_NOTADB && looksEncrypted(db);
        sqlite3_close(db);
        if (encrypted)
            throw WrongPasswordError(msg);
        throw EngineError(msg);
    };
    if (rc != SQLITE_OK)
        fail(rc);
    if (!hasEncryption(db)) {
        sqlite3_close(db);
        throw ConfigurationError("Jet Engine v.3.6 not found.");
    }
    try {
        applyCipherSettings(db, password_);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    rc = verifyReadable(db);
    if (rc != SQLITE_OK)
        fail(rc);
    try {
        registerDialectFunctions(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void Connection::open()
{
    if (db_)
        return;
    sqlite3* db = openHandle(SQLITE_OPEN_READWRITE);
    // A file that another program put in this name's place between our opening it and our
    // first read is the wrong file: open the one that has the name now.
    for (int tries = 0; fileHasMoved(db) && tries < kMovedRetries; ++tries) {
        sqlite3_close(db);
        db = openHandle(SQLITE_OPEN_READWRITE);
    }
    sqlite3_exec(db, ("PRAGMA cache_size = " + std::to_string(kCachePages)).c_str(), nullptr, nullptr, nullptr);
    keepWriteAheadLog(db, file_);
    db_ = db;
    std::error_code ignored;
    openedAs_ = std::filesystem::absolute(file_, ignored).string();
    noteOpenLedger(openedAs_);
}

sqlite3* Connection::cursorHandle()
{
    open();
    if (cursors_)
        return cursors_;
    if (!inWalMode(db_))
        return db_;
    cursors_ = openHandle(SQLITE_OPEN_READONLY);
    return cursors_;
}

std::unique_ptr<Connection> Connection::twin() const { return std::make_unique<Connection>(file_, password_, name_); }

sqlite3* Connection::openReader() const { return openHandle(SQLITE_OPEN_READONLY); }

void Connection::close()
{
    while (!users_.empty())
        users_.back()->connectionClosing();  // detaches itself
    for (sqlite3** h : {&cursors_, &db_}) {
        if (*h)
            sqlite3_close_v2(*h);
        *h = nullptr;
    }
    if (!openedAs_.empty())
        forgetOpenLedger(openedAs_);
    openedAs_.clear();
}

void Connection::attach(ConnectionUser* user)
{
    if (std::find(users_.begin(), users_.end(), user) == users_.end())
        users_.push_back(user);
}

void Connection::detach(ConnectionUser* user)
{
    users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
}

}  // namespace store
