#include "store/ledger/DailyBackup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "store/ledger/Backup.h"
#include "store/ledger/LedgerFiles.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"

namespace store {
namespace fs = std::filesystem;
namespace {

std::string dayText(const DateTime& day) { return formatDateTime(day, "yyyy-MM-dd"); }

// Whether `middle` is a day written yyyy-MM-dd.
bool isDayText(const std::string& middle)
{
    if (middle.size() != 10 || middle[4] != '-' || middle[7] != '-')
        return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != 4 && i != 7 && (middle[i] < '0' || middle[i] > '9'))
            return false;
    }
    return true;
}

// When a file was last written, in nanoseconds; 0 when it cannot be told.
long long writtenAt(const fs::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace

DailyBackup::DailyBackup(std::string ledgerFile, std::string password)
    : clock(today), ledgerFile_(std::move(ledgerFile)), password_(std::move(password))
{
}

DailyBackup::~DailyBackup() { wait(); }

std::string DailyBackup::folder() const { return (fs::path(ledgerFile_).parent_path() / "backups").string(); }

std::string DailyBackup::copyFor(const DateTime& day) const
{
    fs::path ledger(ledgerFile_);
    std::string name = ledger.stem().string() + "-" + dayText(day) + ledger.extension().string();
    return (fs::path(folder()) / name).string();
}

std::string DailyBackup::copyAt(const DateTime& moment) const
{
    fs::path ledger(ledgerFile_);
    std::string name =
        ledger.stem().string() + "-" + formatDateTime(moment, "yyyy-MM-dd-HHmmss") + ledger.extension().string();
    return (fs::path(folder()) / name).string();
}

namespace {

void makeFolder(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw StoreError("Could not make the folder '" + folder + "' for the backups: " + error.message());
    removeLeftovers(folder, "part");  // copies whose program stopped half-way
}

}  // namespace

std::string DailyBackup::makeCopy(sqlite3* source)
{
    wait();
    std::string copy = copyFor(clock());
    makeFolder(folder());
    LedgerCopy(source, copy, password_).finish(true);
    checkLedgerCopy(copy, password_, true);
    removeOldCopies(copy);
    return copy;
}

void DailyBackup::beforeChange(sqlite3* source)
{
    // Inside a transaction the copy would not be the file as it stood; on a ledger that can
    // only be read, no change can follow.
    if (!source || sqlite3_get_autocommit(source) == 0 || sqlite3_db_readonly(source, "main") == 1)
        return;
    DateTime day = clock();
    std::string text = dayText(day);
    if (text == doneDay_)
        return;
    doneDay_ = text;
    std::error_code ignored;
    if (fs::exists(copyFor(day), ignored))
        return;
    wait();
    try {
        makeFolder(folder());
        auto copy = std::make_shared<LedgerCopy>(source, copyFor(day), password_);
        finisher_ = std::thread([this, copy] { finishCopy(copy); });
    } catch (const std::exception& e) {
        tell(e.what());
    }
}

void DailyBackup::wait()
{
    if (finisher_.joinable())
        finisher_.join();
}

void DailyBackup::setFailureListener(std::function<void(const std::string& reason)> listener)
{
    std::lock_guard<std::mutex> lock(listenerMutex_);
    failureListener_ = std::move(listener);
}

void DailyBackup::tell(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(listenerMutex_);
    if (failureListener_)
        failureListener_(reason);
}

// On the finishing thread: the copy is written to the disk and named, then checked; a copy
// that fails the check is removed at once, so that it never takes the place of a good one.
void DailyBackup::finishCopy(std::shared_ptr<LedgerCopy> copy)
{
    const std::string& name = copy->destination();
    try {
        if (!copy->finish(false))
            return;  // another program made the day's copy meanwhile
    } catch (const std::exception& e) {
        tell(e.what());
        return;
    }
    try {
        checkLedgerCopy(name, password_, true);
    } catch (const std::exception& e) {
        removeWithCompanions(name);
        tell("Today's backup '" + name +
             "' failed its check and was removed; the ledger file itself may be damaged: " + e.what());
        return;
    }
    removeOldCopies(name);
}

// Daily copies are told apart from other files by their names alone: the ledger's stem, "-", a
// day, the ledger's extension. Of these, the ones written last are kept, and always `justMade`,
// whatever the days in their names say (the clock may have been set back).
void DailyBackup::removeOldCopies(const std::string& justMade) const
{
    fs::path ledger(ledgerFile_);
    std::string head = ledger.stem().string() + "-", tail = ledger.extension().string();
    std::vector<std::pair<long long, fs::path>> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder(), error)) {
        std::string name = entry.path().filename().string();
        if (name.size() == head.size() + 10 + tail.size() && name.compare(0, head.size(), head) == 0 &&
            name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
            isDayText(name.substr(head.size(), 10)) && !fs::equivalent(entry.path(), justMade, error))
            copies.emplace_back(writtenAt(entry.path()), entry.path());
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a > b; });
    for (std::size_t i = kKeptCopies - 1; i < copies.size(); ++i)
        fs::remove(copies[i].second, error);
}

}  // namespace store
