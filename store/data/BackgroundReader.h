#pragma once
// BackgroundReader: reads a ledger on a thread of its own, through a read-only handle of its
// own, so that a long read (the count and sums of a million rows, the names used most) never
// holds up the window. Reads run one after another in the order they were posted. A read runs
// on the reader's thread: it hands its result back to its caller's thread itself. The handle
// is opened at the first read (keying it takes a while too).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace store {

class Connection;

class BackgroundReader {
public:
    using Read = std::function<void(sqlite3* handle)>;
    using Failed = std::function<void(const std::string& message)>;

    // Reads the file of `connection` with its password; keeps no reference to it.
    explicit BackgroundReader(const Connection& connection);
    // Stops the read that runs (the engine is interrupted), drops the ones waiting and waits
    // for the thread: no read or failure is told after this.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Queues `read`. When the handle cannot be opened, or `read` throws a StoreError,
    // `failed` is told the message instead, on the reader's thread. `kind` names the read for
    // cancel().
    void post(Read read, Failed failed, int kind = 0);
    // Drops the waiting reads of `kind` and interrupts the one of that kind that runs, if any
    // (the engine stops it at its next step); nothing is told of them. For reads whose answer
    // is no longer wanted, such as a count for a filter that was typed on.
    void cancel(int kind);

private:
    void run();
    struct Posted {
        Read read;
        Failed failed;
        int kind = 0;
    };
    void runOne(const Posted& posted);

    std::unique_ptr<Connection> twin_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Posted> reads_;
    bool stopping_ = false;
    int runningKind_ = -1;  // the kind of the read that runs; -1 when none does
    bool runningCancelled_ = false;
    bool finished_ = false;      // the thread is past its last read and has closed the handle
    sqlite3* handle_ = nullptr;  // set and cleared under mutex_, so that it can be interrupted
    std::thread thread_;
};

}  // namespace store
