// The entry dialog's lists learn from the ledger: after the lookup table's own entries they
// offer the names and units used in the ledger, and choosing a name brings back the unit and
// price of its last entry where those boxes are empty. Nothing is written to the lookup table.
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>

#include "entry/EntryDialog.h"
#include "entry/EntryForm.h"
#include "store/data/TableDataset.h"
#include "store/ledger/UsedEntries.h"
#include "store/values/NumberText.h"
#include "ui/MessageDialogs.h"
#include "ui_EntryDialog.h"

namespace {

constexpr std::size_t kLearnedEntries = 500;  // a list longer than this is no help

}  // namespace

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

void EntryDialog::connectLearning()
{
    QComboBox* names = form_->ui().nameBox;
    connect(names, &QComboBox::activated, this, [this] { form_->handle([this] { fillFromLastEntry(); }); });
    connect(names->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { form_->handle([this] { fillFromLastEntry(); }); });
}

// The ledger is read when the dialog is shown, not while the program starts.
void EntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guard([this] { learnLists(); });
}

void EntryDialog::learnLists()
{
    store::Connection& connection = *ledger_.connection();
    form_->setLearnedItems(store::usedTexts(connection, store::UsedColumn::Name, kLearnedEntries),
                           store::usedTexts(connection, store::UsedColumn::Unit, kLearnedEntries));
}

void EntryDialog::fillFromLastEntry()
{
    Ui::EntryDialog& controls = form_->ui();
    const QString name = controls.nameBox->currentText();
    const bool needUnit = controls.unitBox->currentText().isEmpty();
    const bool needPrice = controls.priceEdit->text().isEmpty();
    if (name.isEmpty() || !needUnit)
        return;
    const auto last = store::lastEntryOf(*ledger_.connection(), name.toStdString());
    if (!last)
        return;
    controls.unitBox->setEditText(QString::fromStdString(last->unit));
    if (needPrice && last->price)
        controls.priceEdit->setText(
            QString::fromStdString(store::formatGeneral(*last->price, ledger_.locale.decimalSeparator)));
}
