/*
 * Appends ledger rows from the shared EntryForm: appendEntry runs the append inside the budget
 * notice, confirms it, resets the check boxes and remarks, then counts the entry into the learned
 * lists.
 */
#include "entry/EntryDialog.h"

#include <QKeyEvent>

#include "entry/BudgetNotice.h"
#include "entry/EntryForm.h"
#include "entry/UsedLists.h"
#include "store/data/TableDataset.h"
#include "store/values/DateText.h"
#include "ui/MessageDialogs.h"
#include "ui_EntryDialog.h"

EntryDialog::EntryDialog(store::TableDataset& ledger, store::TableDataset& lookup, QWidget* parent)
    : QDialog(parent), ledger_(ledger), form_(new EntryForm(this, lookup, ledger.locale)), used_(new UsedLists(this))
{
    connect(form_->ui().appendButton, &QPushButton::clicked, this,
            [this] { form_->handle([this] { appendEntry(); }); });
    connectLearning();
}

EntryDialog::~EntryDialog() = default;

void EntryDialog::appendEntry()
{
    const store::EntryInput entry = form_->entry();
    // Without a ticked date switch the entry has no date and falls in today's month.
    const store::BudgetMonth month = store::monthOf(entry.date.value_or(store::today()));
    // Cleared first, so a save that throws leaves no earlier warning in the status line.
    form_->showStatus(QString());
    form_->showStatus(saveNotingBudget(*ledger_.connection(), entry.name, month,
                                       [&] { store::appendEntry(ledger_, entry, ledger_.locale.decimalSeparator); }));
    ui::showMessage(QStringLiteral("数据追加成功！"));
    form_->ui().incomeCheck->setChecked(false);
    form_->ui().changeDateCheck->setChecked(false);
    form_->ui().remarksEdit->clear();
    // Uses the entry read before the reset; learnEntry takes the price from the ledger's current
    // row.
    learnEntry(entry);
}

// Neither button is the cancel button: Esc does nothing. Enter reaches QDialog, which presses
// the default button (or the button that has the focus).
void EntryDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
