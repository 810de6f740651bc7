/*
 * Implements the dataset state machine. open builds a RowSource through the subclass, fetches one
 * row and attaches to the connection. Moves, edits and removals then keep current_, bof_ and eof_
 * in step with the source's known rows, and announce each change to the linked DataLinks. An
 * inserted or edited row lives only in buffer_ and set_ until post hands them to the source. Every
 * move first posts or discards that row through checkBrowseMode, and values set from outside are
 * converted to the column's kind by convertForField.
 */
#include "store/data/Dataset.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "store/data/RowSource.h"
#include "store/engine/Connection.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace store {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Only ASCII letters fold to lower case; every other byte must match exactly, and names of
    // different lengths never compare equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A value handed to a column, brought to the column's kind.
Value convertForField(const FieldDef& def, const Value& v, const Locale& loc)
{
    // Null passes through for every kind, and text is parsed by the field's own text rule with the
    // dataset's locale.
    if (isNull(v))
        return v;
    if (auto* s = std::get_if<std::string>(&v))
        return valueFromText(def, *s, loc);
    auto invalid = [&]() -> Value { throw DatabaseError("Invalid value for field '" + def.name + "'"); };
    double number = 0;
    // True counts as -1 and false as 0, so true set into an Integer field stores -1. A DateTime
    // leaves number at 0, and each numeric case rejects it.
    if (auto* b = std::get_if<bool>(&v))
        number = *b ? -1 : 0;
    else if (auto* n = std::get_if<std::int64_t>(&v))
        number = static_cast<double>(*n);
    else if (auto* d = std::get_if<double>(&v))
        number = *d;
    switch (def.kind) {
    case FieldKind::Boolean:
        if (std::holds_alternative<DateTime>(v))
            return invalid();
        return number != 0;
    case FieldKind::Smallint:
    case FieldKind::Integer:
        if (std::holds_alternative<DateTime>(v))
            return invalid();
        // The cast truncates toward zero: 2.9 stores 2 and -2.9 stores -2.
        return static_cast<std::int64_t>(number);
    case FieldKind::Float:
    case FieldKind::Currency:
        if (std::holds_alternative<DateTime>(v))
            return invalid();
        return number;
    case FieldKind::DateTime:
    case FieldKind::Time:
        if (std::holds_alternative<DateTime>(v))
            return v;
        return invalid();
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::Guid:
        if (auto* b = std::get_if<bool>(&v))
            return std::string(*b ? "True" : "False");
        if (auto* d = std::get_if<DateTime>(&v))
            return storageText(*d);
        // A number sent to a text column is formatted with the locale's decimal separator and then
        // parsed as text, e.g. 1.5 with ',' becomes "1,5".
        return valueFromText(def, formatGeneral(number, loc.decimalSeparator), loc);
    default: return invalid();
    }
}

}  // namespace

Dataset::Dataset(std::string componentName, Connection* connection)
    : name_(std::move(componentName)), connection_(connection)
{
}

Dataset::~Dataset()
{
    // close notifies links, and a link may throw; nothing may leave a destructor, so any exception
    // is swallowed here.
    try {
        close();
    } catch (...) {
    }
    // The list is copied and cleared first, so a link that calls removeLink inside
    // dataSetDestroyed cannot disturb the loop.
    auto links = links_;
    links_.clear();
    for (DataLink* link : links)
        link->dataSetDestroyed(this);
}

// ---------------------------------------------------------------- open, close

void Dataset::setActive(bool on)
{
    if (on != isActive())
        on ? open() : close();
}

void Dataset::open()
{
    if (isActive())
        return;
    if (!connection_)
        throw ConfigurationError("Cannot perform this operation without Database property");
    connection_->open();
    // source_ is assigned only after the first fetch succeeds, so a throw from openSource or fetch
    // leaves the dataset Inactive with no source.
    auto source = openSource();
    source->fetch(1);
    source_ = std::move(source);
    fields_ = source_->fields();
    canModify_ = source_->updatable();
    modified_ = false;
    state_ = DataSetState::Browse;
    // Row 0 is current when the first fetch found a row. With none, current_ is -1 and both bof_
    // and eof_ are true.
    current_ = source_->knownRows() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = current_ < 0;
    connection_->attach(this);
    notify(DataEvent::Opened);
}

void Dataset::close()
{
    if (!isActive())
        return;
    // Dropping the source also drops any pending insert or edit, since those exist only in
    // buffer_.
    source_.reset();
    fields_.clear();
    buffer_.clear();
    set_.clear();
    state_ = DataSetState::Inactive;
    modified_ = canModify_ = false;
    current_ = -1;
    bof_ = eof_ = true;
    if (connection_)
        connection_->detach(this);
    notify(DataEvent::Closed);
}

bool Dataset::isEmpty() const { return !isActive() || (knownRowCount() == 0 && allRowsKnown()); }

// ---------------------------------------------------------------- moves

