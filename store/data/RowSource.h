#pragma once
// RowSource: where a dataset's rows come from. See KeysetSource (rows of one table, addressed
// by rowid) and StreamSource (a read-only result, read as it is scrolled).
#include <vector>

#include "store/values/FieldKinds.h"
#include "store/values/Value.h"

namespace store {

class RowSource {
public:
    virtual ~RowSource() = default;
    const std::vector<FieldDef>& fields() const { return fields_; }
    virtual bool updatable() const = 0;
    virtual long long knownRows() const = 0;
    virtual bool allKnown() const = 0;
    virtual void fetch(long long upTo) = 0;
    virtual Value value(long long row, int field) = 0;
    // Every value of a known row; valid until the source is next asked for a row.
    virtual const std::vector<Value>& rowValues(long long row) = 0;
    // How many rows' values are held in memory at this moment.
    virtual long long rowsInMemory() const = 0;
    // Changing rows; only an updatable source is asked. Each is one transaction of its own:
    // done when it returns, or nothing changed and EngineError thrown.
    virtual long long insert(const std::vector<Value>&, const std::vector<bool>&) { return -1; }
    virtual void update(long long, const std::vector<Value>&, const std::vector<bool>&) {}
    virtual void remove(long long) {}
    // Takes in a row that a statement of our own has just added to the table, as the last
    // row; returns its position.
    virtual long long adopt(long long) { return -1; }

protected:
    std::vector<FieldDef> fields_;
};

}  // namespace store
