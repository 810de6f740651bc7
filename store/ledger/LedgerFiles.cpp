/*
 * Helpers for working files kept beside a ledger: removing a file with its companions, finding its
 * folder, flushing it to disk, copying permissions, and opening it with the cipher key.
 * workingName and removeLeftovers share one naming pattern, path.pid.kind. This lets a leftover be
 * removed only when the process that made it is gone.
 */
#include "store/ledger/LedgerFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/values/Errors.h"

namespace store {
namespace fs = std::filesystem;
namespace {

// Only a text of digits is accepted, at most 9 of them, so stol and pid_t cannot overflow; "12a"
// or "" is false. Signal 0 only tests that the process exists, and EPERM means it exists but
// belongs to someone else.
bool processRuns(const std::string& pid)
{
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return ::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno == EPERM;
}

// The name without a companion suffix, and whether it had one.
std::string withoutCompanion(const std::string& name)
{
    // The first suffix that matches is stripped. A name that is nothing but a suffix is returned
    // whole.
    for (const char* suffix : kCompanionSuffixes) {
        std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            return name.substr(0, name.size() - s.size());
    }
    return name;
}

}  // namespace

void removeWithCompanions(const std::string& path)
{
    std::error_code ignored;
    // Errors are ignored, so missing files, or companions that were never made, are not failures.
    fs::remove(path, ignored);
    for (const char* suffix : kCompanionSuffixes)
        fs::remove(path + suffix, ignored);
}

std::string folderOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    // "db1.mdb" gives ".", and "/data/db1.mdb" gives "/data".
    return parent.empty() ? "." : parent.string();
}

bool syncPath(const std::string& path)
{
    // The file is opened read-only only to flush it. The path can also be a folder, so a rename
    // inside it can be made durable.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void copyPermissions(const std::string& model, const std::string& path)
{
    struct stat st {};
    // Only the permission bits (07777) are copied. A failing stat or chmod leaves the file as it
    // was.
    if (::stat(model.c_str(), &st) == 0)
        (void)::chmod(path.c_str(), st.st_mode & 07777);
}

sqlite3* openKeyed(const std::string& file, const std::string& password, int flags, const std::string& what)
{
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the catch closes it before
    // rethrowing. On success the caller owns the handle and must close it.
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw StoreError(what + ": " + engineMessage(db));
        applyCipherSettings(db, password);
    } catch (const StoreError& e) {
        sqlite3_close(db);
        throw StoreError(e.what());
    }
    return db;
}

std::string workingName(const std::string& path, const std::string& kind)
{
    // For "/x/db1.mdb", process 4321 and kind "tmp", the name is "/x/db1.mdb.4321.tmp".
    return path + "." + std::to_string(::getpid()) + "." + kind;
}

int removeLeftovers(const std::string& folder, const std::string& kind, const std::string& prefix)
{
    const std::string tail = "." + kind;
    int removed = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Companion suffixes are stripped first, so a leftover's companion files are judged by the
        // name of their main file and removed one by one.
        std::string name = withoutCompanion(entry.path().filename().string());
        if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0 ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // From "db1.mdb.4321.tmp" the head is "db1.mdb.4321" and the pid "4321". A name with no
        // numeric part is removed without any process check.
        std::string head = name.substr(0, name.size() - tail.size());
        std::string::size_type dot = head.rfind('.');
        std::string pid = dot == std::string::npos ? "" : head.substr(dot + 1);
        bool numbered = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
        if (numbered && processRuns(pid))
            continue;
        std::error_code ignored;
        if (fs::remove(entry.path(), ignored))
            ++removed;
    }
    return removed;
}

}  // namespace store
