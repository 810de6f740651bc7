#include "store/ledger/LedgerPassword.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/ledger/Backup.h"
#include "store/ledger/DailyBackup.h"
#include "store/ledger/HeldLedger.h"
#include "store/ledger/LedgerFiles.h"
#include "store/values/Errors.h"

namespace store {
namespace fs = std::filesystem;
namespace {

constexpr const char* kUnchanged = "; the password was left as it was";

// The number of rows of every table of the database `schema` on `db`, in name order.
std::vector<std::pair<std::string, long long>> rowCounts(sqlite3* db, const std::string& schema)
{
    std::vector<std::string> tables;
    {
        Statement st(db, "SELECT name FROM " + schema + ".sqlite_master WHERE type='table' ORDER BY name");
        while (st.step())
            tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    }
    std::vector<std::pair<std::string, long long>> counts;
    for (const std::string& table : tables) {
        Statement st(db, "SELECT count(*) FROM " + schema + "." + quoteName(table));
        st.step();
        counts.emplace_back(table, sqlite3_column_int64(st.get(), 0));
    }
    return counts;
}

// Writes every table, index, trigger and row of the file open on `source` into the new file
// `part`, keyed with `password` and the pinned cipher settings, through the engine's export.
void exportInto(sqlite3* source, const std::string& part, const std::string& password)
{
    removeWithCompanions(part);
    // The held handle may not create files, nor may what it attaches: the new file is made
    // empty first (an empty file is an empty database to the engine).
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StoreError("Could not make '" + part + "': " + std::error_code(errno, std::generic_category()).message());
    ::close(fd);
    Statement attach(source, "ATTACH DATABASE ? AS rekeyed KEY ?");
    attach.bind(1, Value{part});
    attach.bind(2, Value{password});
    attach.step();
    int rc = sqlite3_exec(source,
                          "PRAGMA rekeyed.cipher_page_size = 4096; PRAGMA rekeyed.kdf_iter = 64000;"
                          // a half-made file is thrown away, never used
                          "PRAGMA rekeyed.journal_mode = OFF; PRAGMA rekeyed.synchronous = OFF;"
                          "SELECT sqlcipher_export('rekeyed');",
                          nullptr, nullptr, nullptr);
    std::string failure = rc == SQLITE_OK ? "" : engineMessage(source);
    sqlite3_exec(source, "DETACH DATABASE rekeyed", nullptr, nullptr, nullptr);
    if (!failure.empty()) {
        removeWithCompanions(part);
        throw EngineError(failure);
    }
}

// Opens the exported file with its new password, gives it a write-ahead log like every ledger,
// checks every page and compares its rows with the source's; then writes it to the disk.
void checkExport(sqlite3* source, const std::string& part, const std::string& password, const std::string& model)
{
    sqlite3* db = openKeyed(part, password, SQLITE_OPEN_READWRITE, "The re-encrypted copy does not open");
    std::string problem;
    int rc = SQLITE_OK;
    if (firstText(db, "PRAGMA journal_mode = WAL", &rc) != "wal")
        problem = "its journal could not be set: " + engineMessage(db);
    else if (std::string verdict = firstText(db, "PRAGMA integrity_check", &rc); verdict != "ok")
        problem = "it failed the integrity check: " + (rc == SQLITE_OK ? verdict : engineMessage(db));
    else if (rowCounts(db, "main") != rowCounts(source, "main"))
        problem = "its rows differ from the ledger's";
    if (sqlite3_close(db) != SQLITE_OK && problem.empty())
        problem = engineMessage(db);
    copyPermissions(model, part);
    if (problem.empty() && !syncPath(part))
        problem = "it could not be written to the disk";
    if (!problem.empty()) {
        removeWithCompanions(part);
        throw StoreError("The re-encrypted copy was not used: " + problem);
    }
}

// Re-encrypts the file held by `held` into a new file and puts that in its place.
void reencrypt(HeldLedger& held, const std::string& newPassword)
{
    const std::string part = workingName(held.file(), "rekey");
    exportInto(held.handle(), part, newPassword);
    checkExport(held.handle(), part, newPassword, held.file());
    try {
        held.replaceWith(part, newPassword);
    } catch (...) {
        removeWithCompanions(part);
        throw;
    }
}

// Re-encrypts the copies in the ledger's backup folder that open with `oldPassword`.
PasswordChange reencryptBackups(const std::string& file, const std::string& oldPassword, const std::string& newPassword)
{
    PasswordChange change;
    std::string folder = DailyBackup(file, oldPassword).folder();
    std::string stem = fs::path(file).stem().string() + "-", extension = fs::path(file).extension().string();
    removeLeftovers(folder, "rekey");
    std::error_code error;
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind(stem, 0) == 0 && name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            copies.push_back(entry.path().string());
    }
    std::sort(copies.begin(), copies.end());
    for (const std::string& copy : copies) {
        try {
            HeldLedger held(copy, oldPassword);
            reencrypt(held, newPassword);
            ++change.backupsChanged;
        } catch (const WrongPasswordError&) {
            change.backupsLeft.push_back(copy + ": it does not open with the old password");
        } catch (const StoreError& e) {
            change.backupsLeft.push_back(copy + ": " + e.what());
        }
    }
    return change;
}

}  // namespace

PasswordChange changePassword(const std::string& file, const std::string& oldPassword, const std::string& newPassword)
{
    if (newPassword.empty())
        throw StoreError(std::string("The new password is empty") + kUnchanged);
    removeLeftovers(folderOf(file), "rekey", fs::path(file).filename().string() + ".");
    try {
        HeldLedger held(file, oldPassword);
        reencrypt(held, newPassword);
    } catch (const WrongPasswordError& e) {
        throw WrongPasswordError(e.what());
    } catch (const StoreError& e) {
        throw StoreError(e.what() + std::string(kUnchanged));
    }
    return reencryptBackups(file, oldPassword, newPassword);
}

}  // namespace store
