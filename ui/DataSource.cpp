#include "ui/DataSource.h"

#include <algorithm>

namespace ui {

using store::DataEvent;

// ---------------------------------------------------------------- DataAware

DataAware::~DataAware()
{
    if (source_)
        source_->detach(this);
}

store::TDAODataset* DataAware::boundDataSet() const { return source_ ? source_->dataSet() : nullptr; }

void DataAware::bindSource(TDataSource* source)
{
    if (source == source_)
        return;
    if (source_) {
        bool wasOpen = boundDataSet() && boundDataSet()->Active();
        source_->detach(this);
        source_ = nullptr;
        if (wasOpen)
            dataEvent(DataEvent::Closed);
    }
    if (source) {
        source->attach(this);
        source_ = source;
        if (boundDataSet() && boundDataSet()->Active())
            dataEvent(DataEvent::Opened);
    }
}

// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(std::string name) : name_(std::move(name)) {}

TDataSource::~TDataSource()
{
    bool wasOpen = dataSet_ && dataSet_->Active();
    if (dataSet_)
        dataSet_->removeLink(this);
    dataSet_ = nullptr;
    auto controls = controls_;
    for (DataAware* control : controls) {
        control->source_ = nullptr;
        if (wasOpen) {
            try {
                control->dataEvent(store::DataEvent::Closed);  // let go of the dataset's rows
            } catch (...) {
            }
        }
    }
}

void TDataSource::setDataSet(store::TDAODataset* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        dataSet_->removeLink(this);
        bool wasOpen = dataSet_->Active();
        dataSet_ = nullptr;
        if (wasOpen)
            dataSetEvent(DataEvent::Closed);
    }
    if (dataSet) {
        dataSet->addLink(this);
        dataSet_ = dataSet;
        if (dataSet->Active())
            dataSetEvent(DataEvent::Opened);
    }
}

void TDataSource::dataSetEvent(DataEvent event)
{
    auto controls = controls_;  // a control may unbind while it hears the notice
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        (*it)->dataEvent(event);
}

void TDataSource::attach(DataAware* control)
{
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
}

void TDataSource::detach(DataAware* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

}  // namespace ui
