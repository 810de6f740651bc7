#pragma once
// A bank or payment-app statement read as ledger rows, one at a time: CSV (see ImportCsv.h and
// ImportMapping.h), QIF (ImportQif.h) or OFX (ImportOfx.h). Each row comes as it will be
// stored, or with the reason it will not be.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ledger/import/ImportText.h"
#include "store/ledger/import/StatementRows.h"

namespace store {

// "csv", "qif", "ofx".
const char* formatName(StatementFormat format);
// The format named `name` (letter case ignored); nullopt for any other.
std::optional<StatementFormat> formatNamed(std::string_view name);

// Opens the statement at `path`. Throws ImportError when it cannot be opened, is empty, holds
// binary data, is no text in its encoding, or (CSV) has no header line or no date or amount
// column that the mapping names.
std::unique_ptr<StatementRows> openStatement(const std::string& path, const ImportOptions& options);

// The line of a CSV statement whose columns a mapping is made for: its header line when it has
// one, else its first line after the lines to skip; `isHeader` says which. For the import
// dialog to offer the columns of a statement that cannot be read without a mapping. Throws
// ImportError as openStatement does before it looks for the header.
std::vector<std::string> csvColumns(const std::string& path, const ImportOptions& options, bool& isHeader);

// The rows of a CSV statement (ImportCsv.h) mapped by ImportMapping.
std::unique_ptr<StatementRows> openCsvStatement(const std::string& path, const ImportOptions& options);

}  // namespace store
