/*
 * Turns an EntryInput into a new ledger row or a correction of the current one, and reads the
 * current row back into the same form. Number texts are read as doubles with the caller's decimal
 * separator. Any failure cancels the half-made insert or edit before the error is rethrown. Also
 * computes subtotals and builds the expense-total SQL statement.
 */
#include "store/ledger/LedgerEntry.h"

#include <cmath>

#include "store/data/Dataset.h"
#include "store/ledger/LedgerColumns.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"

namespace store {
namespace {

// Texts are returned as stored, doubles in the general form with `sep`, and 64-bit integers in
// decimal. Any other value, such as Null or a bool, becomes an empty text.
std::string textOf(const Value& v, char sep)
{
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* d = std::get_if<double>(&v))
        return formatGeneral(*d, sep);
    if (auto* n = std::get_if<std::int64_t>(&v))
        return std::to_string(*n);
    return "";
}

}  // namespace

void appendEntry(Dataset& ledger, const EntryInput& e, char sep)
{
    // The row is opened first, so every later step that throws leaves an insert that must be
    // cancelled.
    ledger.append();
    try {
        ledger.setField(column::kName, e.name);
        ledger.setField(column::kUnit, e.unit);
        ledger.setField(column::kPrice, readNumberTextDouble(e.price, sep));
        ledger.setField(column::kQuantity, readNumberTextDouble(e.quantity, sep));
        ledger.setField(column::kSubtotal, readNumberTextDouble(e.subtotal, sep));
        ledger.setField(column::kIncome, e.income);
        ledger.setField(column::kRemarks, e.remarks);
        if (e.date)
            ledger.setField(column::kDate, dateText(*e.date));
        ledger.post();
    } catch (...) {
        // Cancel runs only while the dataset is still inserting, because a post that failed part
        // way may have left it in another state.
        if (ledger.state() == DataSetState::Insert)
            ledger.cancel();
        throw;
    }
}

EntryInput entryOfCurrentRow(const Dataset& ledger, char sep)
{
    auto text = [&](const char* name) { return textOf(ledger.fieldByName(name), sep); };
    EntryInput e;
    e.name = text(column::kName);
    e.unit = text(column::kUnit);
    e.price = text(column::kPrice);
    e.quantity = text(column::kQuantity);
    e.subtotal = text(column::kSubtotal);
    Value income = ledger.fieldByName(column::kIncome);
    // Income is true only for a stored bool true; a Null or a number reads as false.
    e.income = std::holds_alternative<bool>(income) && std::get<bool>(income);
    e.remarks = text(column::kRemarks);
    return e;
}

void correctEntry(Dataset& ledger, const EntryInput& before, const EntryInput& after, char sep)
{
    // Editing from any state other than browse, or with no current row, would mix this correction
    // with another pending change.
    if (ledger.state() != DataSetState::Browse || ledger.currentRow() < 0)
        throw DatabaseError(ledger.name() + ": Cannot correct a row while another is being added or edited");
    ledger.edit();
    try {
        // The comparison is between texts, so "6.60" against a shown "6.6" counts as a change, and
        // that value is read and written again.
        auto text = [&](const char* name, const std::string& was, const std::string& is) {
            if (is != was)
                ledger.setField(name, is);
        };
        // A changed number text is read with the same separator as at entry, so "3,3" with ',' is
        // 3.3.
        auto number = [&](const char* name, const std::string& was, const std::string& is) {
            if (is != was)
                ledger.setField(name, readNumberTextDouble(is, sep));
        };
        text(column::kName, before.name, after.name);
        text(column::kUnit, before.unit, after.unit);
        number(column::kPrice, before.price, after.price);
        number(column::kQuantity, before.quantity, after.quantity);
        number(column::kSubtotal, before.subtotal, after.subtotal);
        if (after.income != before.income)
            ledger.setField(column::kIncome, after.income);
        text(column::kRemarks, before.remarks, after.remarks);
        if (after.date)
            ledger.setField(column::kDate, dateText(*after.date));
        ledger.post();
    } catch (...) {
        if (ledger.state() == DataSetState::Edit)
            ledger.cancel();
        throw;
    }
}

std::string subtotalOf(std::string_view price, std::string_view quantity, char sep)
{
    double p = readNumberTextDouble(price, sep);
    double q = readNumberTextDouble(quantity, sep);
    double product = p * q;
    // Reading caught numbers beyond range; this check catches a product of two finite numbers that
    // overflows, such as 1e200 times 1e200.
    if (std::isinf(product))
        throw OverflowError(kFloatOverflow);
    return formatGeneral(product, sep);
}

std::string expenseTotalStatement(std::string_view item, const DateTime& from, const DateTime& to)
{
    // BETWEEN includes both ends, so a row dated exactly `to` is counted.
    std::string range = std::string(column::kDate) + " between #" + dateText(from) + "# and #" + dateText(to) + "#";
    // 收支=False keeps only expense rows, so incomes never enter the sum.
    std::string head = std::string("select sum(") + column::kSubtotal + ") as 当天支出 from " + kLedgerTable +
                       " where " + column::kIncome + "=False and ";
    if (item == kAllItems)
        return head + range;
    return head + column::kName + "='" + std::string(item) + "' and " + range;
}

}  // namespace store
