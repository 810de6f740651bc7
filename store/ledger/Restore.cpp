#include "store/ledger/Restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "store/ledger/Backup.h"
#include "store/ledger/HeldLedger.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerFiles.h"
#include "store/values/Errors.h"

namespace store {
namespace fs = std::filesystem;
namespace {

constexpr const char* kNothingRestored = ". Nothing was restored";

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A restore stopped half-way leaves its working copy, and perhaps the second name of the
// current file made just before the rename: both go.
void removeInterruptedRestore(const std::string& file, const std::string& kept)
{
    removeLeftovers(folderOf(file), "restore", fs::path(file).filename().string() + ".");
    removeWithCompanions(file + ".restore-part");  // the working name of earlier versions
    if (sameFile(file, kept)) {
        std::error_code ignored;
        fs::remove(kept, ignored);
        for (const char* suffix : kCompanionSuffixes) {
            if (sameFile(file + suffix, kept + suffix))
                fs::remove(kept + suffix, ignored);
        }
    }
}

// The current file, held with the first password that opens it, or only locked when none does.
struct CurrentFile {
    std::optional<HeldLedger> held;
    std::optional<LockedFile> locked;
    std::string password;
};

void take(CurrentFile& current, const std::string& file, const std::string& password)
{
    for (const std::string& candidate : {password, std::string(kDefaultPassword)}) {
        try {
            current.held.emplace(file, candidate);
            current.password = candidate;
            return;
        } catch (const StoreError& e) {
            if (std::string(e.what()) == kOpenElsewhereMessage || std::string(e.what()) == kReadOnlyMessage)
                throw StoreError(e.what() + std::string(kNothingRestored));
        }
    }
    try {
        current.locked.emplace(file);
    } catch (const StoreError& e) {
        throw StoreError(e.what() + std::string(kNothingRestored));
    }
}

// Makes the checked copy of `backup` at `part`; the messages name the backup, not the copy.
void prepareCopy(const std::string& backup, const std::string& part, const std::string& password)
{
    std::error_code error;
    if (!fs::copy_file(backup, part, fs::copy_options::overwrite_existing, error)) {
        removeWithCompanions(part);
        throw StoreError("Could not copy the backup '" + backup + "': " + error.message() + kNothingRestored);
    }
    try {
        checkLedgerCopy(part, password);
    } catch (const StoreError& e) {
        removeWithCompanions(part);
        std::string message = e.what();
        std::string::size_type at = message.find(part);
        if (at != std::string::npos)
            message.replace(at, part.size(), backup);
        message += kNothingRestored;
        if (dynamic_cast<const WrongPasswordError*>(&e))
            throw WrongPasswordError(message);
        throw StoreError(message);
    }
}

// For a file that only could be locked: the file and whatever the engine keeps beside it take
// the kept names together, then the copy takes the file's name.
void moveAsideAndReplace(const std::string& file, const std::string& kept, const std::string& part)
{
    const std::string what = "Could not put the backup in the place of '" + file + "': ";
    if (::link(file.c_str(), kept.c_str()) != 0)
        throw StoreError(what + std::error_code(errno, std::generic_category()).message() + kNothingRestored);
    std::error_code error;
    for (const char* suffix : kCompanionSuffixes) {
        if (fs::exists(file + suffix) && std::string(suffix) != "-shm")
            fs::create_hard_link(file + suffix, kept + suffix, error);
    }
    for (const char* suffix : kCompanionSuffixes)
        fs::remove(file + suffix, error);
    fs::rename(part, file, error);
    if (error)
        throw StoreError(what + error.message());
}

}  // namespace

std::string restoreLedger(const std::string& backup, const std::string& file, const std::string& password)
{
    const std::string kept = file + ".before-restore";
    removeInterruptedRestore(file, kept);
    if (fs::exists(fs::symlink_status(kept)))
        throw StoreError("'" + kept + "' already exists: move it away first" + kNothingRestored);
    if (!fs::is_regular_file(backup))
        throw StoreError("Could not find the backup '" + backup + "'");
    for (const char* suffix : {"", "-wal"})  // copied by hand below, while the ledger is held
        if (sameFile(backup, file + suffix))
            throw StoreError("The backup '" + backup + "' is the ledger file itself" + kNothingRestored);
    const bool hadFile = fs::exists(fs::symlink_status(file));
    CurrentFile current;
    if (hadFile)
        take(current, file, password);
    const std::string part = workingName(file, "restore");
    prepareCopy(backup, part, password);
    copyPermissions(hadFile ? file : backup, part);
    syncPath(part);
    try {
        if (current.held) {
            current.held->replaceWith(part, password, kept);
        } else if (current.locked) {
            moveAsideAndReplace(file, kept, part);
        } else {
            std::error_code error;
            fs::rename(part, file, error);
            if (error)
                throw StoreError("Could not put the backup in the place of '" + file + "': " + error.message());
        }
    } catch (...) {
        removeWithCompanions(part);
        throw;
    }
    syncPath(folderOf(file));
    return hadFile ? kept : std::string();
}

}  // namespace store
