#include "store/data/RowSpill.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "store/engine/Sqlite.h"
#include "store/engine/Statement.h"
#include "store/values/Errors.h"

namespace store {
namespace {

constexpr int kCachePages = 256;  // 1 MB at 4 KB pages

// A raw 256-bit key in the engine's "x'hex'" form, which skips key derivation.
std::string freshKey()
{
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
    int fd = mkstemp(name.data());
    if (fd < 0)
        throw EngineError("Could not make a scratch file for the result in '" + folder.string() + "'");
    close(fd);
    return name;
}

}  // namespace

RowSpill::RowSpill(int columns)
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
        // Columns without a declared type keep every value exactly as it is handed over.
        std::string list = "c0", marks = columns > 0 ? "?" : "NULL";
        for (int c = 1; c < columns; ++c) {
            list += ",c" + std::to_string(c);
            marks += ",?";
        }
        execSql(db_, ("CREATE TABLE spill(" + list + ")").c_str());
        insert_ = std::make_unique<Statement>(db_, "INSERT INTO spill(" + list + ") VALUES(" + marks + ")");
        select_ = std::make_unique<Statement>(db_, "SELECT " + list + " FROM spill WHERE rowid >= ?1 LIMIT ?2");
    } catch (...) {
        insert_.reset();
        sqlite3_close(db_);
        std::remove(name.c_str());
        throw;
    }
    std::remove(name.c_str());  // the open file stays ours; its name goes at once
}

RowSpill::~RowSpill()
{
    insert_.reset();
    select_.reset();
    sqlite3_close(db_);
}

void RowSpill::append(sqlite3_stmt* from, const std::vector<int>& columns)
{
    if (!writing_) {
        execSql(db_, "BEGIN");
        writing_ = true;
    }
    sqlite3_stmt* ins = insert_->get();
    for (std::size_t c = 0; c < columns.size(); ++c)
        sqlite3_bind_value(ins, static_cast<int>(c + 1), sqlite3_column_value(from, columns[c]));
    insert_->step();
    insert_->reset();
    ++rows_;
}

void RowSpill::flush()
{
    if (!writing_)
        return;
    writing_ = false;
    execSql(db_, "COMMIT");
}

// Reading inside the open write sees its rows: ending it here would write a half-filled
// page for every read of a row just appended.
void RowSpill::read(long long first, long long count, const std::function<void(sqlite3_stmt*)>& visit)
{
    select_->bind(1, Value{static_cast<std::int64_t>(first + 1)});  // rowids count from 1
    select_->bind(2, Value{static_cast<std::int64_t>(count)});
    try {
        while (select_->step())
            visit(select_->get());
    } catch (...) {
        select_->reset();
        throw;
    }
    select_->reset();
}

}  // namespace store
