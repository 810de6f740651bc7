/*
 * Serves the rows of one statement by reading them from a ResultReader as they are asked for.
 * fetch pulls rows until a count is reached, keeping the first kFirstRows in memory and appending
 * later ones to a RowSpill. rowValues answers from memory or from a short most-recently-used list
 * of pages read back from the spill. When the reader runs dry it is dropped, which marks every row
 * as known, and the spill is flushed.
 */
#include "store/data/StreamSource.h"

#include <stdexcept>

#include "store/data/ResultReader.h"
#include "store/data/RowSpill.h"
#include "store/engine/Statement.h"

namespace store {

StreamSource::StreamSource(Connection& connection, const std::string& sql, const std::vector<Value>& parameterValues,
                           const std::vector<std::optional<FieldDef>>& plannedFields)
    : reader_(std::make_unique<ResultReader>(connection, sql, parameterValues, plannedFields))
{
    fields_ = reader_->fields();
}

StreamSource::~StreamSource() = default;

void StreamSource::fetch(long long upTo)
{
    while (reader_ && known_ < upTo) {
        if (!reader_->next()) {
            reader_.reset();
            if (spill_)
                spill_->flush();  // the last row is in: the write ends with the result
            break;
        }
        std::vector<Value> row = reader_->row();
        // Rows 0 to 1023 stay in firstRows_; row 1024 is the first to be spilled.
        if (known_ < kFirstRows) {
            firstRows_.push_back(std::move(row));
        } else {
            if (!spill_)
                spill_ = std::make_unique<RowSpill>();
            spill_->append(row);
            keepInPage(known_, std::move(row));
        }
        ++known_;
    }
}

void StreamSource::keepInPage(long long row, std::vector<Value> values)
{
    // For example, row 1300 gives index (1300 - 1024) / 256 = 1 and offset 276 - 256 = 20.
    const long long index = (row - kFirstRows) / kPageRows;
    const auto offset = static_cast<std::size_t>(row - kFirstRows - index * kPageRows);
    for (Page& page : pages_)
        if (page.index == index && page.rows.size() == offset) {
            page.rows.push_back(std::move(values));
            return;
        }
}

const std::vector<Value>& StreamSource::spilledRow(long long row)
{
    long long index = (row - kFirstRows) / kPageRows;
    auto offset = static_cast<std::size_t>(row - kFirstRows - index * kPageRows);
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (it->index != index)
            continue;
        if (offset >= it->rows.size()) {  // read back before the rest of its rows came
            // The partial page is dropped, and the whole page is then read again from the spill
            // below.
            pages_.erase(it);
            break;
        }
        // Moving the page to the front keeps the deque in most-recently-used order, so pop_back
        // always evicts the page used longest ago.
        if (it != pages_.begin()) {
            pages_.push_front(std::move(*it));
            pages_.erase(std::next(it));
        }
        return pages_.front().rows[offset];
    }
    Page page{index, {}};
    page.rows.reserve(kPageRows);
    spill_->read(index * kPageRows, kPageRows,
                 [&](std::vector<Value> values) { page.rows.push_back(std::move(values)); });
    if (pages_.size() >= kKeptPages)
        pages_.pop_back();
    pages_.push_front(std::move(page));
    return pages_.front().rows.at(offset);
}

const std::vector<Value>& StreamSource::rowValues(long long row)
{
    // Only rows already fetched can be read; a caller must call fetch first.
    if (row < 0 || row >= known_)
        throw std::out_of_range("row");
    return row < kFirstRows ? firstRows_[static_cast<std::size_t>(row)] : spilledRow(row);
}

Value StreamSource::value(long long row, int field) { return rowValues(row).at(static_cast<std::size_t>(field)); }

long long StreamSource::rowsInMemory() const
{
    long long rows = static_cast<long long>(firstRows_.size());
    for (const Page& page : pages_)
        rows += static_cast<long long>(page.rows.size());
    return rows;
}

}  // namespace store
