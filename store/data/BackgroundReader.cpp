#include "store/data/BackgroundReader.h"

#include <sqlite3.h>

#include <chrono>

#include "store/engine/Connection.h"
#include "store/values/Errors.h"

namespace store {

BackgroundReader::BackgroundReader(const Connection& connection) : twin_(connection.twin()), thread_([this] { run(); })
{
}

BackgroundReader::~BackgroundReader()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        reads_.clear();
    }
    wake_.notify_all();
    // An interrupt reaches only a statement that runs, and a read may be about to start
    // one, or run several: it is made again until the thread is done.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (finished_)
                break;
            if (handle_)
                sqlite3_interrupt(handle_);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread_.join();
}

void BackgroundReader::post(Read read, Failed failed, int kind)
{
    {
        std::lock_guard lock(mutex_);
        reads_.push_back({std::move(read), std::move(failed), kind});
    }
    wake_.notify_all();
}

void BackgroundReader::cancel(int kind)
{
    std::lock_guard lock(mutex_);
    std::erase_if(reads_, [kind](const Posted& posted) { return posted.kind == kind; });
    if (runningKind_ == kind && handle_) {
        runningCancelled_ = true;
        sqlite3_interrupt(handle_);
    }
}

void BackgroundReader::run()
{
    for (;;) {
        Posted next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !reads_.empty(); });
            if (stopping_)
                break;
            next = std::move(reads_.front());
            reads_.pop_front();
            runningKind_ = next.kind;
            runningCancelled_ = false;
        }
        runOne(next);
        std::lock_guard lock(mutex_);
        runningKind_ = -1;
    }
    std::lock_guard lock(mutex_);
    if (handle_)
        sqlite3_close_v2(handle_);
    handle_ = nullptr;
    finished_ = true;
}

void BackgroundReader::runOne(const Posted& posted)
{
    std::string failure;
    try {
        sqlite3* handle = nullptr;
        {
            std::lock_guard lock(mutex_);
            handle = handle_;
        }
        if (!handle) {
            handle = twin_->openReader();
            std::lock_guard lock(mutex_);
            handle_ = handle;
            if (stopping_)
                return;
        }
        posted.read(handle);
        return;
    } catch (const StoreError& e) {
        failure = e.what();
    }
    std::lock_guard lock(mutex_);
    if (!stopping_ && !runningCancelled_ && posted.failed)
        posted.failed(failure);
}

}  // namespace store
