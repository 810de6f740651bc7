#pragma once
// A bank or payment-app statement read as ledger rows, one at a time: CSV (see ImportCsv.h and
// ImportMapping.h), QIF (ImportQif.h) or OFX (ImportOfx.h). Each row comes as it will be
// stored, or with the reason it will not be.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/ImportMapping.h"
#include "store/ImportText.h"
#include "store/Value.h"

namespace store {

enum class StatementFormat { Csv, Qif, Ofx };

// "csv", "qif", "ofx".
const char* formatName(StatementFormat format);
// The format named `name` (letter case ignored); nullopt for any other.
std::optional<StatementFormat> formatNamed(std::string_view name);

struct ImportOptions {
    std::optional<StatementFormat> format;  // unset: from the file's name, else its first bytes
    std::string encoding = "auto";          // or an encoding name: "utf-8", "gb18030"
    char separator = 0;                     // CSV: 0 to detect
    int skipLines = -1;                     // CSV: lines before the header; -1 to find the header
    std::vector<std::pair<std::string, std::string>> map;  // CSV: COLUMN=FIELD pairs
};

// A ledger row as an import stores it: the columns the entry dialog sets, with a date always.
struct ImportedRow {
    std::string name;
    std::string unit;
    double price = 0;
    double quantity = 1;
    double subtotal = 0;
    bool income = false;
    std::string remarks;  // lines separated by CR LF
    DateTime date;
};

enum class RowOutcome {
    Added,      // stored (or, in a dry run, would be)
    Duplicate,  // the same date, amount and name as a row of the ledger or earlier in the file
    LeftOut,    // a line that is no transaction: a note, a transfer that is neither income nor expense
    Refused,    // a transaction that does not read: its date or amount, above all
};

struct StatementRow {
    long long line = 0;  // where the row begins in the file, from 1
    RowOutcome outcome = RowOutcome::Added;
    std::string reason;  // why it was left out or refused
    ImportedRow row;     // for Added and Duplicate
};

// What reading the statement found out, for the import dialog to show and change.
struct StatementFacts {
    StatementFormat format = StatementFormat::Csv;
    std::string encoding;
    char separator = ',';      // CSV
    long long headerLine = 0;  // CSV: 0 when there is no header line
    ImportMapping mapping;     // CSV
};

class StatementRows {
public:
    virtual ~StatementRows() = default;
    const StatementFacts& facts() const { return facts_; }
    // The next row, Added, LeftOut or Refused (duplicates are found by the import); false at
    // the end. Throws ImportError naming the line when the file stops being readable.
    virtual bool next(StatementRow& row) = 0;
    virtual long long bytesRead() const = 0;
    virtual long long totalBytes() const = 0;

protected:
    StatementFacts facts_;
};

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
