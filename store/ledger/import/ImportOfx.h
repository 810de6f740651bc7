#pragma once
// The rows of an OFX statement (Open Financial Exchange), 1.x in SGML or 2.x in XML, as read by
// the OFX library: each bank or card transaction (STMTTRN) is one row, its NAME (else its
// MEMO) the name, the amount's sign the income flag, the rest in the remarks.
#include <memory>
#include <string>

#include "store/ledger/import/StatementRows.h"

namespace store {

// Opens an OFX statement. Throws ImportError as openStatement does, and when the file holds no
// OFX element or the library finds no statement in it.
std::unique_ptr<StatementRows> openOfxStatement(const std::string& path, const ImportOptions& options);

}  // namespace store
