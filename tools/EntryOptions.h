#pragma once
// The options of plumeth-cli that describe one ledger entry: --name, --unit, --price,
// --quantity, --subtotal, --income and --remarks, as add and recur --add take them.
#include <set>
#include <string>

#include "store/ledger/LedgerEntry.h"
#include "tools/Args.h"

namespace cli {

inline const std::set<std::string> kEntryOptions = {"--name",     "--unit",     "--price",
                                                    "--quantity", "--subtotal", "--remarks"};

// The entry the options give; an empty subtotal when --subtotal is not given. Throws
// UsageError when --name, --unit, --price or --quantity is missing.
inline store::EntryInput entryOptions(const Args& a)
{
    store::EntryInput entry;
    entry.name = a.required("--name");
    entry.unit = a.required("--unit");
    entry.price = a.required("--price");
    entry.quantity = a.required("--quantity");
    entry.subtotal = a.option("--subtotal");
    entry.income = a.has("--income");
    entry.remarks = a.option("--remarks");
    return entry;
}

}  // namespace cli
