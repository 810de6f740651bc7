#pragma once
// LedgerBrowser: decides which rows the main grid shows. With no filter and the table's own
// order it shows the ledger dataset itself, exactly as always; otherwise a FilteredTable over
// the same file, bound to the same data source, so that the grid and the navigator work over
// what is shown. Rows the entry dialog (or an undelete) adds to the ledger meanwhile are shown
// last whether they match or not, until the filter changes. Its ShownTotals keep the count
// and sums of what is shown up to date.
#include <QObject>

#include <memory>

#include "store/ledger/FilteredTable.h"

class ShownTotals;

namespace ui {
class DataGrid;
class DataSource;
}  // namespace ui

class LedgerBrowser : public QObject {
    Q_OBJECT
public:
    // `source` is bound to `ledger` and `grid` to `source`; all three outlive the browser.
    LedgerBrowser(store::TableDataset& ledger, ui::DataSource& source, ui::DataGrid& grid, QObject* parent = nullptr);
    ~LedgerBrowser() override;

    // Shows the rows that match `filter`, in `order`, from the first (the ledger itself where
    // it stands, when neither narrows nor orders). The columns keep their widths. Throws what
    // opening throws; the grid then shows the ledger.
    void show(const store::LedgerFilter& filter, const store::LedgerOrder& order);
    const store::LedgerFilter& filter() const { return filtered_.filter(); }
    const store::LedgerOrder& order() const { return filtered_.order(); }

    // Whether the grid shows the filtered rows rather than the ledger.
    bool isFiltered() const;
    // The filtered rows (open while isFiltered()).
    store::FilteredTable& filteredRows() { return filtered_; }
    // The count and sums of what is shown.
    const ShownTotals& totals() const { return *totals_; }

signals:
    // The totals line changed (see ShownTotals).
    void totalsChanged(const QString& text);
    // Rows were added that the filter does not let through; they are shown all the same.
    void unmatchedRowsShown(int count);

private:
    class Listener;
    void ledgerChanged(store::DataEvent event);
    void filteredChanged(store::DataEvent event);
    void adoptNewRows();
    // Binds the grid's source to `dataSet`.
    void bind(store::Dataset* dataSet);

    store::TableDataset& ledger_;
    ui::DataSource& source_;
    ui::DataGrid& grid_;
    store::FilteredTable filtered_;
    std::unique_ptr<Listener> ledgerListener_;
    std::unique_ptr<Listener> filteredListener_;
    ShownTotals* totals_;       // a child
    bool ledgerStale_ = false;  // rows were changed through the filtered rows
};
