// The entry dialog's lists learn from the ledger: after the lookup table's own entries they
// offer the names and units used in the ledger, and choosing a name brings back the unit and
// price of its last entry where those boxes are empty. Nothing is written to the lookup table.
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>

#include "entry/EntryDialog.h"
#include "entry/EntryForm.h"
#include "entry/UsedLists.h"
#include "store/data/TableDataset.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/LedgerEntry.h"
#include "store/values/NumberText.h"
#include "ui/MessageDialogs.h"
#include "ui_EntryDialog.h"

void EntryForm::setLearnedItems(const std::vector<std::string>& names, const std::vector<std::string>& units)
{
    struct List {
        QComboBox* box;
        int keep;
        const std::vector<std::string>& texts;
    };
    for (const List& list : {List{form_->nameBox, lookupNames_, names}, List{form_->unitBox, lookupUnits_, units}}) {
        const QString text = list.box->currentText();
        while (list.box->count() > list.keep)
            list.box->removeItem(list.box->count() - 1);
        for (const std::string& item : list.texts)
            list.box->addItem(QString::fromStdString(item));
        list.box->setCurrentIndex(-1);
        list.box->setEditText(text);
    }
}

bool EntryForm::inLookup(const QComboBox* box, const std::string& text) const
{
    const int at = box->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return at >= 0 && at < (box == form_->nameBox ? lookupNames_ : lookupUnits_);
}

void EntryDialog::connectLearning()
{
    QComboBox* names = form_->ui().nameBox;
    connect(names, &QComboBox::activated, this, [this] { form_->handle([this] { fillFromLastEntry(); }); });
    connect(names->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { form_->handle([this] { fillFromLastEntry(); }); });
    connect(used_, &UsedLists::learned, this, [this](const QString& failure) {
        if (!failure.isEmpty())
            form_->showStatus(failure);
        showLearnedLists();
    });
}

// The ledger is read when the dialog is first shown, not while the program starts.
void EntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guard([this] { used_->learn(*ledger_.connection()); });
}

void EntryDialog::showLearnedLists() { form_->setLearnedItems(used_->names(), used_->units()); }

void EntryDialog::learnEntry(const store::EntryInput& entry)
{
    const Ui::EntryDialog& controls = form_->ui();
    std::optional<double> price;  // as the new row holds it
    const store::Value stored = ledger_.fieldByName(store::column::kPrice);
    if (const double* number = std::get_if<double>(&stored))
        price = *number;
    else if (const std::int64_t* whole = std::get_if<std::int64_t>(&stored))
        price = static_cast<double>(*whole);
    used_->countEntry({entry.name, entry.unit, price, form_->inLookup(controls.nameBox, entry.name),
                       form_->inLookup(controls.unitBox, entry.unit)});
    if (used_->isLearned())
        showLearnedLists();
}

void EntryDialog::fillFromLastEntry()
{
    Ui::EntryDialog& controls = form_->ui();
    const QString name = controls.nameBox->currentText();
    const bool needUnit = controls.unitBox->currentText().isEmpty();
    const bool needPrice = controls.priceEdit->text().isEmpty();
    if (name.isEmpty() || !needUnit)
        return;
    const auto last = used_->lastEntryOf(name.toStdString());
    if (!last)
        return;
    controls.unitBox->setEditText(QString::fromStdString(last->unit));
    if (needPrice && last->price)
        controls.priceEdit->setText(
            QString::fromStdString(store::formatGeneral(*last->price, ledger_.locale.decimalSeparator)));
}
