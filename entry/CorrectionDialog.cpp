/*
 * Builds the correction dialog on a shared EntryForm whose append button is relabelled as save.
 * correctCurrentRow fills the form from the ledger's current row and keeps what the controls then
 * hold in shown_; saveCorrection passes shown_ and the edited entry to correctEntry inside the
 * budget notice, then closes.
 */
#include "entry/CorrectionDialog.h"

#include "entry/BudgetNotice.h"
#include "entry/EntryForm.h"
#include "store/data/TableDataset.h"
#include "store/ledger/LedgerColumns.h"
#include "store/values/DateText.h"
#include "ui/ModalShow.h"
#include "ui_EntryDialog.h"

CorrectionDialog::CorrectionDialog(store::TableDataset& ledger, store::TableDataset& lookup, QWidget* parent)
    : QDialog(parent), ledger_(ledger), form_(new EntryForm(this, lookup, ledger.locale))
{
    setObjectName(QStringLiteral("CorrectionDialog"));
    setWindowTitle(QStringLiteral("修改记录"));
    form_->ui().appendButton->setText(QStringLiteral("保存"));
    form_->ui().appendButton->setAccessibleName(QStringLiteral("保存"));
    // Going through handle, an exception from saveCorrection is shown and skips accept(), so the
    // dialog stays open.
    connect(form_->ui().appendButton, &QPushButton::clicked, this,
            [this] { form_->handle([this] { saveCorrection(); }); });
}

CorrectionDialog::~CorrectionDialog() = default;

bool CorrectionDialog::canCorrect() const
{
    return ledger_.isActive() && ledger_.canModify() && ledger_.state() == store::DataSetState::Browse &&
           ledger_.currentRow() >= 0;
}

void CorrectionDialog::correctCurrentRow()
{
    if (!canCorrect())
        return;
    store::Value date = ledger_.fieldByName(store::column::kDate);
    auto* day = std::get_if<store::DateTime>(&date);
    form_->showEntry(store::entryOfCurrentRow(ledger_, ledger_.locale.decimalSeparator),
                     day ? QDate(day->year, day->month, day->day) : QDate::currentDate());
    // Read back from the controls after filling, so shown_ is the row as the form renders it;
    // correctEntry gets it with the edited entry.
    shown_ = form_->entry();
    form_->ui().remarksEdit->setFocus();
    ui::showModal(this);
}

void CorrectionDialog::saveCorrection()
{
    const store::EntryInput entry = form_->entry();
    std::optional<store::DateTime> day = entry.date;
    if (!day) {  // the row keeps the day it has
        const store::Value stored = ledger_.fieldByName("日期");
        auto* moment = std::get_if<store::DateTime>(&stored);
        day = moment ? *moment : store::today();
    }
    const QString warning = saveNotingBudget(*ledger_.connection(), entry.name, store::monthOf(*day), [&] {
        store::correctEntry(ledger_, shown_, entry, ledger_.locale.decimalSeparator);
    });
    // The dialog closes only after the save has returned, and the signal is sent after closing.
    accept();
    if (!warning.isEmpty())
        emit budgetWarning(warning);
}
