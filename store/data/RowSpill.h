#pragma once
// RowSpill: rows already read from a result, kept in a scratch file rather than in memory,
// and read back by their number. The file is an engine file of its own, encrypted with a key
// made for it alone and never written down, and it has no name on disk once made: it goes
// with the spill, or with the process. Internal to the store.
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class Statement;

class RowSpill {
public:
    // Makes the scratch file for rows of `columns` values, in the folder for temporary files.
    // Throws EngineError when it cannot be made.
    explicit RowSpill(int columns);
    ~RowSpill();
    RowSpill(const RowSpill&) = delete;
    RowSpill& operator=(const RowSpill&) = delete;

    // Appends the values of `columns` of the row that `from` stands on, exactly as the engine
    // holds them. Appends are gathered in one write until flush(); reads see them at once,
    // without ending the write. Throws EngineError.
    void append(sqlite3_stmt* from, const std::vector<int>& columns);
    // Ends the write that gathers the appends. Throws EngineError.
    void flush();
    long long rows() const { return rows_; }
    // Calls `visit` for each of the rows first .. first+count-1 that exist, in order, with a
    // statement whose columns 0, 1, ... hold the row's values. Throws EngineError.
    void read(long long first, long long count, const std::function<void(sqlite3_stmt*)>& visit);

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> select_;
    bool writing_ = false;
    long long rows_ = 0;
};

}  // namespace store
