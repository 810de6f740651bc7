/*
 * Keeps a result's rows in an encrypted scratch engine file, in blocks of kBlockRows encoded rows.
 * append() gathers rows in memory and hands each full block to queue(), where a writer thread
 * stores blocks from a bounded deque. mutex_ and changed_ guard that deque, writing_, stopping_
 * and the thread's first failure. read() drains the queue before using the handle itself, and
 * takes the unfinished block from memory.
 */
#include "store/data/RowSpill.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "store/data/RowCoding.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/values/Errors.h"

namespace store {
namespace {

constexpr int kCachePages = 256;  // 1 MB at 4 KB pages

// A raw 256-bit key in the engine's "x'hex'" form, which skips key derivation.
std::string freshKey()
{
    // Eight words of eight hex digits each give the 64 digits of a 256-bit key.
    std::random_device device;
    static const char kHex[] = "0123456789ABCDEF";
    std::string key = "x'";
    for (int i = 0; i < 8; ++i) {
        unsigned word = device();
        for (int nibble = 0; nibble < 8; ++nibble, word >>= 4)
            key += kHex[word & 0xF];
    }
    return key + "'";
}

// An empty file of our own in the folder for temporary files; its name.
std::string makeScratchFile()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    std::string name = (folder / "plumeth-rows-XXXXXX").string();
    // mkstemp fills in the six X's in place and creates the file exclusively, so no existing file
    // is taken over.
    int fd = mkstemp(name.data());
    if (fd < 0)
        throw EngineError("Could not make a scratch file for the result in '" + folder.string() + "'");
    close(fd);
    return name;
}

}  // namespace

RowSpill::RowSpill()
{
    std::string name = makeScratchFile();
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw EngineError(engineMessage(db_));
        std::string key = freshKey();
        if (sqlite3_key(db_, key.data(), static_cast<int>(key.size())) != SQLITE_OK)
            throw EngineError(engineMessage(db_));
        // Nothing here needs to survive a crash: no journal, no syncing, no other user.
        execSql(db_, "PRAGMA cipher_page_size = 4096");
        execSql(db_, "PRAGMA journal_mode = OFF");
        execSql(db_, "PRAGMA synchronous = OFF");
        execSql(db_, "PRAGMA locking_mode = EXCLUSIVE");
        execSql(db_, ("PRAGMA cache_size = " + std::to_string(kCachePages)).c_str());
        execSql(db_, "CREATE TABLE spill(block INTEGER PRIMARY KEY, rows BLOB)");
        write_ = std::make_unique<Statement>(db_, "INSERT OR REPLACE INTO spill(block, rows) VALUES(?1, ?2)");
        select_ = std::make_unique<Statement>(db_, "SELECT block, rows FROM spill WHERE block BETWEEN ?1 AND ?2");
    } catch (...) {
        write_.reset();
        sqlite3_close(db_);
        std::remove(name.c_str());
        throw;
    }
    std::remove(name.c_str());  // the open file stays ours; its name goes at once
    try {
        // Started only once the statements exist, since the thread uses write_ as soon as a block
        // arrives.
        writer_ = std::thread([this] { writeBlocks(); });
    } catch (const std::system_error&) {
        write_.reset();
        select_.reset();
        sqlite3_close(db_);
        throw EngineError("Could not start writing the scratch file for the result");
    }
}

RowSpill::~RowSpill()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the thread's wait cannot miss it; blocks still waiting are
        // dropped, as the file goes with the handle.
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
    write_.reset();
    select_.reset();
    sqlite3_close(db_);
}

void RowSpill::append(const std::vector<Value>& row)
{
    encodeRow(gathered_, row);
    ++rows_;
    if (rows_ % kBlockRows == 0) {
        // Example: the 256th row makes rows_ 256 and queues block 0, the 512th queues block 1.
        // gathered_ is cleared after the move because a moved-from string's content is
        // unspecified.
        queue({(rows_ - 1) / kBlockRows, std::move(gathered_)});
        gathered_.clear();
    }
}

// A block written before it was full is written again when it is.
void RowSpill::flush()
{
    if (rows_ % kBlockRows != 0)
        queue({rows_ / kBlockRows, gathered_});
}

void RowSpill::queue(Block block)
{
    constexpr std::size_t kMostWaiting = 8;
    std::unique_lock lock(mutex_);
    // At most eight blocks wait, so appending cannot run far ahead of the writes; a failed thread
    // wakes this wait instead of leaving it blocked for ever.
    changed_.wait(lock, [&] { return waiting_.size() < kMostWaiting || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    waiting_.push_back(std::move(block));
    changed_.notify_all();
}

void RowSpill::drain()
{
    std::unique_lock lock(mutex_);
    // writing_ covers a block the thread has taken off the deque but not finished, so an empty
    // deque alone would not mean the handle is free.
    changed_.wait(lock, [&] { return (waiting_.empty() && !writing_) || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
}

// Only this thread writes; the handle is used by the others only while it waits (drain).
void RowSpill::writeBlocks()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
        if (stopping_)
            return;
        Block block = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        lock.unlock();
        std::exception_ptr failed;
        try {
            writeBlock(block);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        // Keeps the first failure; the thread stops after it, and every later queue or drain
        // rethrows it.
        failure_ = failure_ ? failure_ : failed;
        changed_.notify_all();
        if (failure_)
            return;
    }
}

void RowSpill::writeBlock(const Block& block)
{
    write_->bind(1, Value{static_cast<std::int64_t>(block.index)});
    // SQLITE_STATIC is enough because block outlives the step and the reset in this method.
    sqlite3_bind_blob(write_->get(), 2, block.rows.data(), static_cast<int>(block.rows.size()), SQLITE_STATIC);
    write_->step();
    write_->reset();
}

void RowSpill::read(long long first, long long count, const std::function<void(std::vector<Value>)>& visit)
{
    const long long end = std::min(first + count, rows_);
    if (first >= end)
        return;
    // Example: with rows_ = 300 this is 256. A flushed partial block in the file is never
    // selected, because its rows are read from gathered_ instead.
    const long long gatheredFrom = rows_ - rows_ % kBlockRows;  // the first row not yet in a full block
    auto visitBlock = [&](long long block, const char* bytes, std::size_t size) {
        RowDecoder rows(bytes, size);
        // Rows vary in length, so every row from the block's start is decoded and those before
        // first are only skipped; decoding stops at end.
        for (long long row = block * kBlockRows; row < end && !rows.atEnd(); ++row) {
            std::vector<Value> values = rows.row();
            if (row >= first)
                visit(std::move(values));
        }
    };
    if (first < gatheredFrom) {
        // The handle is shared with the writer, so every queued block must be written before
        // select_ uses it.
        drain();
        select_->bind(1, Value{static_cast<std::int64_t>(first / kBlockRows)});
        select_->bind(2, Value{static_cast<std::int64_t>((std::min(end, gatheredFrom) - 1) / kBlockRows)});
        try {
            while (select_->step()) {
                sqlite3_stmt* st = select_->get();
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
                visitBlock(sqlite3_column_int64(st, 0), bytes, static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
            }
        } catch (...) {
            select_->reset();
            throw;
        }
        select_->reset();
    }
    if (end > gatheredFrom)
        visitBlock(gatheredFrom / kBlockRows, gathered_.data(), gathered_.size());
}

}  // namespace store
