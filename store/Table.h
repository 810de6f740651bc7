#pragma once
// TDAOTable: every row of one table, in the table's own order.
#include "store/Dataset.h"

namespace store {

class TDAOTable : public TDAODataset {
public:
    explicit TDAOTable(std::string componentName = "DAOTable1") : TDAODataset(std::move(componentName)) {}
    ~TDAOTable() override = default;
    std::string TableName;

protected:
    std::unique_ptr<RowSource> openSource() override;
};

}  // namespace store
