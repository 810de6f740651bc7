#pragma once
// StreamSource: the rows of a read-only statement, read on the connection's cursor handle as
// they are scrolled to. Memory stays bounded however many rows are read: the first rows are
// kept as values, every later row goes to a scratch file (RowSpill) and comes back from there
// in pages, of which a few are kept. Reading a row again never runs the
// statement again, so going back costs the same after a sort over a million rows as after a
// plain scan.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/data/RowSource.h"

namespace store {

class Connection;
class ResultReader;
class RowSpill;

class StreamSource : public RowSource {
public:
    // Rows kept as values from the start; a result no longer than this needs no scratch file.
    static constexpr long long kFirstRows = 1024;
    // Rows read back from the scratch file at a time, and how many such pages are kept.
    static constexpr long long kPageRows = 256;
    static constexpr std::size_t kKeptPages = 8;

    // `plannedFields`: the field of each result column as the statement gives it (see
    // describeColumns in Statement.h).
    StreamSource(Connection& connection, const std::string& sql, const std::vector<Value>& parameterValues,
                 const std::vector<std::optional<FieldDef>>& plannedFields = {});
    ~StreamSource() override;
    bool updatable() const override { return false; }
    long long knownRows() const override { return known_; }
    bool allKnown() const override { return reader_ == nullptr; }
    void fetch(long long upTo) override;
    Value value(long long row, int field) override;
    const std::vector<Value>& rowValues(long long row) override;
    long long rowsInMemory() const override;

private:
    struct Page {
        long long index;  // the page's first row is kFirstRows + index * kPageRows
        std::vector<std::vector<Value>> rows;
    };
    const std::vector<Value>& spilledRow(long long row);
    // A row just spilled joins its page when that page is kept and ends just before it, so
    // that reading row by row never reads a page back for each new row.
    void keepInPage(long long row, std::vector<Value> values);

    std::unique_ptr<ResultReader> reader_;  // until every row has been read
    long long known_ = 0;
    std::vector<std::vector<Value>> firstRows_;
    std::unique_ptr<RowSpill> spill_;  // rows from kFirstRows on, made when the first arrives
    std::deque<Page> pages_;           // most recently used first
};

}  // namespace store
