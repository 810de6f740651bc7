#pragma once
// DataLink: what listens to a dataset's change notices (a data source of the windows).
namespace store {

class Dataset;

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
    // The dataset is being destroyed: forget it. Comes after its Closed notice; never throws.
    virtual void dataSetDestroyed(Dataset* dataSet) noexcept = 0;
};

}  // namespace store
