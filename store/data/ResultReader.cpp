#include "store/data/ResultReader.h"

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"

namespace store {

ResultReader::ResultReader(Connection& connection, const std::string& sql, const std::vector<Value>& parameterValues,
                           const std::vector<std::optional<FieldDef>>& plannedFields)
{
    stmt_ = std::make_unique<Statement>(connection.cursorHandle(), sql);
    requireReadOnly(*stmt_);
    bindParameters(*stmt_, parameterValues);
    assignFieldKinds(plannedFields);
}

ResultReader::~ResultReader() = default;

// The one place where the result's fields get their kinds: from the statement, never from a
// row. The first row is stepped to here all the same, so that an error in it is the
// statement's, and handed out by the first next().
void ResultReader::assignFieldKinds(const std::vector<std::optional<FieldDef>>& plannedFields)
{
    describeColumns(stmt_->get(), fields_, columns_, plannedFields);
    steppedAhead_ = stmt_->step();
}

bool ResultReader::next()
{
    if (done_)
        return false;
    bool row = false;
    try {
        row = steppedAhead_ ? *steppedAhead_ : stmt_->step();
        steppedAhead_.reset();
    } catch (...) {
        // The engine reset the failed statement: stepping it again would start over from the
        // first row, so the result ends here.
        done_ = true;
        throw;
    }
    if (!row) {
        done_ = true;
        stmt_->reset();  // ends the read, so the handle holds no old snapshot of the file
    }
    return row;
}

Value ResultReader::value(int field) const
{
    auto f = static_cast<std::size_t>(field);
    sqlite3_stmt* st = stmt_->get();
    return readColumn(st, columns_.at(f), fields_[f]);
}

std::vector<Value> ResultReader::row() const
{
    std::vector<Value> values;
    values.reserve(fields_.size());
    sqlite3_stmt* st = stmt_->get();
    for (std::size_t f = 0; f < fields_.size(); ++f)
        values.push_back(readColumn(st, columns_[f], fields_[f]));
    return values;
}

}  // namespace store
