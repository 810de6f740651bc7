#pragma once
// Dataset: the state machine, moves, flags and row buffer shared by every dataset.
// Subclasses supply rows through a RowSource (see RowSource.h).
//
// A row being inserted or edited lives only in the dataset's buffer: no transaction or lock
// is held while it is being typed. post() writes it in one transaction of its own, so no
// other dataset's cancel, close or statement can undo it, nor this one's theirs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/data/DataLink.h"
#include "store/engine/ConnectionUser.h"
#include "store/values/FieldKinds.h"
#include "store/values/Locale.h"
#include "store/values/Value.h"

namespace store {

class Connection;
class RowSource;

enum class DataSetState { Inactive, Browse, Insert, Edit };

class Dataset : private ConnectionUser {
public:
    // `connection` may be nullptr: opening then fails as a dataset without a database does.
    Dataset(std::string componentName, Connection* connection);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const std::string& name() const { return name_; }
    Connection* connection() const { return connection_; }
    Locale locale;  // used when a text is set into a date or number field

    // --- opening and closing
    bool isActive() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on);
    void open();   // throws; stays inactive on failure
    void close();  // discards a pending row or an unposted edit

    // --- state
    DataSetState state() const { return state_; }
    bool isModified() const { return modified_; }
    bool canModify() const { return canModify_; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;

    // --- moves (each first ends an insert or edit: post when modified, else discard)
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    void moveBy(long long distance);
    void moveTo(long long row);  // by rows from the current one, as a grid click does

    // --- fields and values
    const std::vector<FieldDef>& fields() const { return fields_; }
    int findField(std::string_view name) const;  // -1 when missing; case ignored
    Value fieldByName(std::string_view name) const;
    std::string fieldAsString(std::string_view name) const;  // Null -> VariantError
    void setField(std::string_view name, const Value& value);

    // --- changing rows
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // Ends an insert or an edit as a move does: posts it when modified, else discards it.
    void endInsertOrEdit() { checkBrowseMode(); }
    // Shows, as the new last and current row, the row `rowid` that a statement of our own has
    // just added to the table (an updatable dataset only; it must be browsing).
    void adoptRow(long long rowid);

    // --- row access for grids; rows are numbered from 0 in dataset order
    long long knownRowCount() const;  // rows read so far (all of a table)
    bool allRowsKnown() const;
    void fetchRows(long long upTo);                    // read ahead until upTo rows are known or none remain
    long long currentRow() const { return current_; }  // -1 when none; knownRowCount() for the pending row
    bool hasPendingRow() const { return state_ == DataSetState::Insert; }
    Value valueAt(long long row, int field) const;
    // Every value of a known row (or of the row being inserted or edited), as valueAt gives
    // them; valid until the dataset is next asked for a row.
    const std::vector<Value>& rowAt(long long row) const;
    std::string displayText(long long row, int field) const;
    // Rows whose values are held in memory at this moment: a few pages' worth, however many
    // rows have been read.
    long long rowsInMemory() const;

    // --- change notices
    void addLink(DataLink* link);
    void removeLink(DataLink* link);

protected:
    // Builds the row source for an open; throws on failure.
    virtual std::unique_ptr<RowSource> openSource() = 0;
    std::string prefixed(const std::string& message) const { return name_ + ": " + message; }

private:
    // The row being inserted or edited: its values are in the row buffer.
    bool isBufferedRow(long long row) const;
    void connectionClosing() override { close(); }
    void notify(DataEvent event);
    void setState(DataSetState s);
    void checkBrowseMode();  // ends insert/edit before a move
    void discardChanges();
    void requireField(int index, std::string_view name) const;
    long long rowCountAll();

    std::string name_;
    Connection* connection_;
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
