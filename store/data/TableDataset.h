#pragma once
// TableDataset: every row of one table, in the table's own order.
#include "store/data/Dataset.h"

namespace store {

class TableDataset : public Dataset {
public:
    TableDataset(std::string componentName, Connection* connection, std::string tableName)
        : Dataset(std::move(componentName), connection), tableName_(std::move(tableName))
    {
    }
    ~TableDataset() override = default;
    const std::string& tableName() const { return tableName_; }

protected:
    std::unique_ptr<RowSource> openSource() override;

private:
    std::string tableName_;
};

}  // namespace store
