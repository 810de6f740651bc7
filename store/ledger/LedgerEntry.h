#pragma once
// One ledger entry as the entry dialog (and plumeth-cli add) hands it over, and the
// sequence that appends it to the ledger dataset.
#include <optional>
#include <string>
#include <string_view>

#include "store/values/Value.h"

namespace store {

class Dataset;

struct EntryInput {
    std::string name;
    std::string unit;
    std::string price;  // number texts, read when the row is made
    std::string quantity;
    std::string subtotal;
    bool income = false;
    std::string remarks;           // lines separated by CR LF
    std::optional<DateTime> date;  // set only when a date was chosen
};

// Appends one row: Append, set 名称 单位 单价 数量 小计 收支 备注 (and 日期 as date text
// when a date is given), Post. A step that fails throws its error; the half-made row is
// then cancelled, so nothing partial is ever stored by a later move or append.
void appendEntry(Dataset& ledger, const EntryInput& entry, char decimalSeparator);

// The current row of `ledger` as the entry controls show it: names and remarks as stored (a
// Null as an empty text), numbers in the general number form, the income flag. The date is
// left unset: it is written only when one is chosen.
EntryInput entryOfCurrentRow(const Dataset& ledger, char decimalSeparator);

// Corrects the current row of `ledger`, which must be browsing: edit, set, post, one
// transaction. Only the values of `after` that differ from `before` (the row as
// entryOfCurrentRow gave it) are written, and 日期 when `after` holds a date, so the values
// left alone keep every digit. A failing step throws its error; the edit is then cancelled and
// the row stays as it was.
void correctEntry(Dataset& ledger, const EntryInput& before, const EntryInput& after, char decimalSeparator);

// The subtotal of an entry: price times quantity, both read as doubles and multiplied in
// double precision, in the general number form (3.3 x 2 is "6.6", 1.1 x 3 is "3.3").
// Throws ConvertError for the first text that is not a number (the price is read first),
// OverflowError when a number or the product lies beyond the double range.
std::string subtotalOf(std::string_view price, std::string_view quantity, char decimalSeparator);

// The expense total of `item` ("全部" for every item) between two dates, both included.
std::string expenseTotalStatement(std::string_view item, const DateTime& from, const DateTime& to);

inline constexpr const char* kAllItems = "全部";

}  // namespace store
