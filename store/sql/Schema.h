#pragma once
// The tables of a file as the statement translator reads them: what translateStatement is
// given, and what the reader of an open file's schema returns.
#include <string>
#include <vector>

namespace store {

// The tables (and views) of the file as the translator needs them: each column's name and
// declared type, in the table's column order.
struct SchemaColumn {
    std::string name;
    std::string declaredType;
};
struct SchemaTable {
    std::string name;
    std::vector<SchemaColumn> columns;
};
using Schema = std::vector<SchemaTable>;

}  // namespace store
