#pragma once
// RowSpill: rows already read from a result, kept in a scratch file rather than in memory,
// and read back by their number, in records of consecutive rows. The file is an engine file
// of its own, encrypted with a key made for it alone and never written down, and it has no
// name on disk once made: it goes with the spill, or with the process. Internal to the store.
#include <functional>
#include <memory>
#include <string>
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

    // Appends a row. Rows are gathered in memory until a block is full; reads see them at
    // once. Throws EngineError.
    void append(const std::vector<Value>& row);
    // Writes the rows gathered so far, as when the result ends. Throws EngineError.
    void flush();
    long long rows() const { return rows_; }
    // Calls `visit` for each of the rows first .. first+count-1 that exist, in order.
    // Throws EngineError.
    void read(long long first, long long count, const std::function<void(std::vector<Value>)>& visit);

private:
    void writeBlock();

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> write_;
    std::unique_ptr<Statement> select_;
    std::string gathered_;  // the rows of the block not yet written, encoded
    long long rows_ = 0;
};

}  // namespace store