void Dataset::checkBrowseMode()
{
    if (!isActive())
        throw DatabaseError(prefixed("Cannot perform this operation on a closed dataset"));
    // A row with a field set is posted, otherwise discarded, so a move never leaves a row in the
    // buffer. If post throws, the insert or edit stays as it was and the move does not happen.
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit)
        modified_ ? post() : cancel();
}

void Dataset::first()
{
    checkBrowseMode();
    // Fetching one row is enough to learn whether row 0 exists.
    source_->fetch(1);
    current_ = source_->knownRows() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = current_ < 0;
    notify(DataEvent::Scrolled);
}

void Dataset::last()
{
    checkBrowseMode();
    // Every remaining row is read to learn the count. On an empty dataset current_ becomes -1 and
    // both flags are true.
    long long n = rowCountAll();
    current_ = n - 1;
    eof_ = true;
    bof_ = n == 0;
    notify(DataEvent::Scrolled);
}

void Dataset::moveBy(long long distance)
{
    checkBrowseMode();
    // Moving forward at eof or backward at bof changes nothing and sends no notice.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return;
    bof_ = eof_ = false;
    long long target = current_ + distance;
    if (distance > 0) {
        // Only enough rows for the target are fetched. For example, from row 3 with distance 5 and
        // only 6 rows, target 8 is clamped to 5 and eof_ is set.
        source_->fetch(target + 1);
        long long n = source_->knownRows();
        if (target >= n) {
            target = n - 1;
            eof_ = true;
        }
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    // With no rows, a forward move would already give -1, but a backward clamp gives 0; this
    // resets both cases to -1 with both flags set.
    if (source_->knownRows() == 0) {
        target = -1;
        bof_ = eof_ = true;
    }
    current_ = target;
    notify(DataEvent::Scrolled);
}

void Dataset::moveTo(long long row)
{
    checkBrowseMode();
    // The distance is taken after checkBrowseMode, so a cancelled insert's new current_ is the
    // starting point. The second check inside moveBy then finds Browse and does nothing.
    moveBy(row - current_);
}

long long Dataset::rowCountAll()
{
    // LLONG_MAX asks the source to read until no rows remain.
    source_->fetch(LLONG_MAX);
    return source_->knownRows();
}

// ---------------------------------------------------------------- fields

int Dataset::findField(std::string_view name) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (sameName(fields_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

void Dataset::requireField(int index, std::string_view name) const
{
    if (index < 0)
        throw DatabaseError(prefixed("Field '" + std::string(name) + "' not found"));
}

Value Dataset::fieldByName(std::string_view name) const
{
    int index = findField(name);
    requireField(index, name);
    // While inserting or editing, the buffer holds the row, so unposted changes are what callers
    // read. Otherwise the source's current row is read, or Null when there is none.
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit)
        return buffer_[static_cast<std::size_t>(index)];
    if (current_ < 0)
        return Null{};
    return source_->value(current_, index);
}

std::string Dataset::fieldAsString(std::string_view name) const
{
    Value v = fieldByName(name);
    if (isNull(v))
        throw VariantError(kInvalidVariant);
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* b = std::get_if<bool>(&v))
        return *b ? "True" : "False";
    if (auto* n = std::get_if<std::int64_t>(&v))
        return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v))
        return formatGeneral(*d, locale.decimalSeparator);
    return storageText(std::get<DateTime>(v));
}

void Dataset::setField(std::string_view name, const Value& value)
{
    int index = findField(name);
    requireField(index, name);
    auto i = static_cast<std::size_t>(index);
    // Conversion runs before the state check, so an unconvertible value reports its own error even
    // outside edit or insert mode.
    Value converted = convertForField(fields_[i], value, locale);
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw DatabaseError("Dataset not in edit or insert mode");
    buffer_[i] = std::move(converted);
    // set_ marks which columns post passes on; columns never set are left out of the source's
    // insert or update.
    set_[i] = true;
    modified_ = true;
    notify(DataEvent::FieldChanged);
}

// ---------------------------------------------------------------- changing rows

void Dataset::setState(DataSetState s)
{
    if (s == state_)
        return;
    state_ = s;
    // Every state change clears modified_, so a new insert or edit counts as unmodified until
    // setField runs.
    modified_ = false;
    notify(DataEvent::StateChanged);
}

void Dataset::discardChanges()
{
    buffer_.clear();
    set_.clear();
}

void Dataset::append()
{
    checkBrowseMode();
    if (!canModify_)
        throw DatabaseError(prefixed("Cannot modify a read-only dataset"));
    // The pending row is numbered after the last row, so all rows are read first; with 10 rows the
    // pending row is row 10.
    long long n = rowCountAll();
    buffer_.assign(fields_.size(), Null{});
    set_.assign(fields_.size(), false);
    current_ = n;
    bof_ = false;
    eof_ = true;
    setState(DataSetState::Insert);
}

void Dataset::adoptRow(long long rowid)
{
    checkBrowseMode();
    current_ = source_->adopt(rowid);
    bof_ = false;
    eof_ = true;
    notify(DataEvent::RowsChanged);
}

