/*
 * Copies and inspects a ledger's files through the engine's own sqlite3_file objects, and keeps a
 * process-wide list of the ledger files that Connections have open. copyEngineFile and
 * looksEncrypted read through the file object's pMethods, and fileHasMoved asks that same object
 * whether its name still leads to it. The open-ledger list is guarded by one mutex and is a
 * multiset, so a file open on two Connections stays listed until both forget it. isOpenLedgerFile
 * matches by device and inode, so any name for the same file counts.
 */
#include "store/engine/EngineFiles.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "store/values/Errors.h"

namespace store {
namespace {

constexpr int kChunk = 1 << 20;
constexpr std::int64_t kPageSize = 4096;  // the pinned page size

// Returns nullptr when the engine has no such file open, such as a log not yet opened; callers
// take that as nothing to read.
sqlite3_file* engineFile(sqlite3* db, EngineFile which)
{
    sqlite3_file* file = nullptr;
    int op = which == EngineFile::Main ? SQLITE_FCNTL_FILE_POINTER : SQLITE_FCNTL_JOURNAL_POINTER;
    if (sqlite3_file_control(db, "main", op, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

void writeAll(int out, const char* data, std::size_t size, const std::string& what)
{
    while (size > 0) {
        // write may take fewer bytes than asked; the loop carries on from where it stopped and
        // retries a call interrupted by a signal.
        ssize_t n = ::write(out, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StoreError(what + ": " + (errno == ENOSPC ? "database or disk is full" : std::strerror(errno)));
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::int64_t copyEngineFile(sqlite3* db, EngineFile which, int out, const std::string& what)
{
    sqlite3_file* file = engineFile(db, which);
    if (!file)
        return 0;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw StoreError(what + ": the ledger file could not be read");
    std::vector<char> buffer(kChunk);
    // Chunks of 1 MiB bound the buffer whatever the file's size; the last chunk is the remainder,
    // so a 2.5 MiB file is read as 1, 1 and 0.5 MiB.
    for (sqlite3_int64 at = 0; at < size;) {
        int n = static_cast<int>(std::min<sqlite3_int64>(kChunk, size - at));
        if (file->pMethods->xRead(file, buffer.data(), n, at) != SQLITE_OK)
            throw StoreError(what + ": the ledger file could not be read");
        writeAll(out, buffer.data(), static_cast<std::size_t>(n), what);
        at += n;
    }
    return size;
}

bool looksEncrypted(sqlite3* db)
{
    sqlite3_file* file = db ? engineFile(db, EngineFile::Main) : nullptr;
    sqlite3_int64 size = 0;
    // An empty file, or one not made of whole 4096-byte pages, is never taken for an encrypted
    // ledger.
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size == 0 || size % kPageSize != 0)
        return false;
    char head[16] = {};
    if (file->pMethods->xRead(file, head, sizeof head, 0) != SQLITE_OK)
        return false;
    return std::memcmp(head, "SQLite format 3", sizeof head) != 0;  // the plain header ends in a zero byte
}

bool fileHasMoved(sqlite3* db)
{
    sqlite3_file* file = engineFile(db, EngineFile::Main);
    int moved = 0;
    return file && file->pMethods->xFileControl(file, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

namespace {

std::mutex openLedgersMutex;
std::multiset<std::string> openLedgers;

bool sameInode(const struct stat& a, const std::string& path)
{
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void noteOpenLedger(const std::string& file)
{
    std::lock_guard lock(openLedgersMutex);
    openLedgers.insert(file);
}

void forgetOpenLedger(const std::string& file)
{
    std::lock_guard lock(openLedgersMutex);
    if (auto it = openLedgers.find(file); it != openLedgers.end())
        openLedgers.erase(it);
}

bool isOpenLedgerFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    std::lock_guard lock(openLedgersMutex);
    for (const std::string& file : openLedgers)
        for (const char* suffix : {"", "-wal", "-shm"})
            if (sameInode(st, file + suffix))
                return true;
    return false;
}

}  // namespace store
