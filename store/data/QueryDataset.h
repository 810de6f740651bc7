#pragma once
// QueryDataset: the rows of one statement in the users' SQL dialect.
#include <memory>
#include <vector>

#include "store/data/Dataset.h"
#include "store/data/SchemaReader.h"
#include "store/values/ParameterValues.h"

namespace store {

class ResultReader;
struct Translation;

class QueryDataset : public Dataset {
public:
    QueryDataset(std::string componentName, Connection* connection) : Dataset(std::move(componentName), connection) {}
    ~QueryDataset() override = default;

    // The statement, one text per line. Changing it does not close or open the dataset.
    std::vector<std::string> sql;
    char macroChar = '%';
    // Typed values of the statement's parameters, by name. Each is converted by its
    // parameter's declared type and bound when the dataset opens; a parameter without a
    // value makes the open fail with "Too few parameters. Expected N.".
    ParameterTexts parameterTexts;

    // The parameters the statement asks for, in the order they are numbered (declared ones
    // first). Reads the statement only: nothing is run, the dataset is neither opened nor
    // closed. Throws as open() does for a statement that cannot be read.
    std::vector<StatementParameter> parameters();

    // The text the last open handed on after preparation, before translation.
    const std::string& preparedText() const { return prepared_; }
    // The engine statement the last open ran.
    const std::string& engineText() const { return engineText_; }

    // The statement's rows for one reading from the first to the last, as printing them needs:
    // no moves, no row buffer, nothing kept. The rows come in the order the dataset would show
    // them; an updatable statement that the engine reads as a plain scan needs no keyset for
    // that. The dataset itself is neither opened nor closed. Throws as open() does.
    std::unique_ptr<ResultReader> readForward();

protected:
    std::unique_ptr<RowSource> openSource() override;

private:
    // Prepares and translates the statement, refusing anything but one SELECT.
    Translation translate();
    // The bound values of `t`'s parameters; throws as parameterBindings does.
    std::vector<Value> parameterValues(const Translation& t) const;

    std::string prepared_;
    std::string engineText_;
    SchemaCache schemaCache_;  // the tables that statements are translated against
};

}  // namespace store
