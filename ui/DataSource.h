#pragma once
// DataSource links one dataset to the data-aware controls bound to it, and DataAware is
// what such a control is: every change notice of the dataset reaches it through the source.
#include <string>
#include <vector>

#include "store/data/Dataset.h"

namespace ui {

class DataSource;

// Base of the data-aware controls (grid, navigator, memo).
class DataAware {
public:
    DataAware() = default;
    virtual ~DataAware();
    DataAware(const DataAware&) = delete;
    DataAware& operator=(const DataAware&) = delete;

    // A change notice of the bound dataset. May throw: the notice then goes no further.
    virtual void dataEvent(store::DataEvent event) = 0;

    DataSource* boundSource() const { return source_; }
    // The bound source's dataset, or nullptr.
    store::Dataset* boundDataSet() const;

protected:
    // Binds to `source` (nullptr unbinds). The control hears Closed from the old source's
    // open dataset and Opened from the new one's; an exception from either leaves this call.
    void bindSource(DataSource* source);

private:
    friend class DataSource;
    DataSource* source_ = nullptr;
};

// A data source and its dataset may be destroyed in either order: whichever goes first
// unlinks itself, and the controls go empty.
class DataSource : public store::DataLink {
public:
    explicit DataSource(std::string name = "DataSource1");
    ~DataSource() override;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::string& name() const { return name_; }

    // Links a dataset (nullptr unlinks). Controls hear Closed for an open old dataset and
    // Opened for an open new one; an exception from a control leaves this call.
    void setDataSet(store::Dataset* dataSet);
    store::Dataset* dataSet() const { return dataSet_; }

    // Hands the notice to the bound controls, the most recently bound first. An exception
    // from a control leaves this call at once: controls bound before it do not hear it.
    void dataSetEvent(store::DataEvent event) override;
    // The dataset is going away: the source forgets it (its controls heard Closed already).
    void dataSetDestroyed(store::Dataset* dataSet) noexcept override;

    const std::vector<DataAware*>& controls() const { return controls_; }

private:
    friend class DataAware;
    void attach(DataAware* control);
    void detach(DataAware* control);

    std::string name_;
    store::Dataset* dataSet_ = nullptr;
    std::vector<DataAware*> controls_;  // in order of binding
};

}  // namespace ui
