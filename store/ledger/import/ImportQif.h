#pragma once
// The rows of a QIF statement (Quicken Interchange Format): records of lines whose first letter
// says what they hold (D date, T or U amount, P payee, M memo, L category, N number, A address,
// S E $ a split), ended by "^", under a "!Type:Bank", "!Type:Cash" or "!Type:CCard" header.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/ledger/import/StatementRows.h"

namespace store {

// A QIF date: "7/2/2008", "07/02/08", "7/ 2'08" (the apostrophe marks the years 2000 on),
// "02.07.2008" (day first), "2008-07-02". Slashes put the month first unless `dayFirst`.
std::optional<DateTime> readQifDate(std::string_view text, bool dayFirst);

// Opens a QIF statement. Throws ImportError as openStatement does, and when the file has no
// "!Type:" header line.
std::unique_ptr<StatementRows> openQifStatement(const std::string& path, const ImportOptions& options);

}  // namespace store
