#include "app/ShownTotals.h"

#include <QMetaObject>
#include <QTimer>

#include <cmath>

#include "store/data/BackgroundReader.h"
#include "store/engine/Connection.h"
#include "store/ledger/Report.h"
#include "store/values/Errors.h"
#include "ui/MessageDialogs.h"

namespace {

constexpr int kRetryMs = 20;                       // while a change is under way on the connection
enum ReadKind { kAllCount = 1, kShownCount = 2 };  // as the reader tells them apart

store::LedgerTotals operator+(store::LedgerTotals totals, const store::TotalsChange& change)
{
    totals.rows += change.rows;
    totals.incomeCents += std::llround(change.income * 100);
    totals.expenseCents += std::llround(change.expense * 100);
    return totals;
}

}  // namespace

ShownTotals::ShownTotals(store::Connection& connection, const store::FilteredTable& filtered, QObject* parent)
    : QObject(parent), connection_(connection), filtered_(filtered)
{
    updateLater();
}

// The reader goes first: nothing it reads is handed to this object once that is over.
ShownTotals::~ShownTotals() { reader_.reset(); }

QString ShownTotals::text(const store::LedgerTotals& totals)
{
    auto money = [](long long cents) { return QString::fromStdString(store::centsText(cents)); };
    return QStringLiteral("共 %1 笔　收入 %2　支出 %3　结余 %4")
        .arg(totals.rows)
        .arg(money(totals.incomeCents), money(totals.expenseCents), money(totals.balanceCents()));
}

void ShownTotals::setFiltered(bool filtered)
{
    filteredShown_ = filtered;
    shown_.reset();
    updateLater();
}

void ShownTotals::updateLater()
{
    if (updatePending_)
        return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        ui::guard([this] { update(); });
    });
}

void ShownTotals::update()
{
    if (!connection_.isOpen())
        return;
    if (delta_ && delta_->midChange()) {
        QTimer::singleShot(kRetryMs, this, [this] { updateLater(); });
        return;
    }
    if (!reader_)
        reader_ = std::make_unique<store::BackgroundReader>(connection_);
    if (!absorbChanges())
        countAll();
    if (filteredShown_)
        countShown();
    tell();
}

bool ShownTotals::absorbChanges()
{
    if (!delta_) {
        try {
            delta_ = std::make_unique<store::TotalsDelta>(connection_);
        } catch (const store::EngineError&) {  // a ledger without the columns summed
        }
        return false;
    }
    const std::optional<store::TotalsChange> change = delta_->take();
    if (!change) {
        delta_.reset();
        return absorbChanges();
    }
    allSince_ += *change;
    if (allCounting_ && !change->isNone())
        changedWhileCounting_ = true;
    return true;
}

void ShownTotals::countAll()
{
    if (allCounting_) {  // that count may have missed the change: it is made again when in
        changedWhileCounting_ = true;
        return;
    }
    allCounting_ = true;
    changedWhileCounting_ = false;
    reader_->post(
        [this](sqlite3* handle) {
            const store::LedgerTotals totals = store::ledgerTotals(handle, {});
            QMetaObject::invokeMethod(
                this, [this, totals] { allCounted(totals); }, Qt::QueuedConnection);
        },
        [this](const std::string& message) {
            QMetaObject::invokeMethod(
                this, [this, message] { allCounting_ = false, tellFailure(QString::fromStdString(message)); },
                Qt::QueuedConnection);
        },
        kAllCount);
}

// A count is taken only when no change was made through the connection since it was asked
// for: one made meanwhile may or may not be in it, so the ledger is counted again.
void ShownTotals::allCounted(const store::LedgerTotals& totals)
{
    if (delta_ && delta_->midChange()) {
        QTimer::singleShot(kRetryMs, this, [this, totals] { allCounted(totals); });
        return;
    }
    allCounting_ = false;
    if (delta_) {  // otherwise changes cannot be followed, and each is counted anew
        const std::optional<store::TotalsChange> change = delta_->take();
        if (change)
            allSince_ += *change;
        else
            delta_.reset(), absorbChanges();
        changedWhileCounting_ = changedWhileCounting_ || !change || !change->isNone();
    }
    if (changedWhileCounting_) {
        countAll();
        return;
    }
    all_ = totals;
    allSince_ = {};
    tell();
}

void ShownTotals::countShown()
{
    const int count = ++shownCount_;
    shownCounting_ = true;
    reader_->cancel(kShownCount);  // the rows it counts are no longer shown
    store::LedgerFilter filter = filtered_.filter();
    std::vector<long long> adopted = filtered_.adoptedRows();
    reader_->post(
        [this, count, filter, adopted](sqlite3* handle) {
            const store::LedgerTotals totals = store::ledgerTotals(handle, filter, adopted);
            QMetaObject::invokeMethod(
                this,
                [this, count, totals] {
                    if (count == shownCount_)
                        shownCounting_ = false, shown_ = totals, tell();
                },
                Qt::QueuedConnection);
        },
        [this](const std::string& message) {
            QMetaObject::invokeMethod(
                this, [this, message] { shownCounting_ = false, tellFailure(QString::fromStdString(message)); },
                Qt::QueuedConnection);
        },
        kShownCount);
}

void ShownTotals::tell()
{
    const std::optional<store::LedgerTotals> totals =
        filteredShown_ ? shown_ : (all_ ? std::optional(*all_ + allSince_) : std::nullopt);
    const QString line = totals ? text(*totals) : QStringLiteral("正在合计…");
    if (line != line_)
        emit textChanged(line_ = line);
}

void ShownTotals::tellFailure(const QString& message)
{
    line_ = QStringLiteral("无法合计：") + message;
    emit textChanged(line_);
}
