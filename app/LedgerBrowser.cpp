#include "app/LedgerBrowser.h"

#include <QHeaderView>
#include <QTimer>

#include <functional>

#include "app/ShownTotals.h"
#include "ui/DataGrid.h"
#include "ui/DataSource.h"
#include "ui/MessageDialogs.h"

// Hears one dataset's notices for the browser.
class LedgerBrowser::Listener : public store::DataLink {
public:
    Listener(store::Dataset& dataSet, std::function<void(store::DataEvent)> heard)
        : dataSet_(&dataSet), heard_(std::move(heard))
    {
        dataSet_->addLink(this);
    }
    ~Listener() override
    {
        if (dataSet_)
            dataSet_->removeLink(this);
    }
    void dataSetEvent(store::DataEvent event) override { heard_(event); }
    void dataSetDestroyed(store::Dataset*) noexcept override { dataSet_ = nullptr; }

private:
    store::Dataset* dataSet_;
    std::function<void(store::DataEvent)> heard_;
};

LedgerBrowser::LedgerBrowser(store::TableDataset& ledger, ui::DataSource& source, ui::DataGrid& grid, QObject* parent)
    : QObject(parent), ledger_(ledger), source_(source), grid_(grid),
      filtered_(ledger.name(), ledger.connection(), ledger.tableName()),
      ledgerListener_(std::make_unique<Listener>(ledger, [this](store::DataEvent e) { ledgerChanged(e); })),
      filteredListener_(std::make_unique<Listener>(filtered_, [this](store::DataEvent e) { filteredChanged(e); })),
      totals_(new ShownTotals(*ledger.connection(), filtered_, this))
{
    filtered_.locale = ledger.locale;
    connect(totals_, &ShownTotals::textChanged, this, &LedgerBrowser::totalsChanged);
}

LedgerBrowser::~LedgerBrowser()
{
    if (source_.dataSet() == &filtered_)
        source_.setDataSet(nullptr);
}

bool LedgerBrowser::isFiltered() const { return source_.dataSet() == &filtered_; }

namespace {

// Keeps the widths the user gave the grid's columns while the grid is bound anew.
class KeptWidths {
public:
    explicit KeptWidths(QHeaderView* header) : header_(header)
    {
        for (int c = 0; c < header->count(); ++c)
            widths_.push_back(header->sectionSize(c));
    }
    ~KeptWidths()
    {
        for (int c = 0; c < header_->count() && c < static_cast<int>(widths_.size()); ++c)
            header_->resizeSection(c, widths_[static_cast<std::size_t>(c)]);
    }
    KeptWidths(const KeptWidths&) = delete;
    KeptWidths& operator=(const KeptWidths&) = delete;

private:
    QHeaderView* header_;
    std::vector<int> widths_;
};

}  // namespace

void LedgerBrowser::show(const store::LedgerFilter& filter, const store::LedgerOrder& order)
{
    KeptWidths widths(grid_.horizontalHeader());
    filtered_.setFilter(filter);
    filtered_.setOrder(order);
    filtered_.close();
    if (filter.isEmpty() && order.isTableOrder()) {
        if (ledgerStale_ && ledger_.isActive()) {  // the ledger's keyset and cache still hold the old rows
            ledgerStale_ = false;
            ledger_.close();
            ledger_.open();
            ledger_.last();
        }
        bind(&ledger_);
        totals_->setFiltered(false);
        return;
    }
    try {
        filtered_.open();
    } catch (...) {
        bind(&ledger_);
        totals_->setFiltered(false);
        throw;
    }
    bind(&filtered_);
    totals_->setFiltered(true);
}

void LedgerBrowser::bind(store::Dataset* dataSet)
{
    if (source_.dataSet() != dataSet)
        source_.setDataSet(dataSet);
}

void LedgerBrowser::ledgerChanged(store::DataEvent event)
{
    if (event != store::DataEvent::RowsChanged)
        return;
    if (isFiltered())  // told while the ledger posts: taken in once that is over
        QTimer::singleShot(0, this, ui::guarded([this] { adoptNewRows(); }));
    totals_->updateLater();
}

void LedgerBrowser::filteredChanged(store::DataEvent event)
{
    if (event != store::DataEvent::RowsChanged)
        return;
    ledgerStale_ = true;
    totals_->updateLater();
}

void LedgerBrowser::adoptNewRows()
{
    if (!isFiltered() || filtered_.state() != store::DataSetState::Browse)
        return;
    const int unmatched = filtered_.adoptNewRows();  // the totals follow: ledgerChanged asked for them after this
    if (unmatched > 0)
        emit unmatchedRowsShown(unmatched);
}
