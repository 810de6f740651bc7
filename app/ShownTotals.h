#pragma once
// ShownTotals: the count and sums of the rows the main grid shows, as the status bar's line.
// Counting a million rows takes a while, so it never happens on the window's thread: the
// whole ledger is counted once, on a reader of its own, and then followed change by change
// (see TotalsDelta); the rows a filter lets through are counted again, on the same reader,
// whenever the filter or those rows change. Until a count is in, the line says so.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "store/ledger/FilteredTable.h"
#include "store/ledger/TotalsDelta.h"

namespace store {
class BackgroundReader;
class Connection;
}  // namespace store

class ShownTotals : public QObject {
    Q_OBJECT
public:
    // The line follows `connection`'s ledger, or `filtered`'s rows once setFiltered(true).
    ShownTotals(store::Connection& connection, const store::FilteredTable& filtered, QObject* parent = nullptr);
    ~ShownTotals() override;

    // The grid shows the filtered rows (true) or the whole ledger (false) from now on.
    void setFiltered(bool filtered);
    // Rows were added, changed or deleted, or the filtered rows were opened anew: the line
    // follows once the event that changed them is over.
    void updateLater();

    // Whether the line is final: no count is asked for or under way.
    bool isSettled() const { return !updatePending_ && !allCounting_ && !shownCounting_; }

    // "共 3 笔　收入 10.00　支出 2.50　结余 7.50".
    static QString text(const store::LedgerTotals& totals);

signals:
    void textChanged(const QString& text);

private:
    void update();
    // Takes in the changes made since the last look; false when they can no longer be known
    // (the whole ledger is then counted again).
    bool absorbChanges();
    void countAll();
    void allCounted(const store::LedgerTotals& totals);
    void countShown();
    void tell();
    void tellFailure(const QString& message);

    store::Connection& connection_;
    const store::FilteredTable& filtered_;
    std::unique_ptr<store::BackgroundReader> reader_;
    std::unique_ptr<store::TotalsDelta> delta_;
    bool filteredShown_ = false;
    bool updatePending_ = false;
    // The whole ledger: as last counted, and the changes made through the connection since.
    std::optional<store::LedgerTotals> all_;
    store::TotalsChange allSince_;
    bool allCounting_ = false;
    bool changedWhileCounting_ = false;
    // The filtered rows: as last counted, and which count is the newest asked for.
    std::optional<store::LedgerTotals> shown_;
    int shownCount_ = 0;
    bool shownCounting_ = false;
    QString line_;  // the line told last
};