void Dataset::edit()
{
    // An insert or edit already under way is left untouched, buffer included.
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit)
        return;
    if (!isActive())
        throw DatabaseError(prefixed("Cannot perform this operation on a closed dataset"));
    if (!canModify_)
        throw DatabaseError(prefixed("Cannot modify a read-only dataset"));
    if (current_ < 0)
        throw DatabaseError(prefixed("Cannot perform this operation on an empty dataset"));
    // The buffer starts as a copy of the current row so reads show unchanged values. set_ starts
    // all false, so only fields set afterwards are written.
    buffer_.clear();
    for (std::size_t f = 0; f < fields_.size(); ++f)
        buffer_.push_back(source_->value(current_, static_cast<int>(f)));
    set_.assign(fields_.size(), false);
    setState(DataSetState::Edit);
}

void Dataset::post()
{
    if (state_ == DataSetState::Insert) {
        current_ = source_->insert(buffer_, set_);  // a refusal keeps every value and mark
        bof_ = false;
        // After a successful insert the new row is both current and last.
        eof_ = true;
    } else if (state_ == DataSetState::Edit) {
        source_->update(current_, buffer_, set_);  // a refusal keeps every value and mark
    } else {
        throw DatabaseError(prefixed("Dataset not in edit or insert mode"));
    }
    // The buffer is cleared only once the source has accepted the row.
    discardChanges();
    setState(DataSetState::Browse);
    notify(DataEvent::RowsChanged);
}

void Dataset::cancel()
{
    if (state_ == DataSetState::Insert) {
        discardChanges();
        // The pending row sat one past the last known row, so cancelling makes the last known row
        // current, or -1 when there is none.
        current_ = source_->knownRows() - 1;
        eof_ = true;
        bof_ = current_ < 0;
    } else if (state_ == DataSetState::Edit) {
        discardChanges();
    } else {
        return;
    }
    setState(DataSetState::Browse);
    notify(DataEvent::Scrolled);
}

void Dataset::remove()
{
    if (state_ == DataSetState::Insert) {
        // Removing the pending row only discards it; nothing reaches the source.
        cancel();
        return;
    }
    if (!isActive())
        throw DatabaseError(prefixed("Cannot perform this operation on a closed dataset"));
    if (current_ < 0)
        throw DatabaseError(prefixed("Cannot perform this operation on an empty dataset"));
    if (!canModify_)
        throw DatabaseError(prefixed("Cannot modify a read-only dataset"));
    if (state_ == DataSetState::Edit)
        cancel();
    source_->remove(current_);  // a refusal leaves the row current
    // Fetching one row past current_ lets a following row take the deleted one's place. If the
    // deleted row was last, current_ steps back: deleting row 4 of 5 leaves row 3 current.
    source_->fetch(current_ + 1);
    long long n = source_->knownRows();
    if (current_ >= n)
        current_ = n - 1;
    // bof and eof are both set only when no rows remain; otherwise both are cleared.
    bof_ = eof_ = n == 0;
    notify(DataEvent::RowsChanged);
}

// ---------------------------------------------------------------- grid access

long long Dataset::knownRowCount() const { return source_ ? source_->knownRows() : 0; }

bool Dataset::allRowsKnown() const { return !source_ || source_->allKnown(); }

void Dataset::fetchRows(long long upTo)
{
    if (source_)
        source_->fetch(upTo);
}

bool Dataset::isBufferedRow(long long row) const
{
    return (state_ == DataSetState::Insert || state_ == DataSetState::Edit) && row == current_;
}

Value Dataset::valueAt(long long row, int field) const
{
    if (isBufferedRow(row))
        return buffer_.at(static_cast<std::size_t>(field));
    // Outside the known range this gives Null instead of throwing, while a bad field index on the
    // buffered row throws from at().
    if (!source_ || row < 0 || row >= source_->knownRows())
        return Null{};
    return source_->value(row, field);
}

const std::vector<Value>& Dataset::rowAt(long long row) const
{
    if (isBufferedRow(row))
        return buffer_;
    // Unlike valueAt, an unknown row is an error here, since no reference to a Null row exists to
    // return.
    if (!source_ || row < 0 || row >= source_->knownRows())
        throw std::out_of_range("row");
    return source_->rowValues(row);
}

long long Dataset::rowsInMemory() const { return source_ ? source_->rowsInMemory() : 0; }

std::string Dataset::displayText(long long row, int field) const
{
    return store::displayText(fields_.at(static_cast<std::size_t>(field)), valueAt(row, field), locale);
}

// ---------------------------------------------------------------- notices

void Dataset::addLink(DataLink* link)
{
    // A link already present is not added twice, so it hears each notice once.
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void Dataset::removeLink(DataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void Dataset::notify(DataEvent event)
{
    // A copy is walked, newest link first, so links may add or remove themselves while handling a
    // notice.
    auto links = links_;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        (*it)->dataSetEvent(event);
}

}  // namespace store
