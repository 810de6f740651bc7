#pragma once
// TDAODataset: the state machine, moves, flags and row buffer shared by every dataset.
// Subclasses supply rows through a RowSource (see RowSource.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/FieldKinds.h"
#include "store/Locale.h"
#include "store/Value.h"

namespace store {

class TDAODatabase;
class RowSource;

enum class DataSetState { Inactive, Browse, Insert, Edit };

// Change notices for data-aware controls.
enum class DataEvent {
    Opened,        // fields and rows are new
    Closed,        // no fields, no rows
    RowsChanged,   // rows were added or removed (post of a new row, delete)
    Scrolled,      // the current row moved
    StateChanged,  // browse/insert/edit changed (the pending row appears or goes)
    FieldChanged,  // a value of the current row buffer changed
};

class DataLink {
public:
    virtual ~DataLink() = default;
    // May throw: the exception leaves the operation that sent the notice, and links
    // attached before this one do not hear of it.
    virtual void dataSetEvent(DataEvent event) = 0;
};

class TDAODataset {
public:
    explicit TDAODataset(std::string componentName);
    virtual ~TDAODataset();
    TDAODataset(const TDAODataset&) = delete;
    TDAODataset& operator=(const TDAODataset&) = delete;

    const std::string& name() const { return name_; }
    TDAODatabase* Database = nullptr;
    Locale locale;  // used when a text is set into a date or number field

    // --- opening and closing
    bool Active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on);
    void Open();   // throws; stays inactive on failure
    void Close();  // discards a pending row or an unposted edit

    // --- state
    DataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    bool CanModify() const { return canModify_; }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;

    // --- moves (each first ends an insert or edit: post when modified, else discard)
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    void MoveBy(long long distance);
    void MoveTo(long long row);  // by rows from the current one, as a grid click does

    // --- fields and values
    const std::vector<FieldDef>& Fields() const { return fields_; }
    int FindField(std::string_view name) const;  // -1 when missing; case ignored
    Value FieldByName(std::string_view name) const;
    std::string FieldAsString(std::string_view name) const;  // Null -> VariantError
    void SetField(std::string_view name, const Value& value);

    // --- changing rows
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // --- row access for grids; rows are numbered from 0 in dataset order
    long long KnownRowCount() const;   // rows read so far (all of a table)
    bool AllRowsKnown() const;
    void FetchRows(long long upTo);    // read ahead until upTo rows are known or none remain
    long long CurrentRow() const { return current_; }  // -1 when none; KnownRowCount() for the pending row
    bool HasPendingRow() const { return state_ == DataSetState::Insert; }
    Value ValueAt(long long row, int field) const;
    std::string DisplayText(long long row, int field) const;

    // --- change notices
    void addLink(DataLink* link);
    void removeLink(DataLink* link);

protected:
    // Builds the row source for an open; throws on failure.
    virtual std::unique_ptr<RowSource> openSource() = 0;
    std::string prefixed(const std::string& message) const { return name_ + ": " + message; }

private:
    void notify(DataEvent event);
    void setState(DataSetState s);
    void checkBrowseMode();  // ends insert/edit before a move
    void discardChanges();
    void requireField(int index, std::string_view name) const;
    long long rowCountAll();

    std::string name_;
    std::unique_ptr<RowSource> source_;
    std::vector<FieldDef> fields_;
    std::vector<DataLink*> links_;
    DataSetState state_ = DataSetState::Inactive;
    bool canModify_ = false;
    bool modified_ = false;
    bool bof_ = true, eof_ = true;
    long long current_ = -1;
    std::vector<Value> buffer_;  // the pending row or the row being edited
    std::vector<bool> set_;      // columns set since the insert or edit began
};

}  // namespace store
