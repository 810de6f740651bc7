#pragma once
// FilteredTable: the ledger rows that match a filter (a text, a period, income or expense),
// in the order of one column or in the table's own order. Like every table dataset it is a
// keyset of rowids read as it is scrolled, so no row is loaded before it is shown; rows are
// changed and deleted through it as through the table itself. LedgerTotals: the count and the
// sums of what such a dataset shows.
#include <string>
#include <vector>

struct sqlite3;

#include "store/data/TableDataset.h"
#include "store/ledger/Report.h"

namespace store {

enum class EntryKind { All, Income, Expense };

struct LedgerFilter {
    std::string text;     // found anywhere in 名称, 单位 or 备注, letter case ignored; "" finds all
    ReportPeriod period;  // whole days; everything when both ends are open
    EntryKind kind = EntryKind::All;
    bool isEmpty() const { return text.empty() && period.isEverything() && kind == EntryKind::All; }
    bool operator==(const LedgerFilter& other) const;
};

struct LedgerOrder {
    std::string column;  // "" is the table's own order
    bool descending = false;
    bool isTableOrder() const { return column.empty(); }
    bool operator==(const LedgerOrder&) const = default;
};

struct LedgerTotals {
    long long rows = 0;
    long long incomeCents = 0;   // 小计 of the rows whose 收支 is true
    long long expenseCents = 0;  // 小计 of the rows whose 收支 is false
    long long balanceCents() const { return incomeCents - expenseCents; }
};

// The engine condition of `filter` over table1's columns, with `:text` standing for the text
// ("" when the filter is empty). The text is never written into the statement.
std::string filterCondition(const LedgerFilter& filter);

// The count and sums of the rows of table1 that match `filter`, and of the rows `alsoRowids`
// whether they match or not. Runs one statement on the connection. Throws EngineError.
LedgerTotals ledgerTotals(Connection& connection, const LedgerFilter& filter,
                          const std::vector<long long>& alsoRowids = {});
// The same on a bare handle, as a BackgroundReader's reads are given one.
LedgerTotals ledgerTotals(sqlite3* handle, const LedgerFilter& filter, const std::vector<long long>& alsoRowids = {});

class FilteredTable : public TableDataset {
public:
    FilteredTable(std::string componentName, Connection* connection, std::string tableName)
        : TableDataset(std::move(componentName), connection, std::move(tableName))
    {
    }

    // Both take effect at the next open.
    void setFilter(LedgerFilter filter) { filter_ = std::move(filter); }
    void setOrder(LedgerOrder order) { order_ = std::move(order); }
    const LedgerFilter& filter() const { return filter_; }
    const LedgerOrder& order() const { return order_; }

    // Shows, as the last rows, the rows that were added to the table since the open (by the
    // entry dialog through the ledger, or by undeleting), whether they match the filter or
    // not; they stay until the next open. Returns how many of them do not match. The dataset
    // must be open and browsing. Throws EngineError.
    int adoptNewRows();

    // The count and sums of the rows this dataset shows: the rows that matched at the open
    // and the rows adopted since, as they are stored now. Throws EngineError.
    LedgerTotals totals();
    // The rows adopted since the open.
    const std::vector<long long>& adoptedRows() const { return adopted_; }

protected:
    std::unique_ptr<RowSource> openSource() override;

private:
    long long newestRowid();

    LedgerFilter filter_;
    LedgerOrder order_;
    long long newestAtOpen_ = 0;
    std::vector<long long> adopted_;
};

}  // namespace store
