#pragma once
// TDAOQuery: the rows of one statement in the users' SQL dialect.
#include <vector>

#include "store/Dataset.h"

namespace store {

class TDAOQuery : public TDAODataset {
public:
    explicit TDAOQuery(std::string componentName = "DAOQuery1") : TDAODataset(std::move(componentName)) {}
    ~TDAOQuery() override = default;

    // The statement, one text per line. Changing it does not close or open the dataset.
    std::vector<std::string> SQL;
    char MacroChar = '%';

    // The text the last open handed on after preparation, before translation.
    const std::string& PreparedText() const { return prepared_; }
    // The engine statement the last open ran.
    const std::string& EngineText() const { return engineText_; }

protected:
    std::unique_ptr<RowSource> openSource() override;

private:
    std::string prepared_;
    std::string engineText_;
};

}  // namespace store
