#pragma once
// Recurring entries: a template holds an entry's values (name, unit, price, quantity,
// subtotal, income flag, remarks) and a rule (RecurringRule.h), with a first day and an
// optional last one. Every occurrence of the rule on a day that has come is due until it is
// posted (a ledger row dated that day, after a confirmation) or skipped; nothing is ever
// posted by itself. Each template remembers the first occurrence not yet handled; one
// handled out of turn (while an earlier one waits) is noted beside it until that one is
// handled too. Every change is one transaction, begun after the before-change hook.
#include <optional>
#include <string>
#include <vector>

#include "store/ledger/LedgerEntry.h"
#include "store/ledger/RecurringRule.h"
#include "store/values/Value.h"

namespace store {

class Connection;
class Dataset;

// The most occurrences of one template listed as due at a time.
inline constexpr int kMostDuePerTemplate = 500;

struct RecurringTemplate {
    long long id = 0;
    std::string name, unit;
    double price = 0, quantity = 0, subtotal = 0;
    bool income = false;
    std::string remarks;
    RecurringRule rule;
    DateTime from;                  // the first day
    std::optional<DateTime> until;  // the last day, if any
    std::optional<DateTime> next;   // the first occurrence not yet handled; none when all are
};

// Makes a template from `entry` (number texts read with `decimalSeparator`; an empty subtotal
// is price times quantity, as the entry dialog computes it) with `rule`, from `from` to
// `until` (both included). Returns its id. Throws ConvertError or OverflowError for an amount
// that is not a number, DatabaseError when `until` lies before `from` or the rule has no day
// between them.
long long addRecurring(Connection& connection, const EntryInput& entry, const RecurringRule& rule, const DateTime& from,
                       const std::optional<DateTime>& until, char decimalSeparator);

// The templates in the order they were made; none when the file has no planning tables.
std::vector<RecurringTemplate> listRecurring(Connection& connection);

// Removes template `id` (the rows it posted stay in the ledger). Throws DatabaseError when
// there is none.
void removeRecurring(Connection& connection, long long id);

struct DueEntry {
    RecurringTemplate entry;  // the template
    DateTime date;            // the occurrence
};

// Every occurrence due on `today`: those of each template from its first one not yet handled
// up to `today` and its last day, less those handled out of turn, at most
// kMostDuePerTemplate of each template; by date, then template.
std::vector<DueEntry> dueEntries(Connection& connection, const DateTime& today);

// Posts the occurrence of template `id` on `date` to `ledger` (the open table1 dataset,
// browsing; it is left on the new row) as a row dated that day with the template's values,
// the subtotal replaced by `amount` when one is given (and with a quantity of 1 the price
// too), and marks it handled, in one transaction. Returns the new row's rowid. Throws
// DatabaseError when that occurrence is not due (handled already, say by another program).
long long postDue(Dataset& ledger, long long id, const DateTime& date, std::optional<double> amount = std::nullopt);

// Marks the occurrence of template `id` on `date` handled without posting it. Throws
// DatabaseError as postDue does.
void skipDue(Connection& connection, long long id, const DateTime& date);

}  // namespace store
