#pragma once
// DailyBackup: one copy of the ledger file a day, taken before the day's first change, in the
// folder "backups" beside the ledger and named after it ("backups/db1-2008-07-01.mdb" for
// db1.mdb). The copy's bytes are taken before the change; writing them to the disk, checking
// the copy and removing old copies happen beside the change, on a thread of their own, so the
// change does not wait for them. A copy that fails its check is removed and told, never kept in
// place of a good one; of the copies that pass, the kKeptCopies made last are kept.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "store/values/Value.h"

struct sqlite3;

namespace store {

class LedgerCopy;

class DailyBackup {
public:
    static constexpr int kKeptCopies = 14;

    DailyBackup(std::string ledgerFile, std::string password);
    // Waits for the copy being finished, if any.
    ~DailyBackup();
    DailyBackup(const DailyBackup&) = delete;
    DailyBackup& operator=(const DailyBackup&) = delete;

    // The folder the copies go to.
    std::string folder() const;
    // The copy of `day` (the time of day is ignored).
    std::string copyFor(const DateTime& day) const;
    // The name of a copy made by hand at `moment`: "backups/db1-2008-07-01-093000.mdb". Such
    // copies are never removed by the daily ones.
    std::string copyAt(const DateTime& moment) const;

    // Makes today's copy from the ledger open on `source` now, replacing one made earlier
    // today, checks it and removes all but the newest kKeptCopies copies. Returns the copy's
    // name. Throws StoreError; older copies are then left as they were.
    std::string makeCopy(sqlite3* source);

    // Called before each change: on the first call of a day, takes the day's copy unless it is
    // there already (made by another run of the program, or by plumeth-cli), and finishes it
    // beside the change. Never throws and never stops the change: a copy that fails is told to
    // the failure listener, and the day counts as done. Does nothing while `source` is inside a
    // transaction, or when it can only read the ledger.
    void beforeChange(sqlite3* source);

    // Waits until the copy taken by beforeChange, if any, is finished, checked and the old
    // copies removed.
    void wait();

    // Told the reason, once a day at most, when the day's copy could not be made or failed its
    // check. It may be called on the thread that finishes the copy.
    void setFailureListener(std::function<void(const std::string& reason)> listener);

    // The current day; the local clock unless set otherwise (tests move it).
    std::function<DateTime()> clock;

private:
    void finishCopy(std::shared_ptr<LedgerCopy> copy);
    void removeOldCopies(const std::string& justMade) const;
    void tell(const std::string& reason);

    std::string ledgerFile_;
    std::string password_;
    std::string doneDay_;  // the day whose copy was seen to, as its date text
    std::thread finisher_;
    std::mutex listenerMutex_;
    std::function<void(const std::string&)> failureListener_;
};

}  // namespace store
