#pragma once
// RowSpill: rows already read from a result, kept in a scratch file rather than in memory,
// and read back by their number, in records of consecutive rows. The file is an engine file
// of its own, encrypted with a key made for it alone and never written down, and it has no
// name on disk once made: it goes with the spill, or with the process. Full records are
// written by a thread of the spill's own while the result is read on. Internal to the store.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/values/Value.h"

struct sqlite3;

namespace store {

class Statement;

class RowSpill {
public:
    // Rows written to the file as one record: a row costs a few copies of its values instead
    // of a statement of its own.
    static constexpr long long kBlockRows = 256;

    // Makes the scratch file in the folder for temporary files. Throws EngineError when it
    // cannot be made.
    RowSpill();
    ~RowSpill();
    RowSpill(const RowSpill&) = delete;
    RowSpill& operator=(const RowSpill&) = delete;

    // Appends a row. Rows are gathered in memory until a block is full, and the block is
    // written by the spill's thread; reads see them at once. Throws EngineError (a write of
    // the thread's that failed).
    void append(const std::vector<Value>& row);
    // Writes the rows gathered so far, as when the result ends. Throws EngineError.
    void flush();
    long long rows() const { return rows_; }
    // Calls `visit` for each of the rows first .. first+count-1 that exist, in order.
    // Throws EngineError.
    void read(long long first, long long count, const std::function<void(std::vector<Value>)>& visit);

private:
    struct Block {
        long long index;
        std::string rows;
    };
    // Hands a block to the thread, waiting while many are waiting already.
    void queue(Block block);
    // Waits until the thread has written every block handed to it; rethrows its failure.
    void drain();
    void writeBlocks();  // the thread
    void writeBlock(const Block& block);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> write_;
    std::unique_ptr<Statement> select_;
    std::string gathered_;  // the rows of the block not yet full, encoded
    long long rows_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> waiting_;  // blocks for the thread, oldest first
    bool writing_ = false;       // the thread is writing a block it took
    bool stopping_ = false;
    std::exception_ptr failure_;  // the thread's write that failed
    std::thread writer_;
};

}  // namespace store
