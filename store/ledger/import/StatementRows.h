#pragma once
// What a statement reader gives: the options it is opened with, the rows it reads one at a
// time and what it found out about the file. The readers (ImportCsvStatement.cpp, ImportQif.h,
// ImportOfx.h) implement StatementRows; ImportStatement.h opens the right one.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/ledger/import/ImportMapping.h"
#include "store/values/Value.h"

namespace store {

enum class StatementFormat { Csv, Qif, Ofx };

struct ImportOptions {
    std::optional<StatementFormat> format;                 // unset: from the file's name, else its first bytes
    std::string encoding = "auto";                         // or an encoding name: "utf-8", "gb18030"
    char separator = 0;                                    // CSV: 0 to detect
    int skipLines = -1;                                    // CSV: lines before the header; -1 to find the header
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

}  // namespace store
