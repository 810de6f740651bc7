#include "app/DeletedRowsDialog.h"

#include <QHeaderView>

#include "store/ledger/KeptRows.h"
#include "store/ledger/Ledger.h"
#include "ui/DataGrid.h"
#include "ui/FormFont.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui/NumberCell.h"
#include "ui_DeletedRowsDialog.h"

namespace {

constexpr int kFontPixels = 12;
constexpr int kListed = 1000;  // the newest; a mass delete by another program may keep many more

// A cell's text: remarks whole, on one line; everything else as the grids show it.
QString cellText(const store::FieldDef& field, const store::Value& value, const store::Locale& locale)
{
    if (field.kind == store::FieldKind::Memo) {
        auto* text = std::get_if<std::string>(&value);
        return text ? QString::fromStdString(*text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) : QString();
    }
    return QString::fromStdString(store::displayText(field, value, locale));
}

// A cell as the main grid shows it: a number aligned right (and rounded when it does not fit).
QTableWidgetItem* cellItem(const store::FieldDef& field, const store::Value& value, const store::Locale& locale)
{
    auto* item = new QTableWidgetItem(cellText(field, value, locale));
    const bool number = store::isNumeric(field.kind);
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    item->setData(ui::kNumberRole, number);
    return item;
}

}  // namespace

DeletedRowsDialog::DeletedRowsDialog(store::Ledger& ledger, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::DeletedRowsDialog>()), ledger_(ledger)
{
    form_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::applyDesignedFont(this, kFontPixels);
    hint_ = form_->hintLabel->text();
    ui::giveGridLook(*form_->deletedList);  // as the main grid shows the same rows
    form_->deletedList->horizontalHeader()->setStretchLastSection(true);
    connect(form_->restoreButton, &QPushButton::clicked, this, ui::guarded([this] { restoreSelected(); }));
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(form_->deletedList, &QTableWidget::itemSelectionChanged, this, &DeletedRowsDialog::updateButtons);
}

DeletedRowsDialog::~DeletedRowsDialog() = default;

void DeletedRowsDialog::showList()
{
    loadList();
    ui::showModal(this);
}

// The id column is not shown: the moment of deletion and the row's values tell rows apart.
void DeletedRowsDialog::loadList()
{
    QTableWidget* list = form_->deletedList;
    list->clear();
    ids_.clear();
    store::DeletedRows kept = store::listDeletedRows(ledger_.connection(), kListed);
    form_->hintLabel->setText(hint_ + (static_cast<int>(kept.rows.size()) == kListed
                                           ? QStringLiteral("（只列出最近删除的 %1 条。）").arg(kListed)
                                           : QString()));
    const store::Locale& locale = ledger_.ledgerTable().locale;
    int columns = kept.fields.empty() ? 0 : static_cast<int>(kept.fields.size()) - 1;
    list->setColumnCount(columns);
    list->setRowCount(static_cast<int>(kept.rows.size()));
    for (int c = 0; c < columns; ++c)
        list->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromStdString(kept.fields[c + 1].name)));
    for (int r = 0; r < static_cast<int>(kept.rows.size()); ++r) {
        const auto& row = kept.rows[r];
        ids_.push_back(std::get<std::int64_t>(row[0]));
        for (int c = 0; c < columns; ++c)
            list->setItem(r, c, cellItem(kept.fields[c + 1], row[c + 1], locale));
    }
    list->resizeColumnsToContents();
    if (!ids_.empty())
        list->selectRow(0);
    updateButtons();
}

void DeletedRowsDialog::restoreSelected()
{
    int row = form_->deletedList->currentRow();
    if (row < 0 || row >= static_cast<int>(ids_.size()) || form_->deletedList->selectedItems().isEmpty())
        return;
    store::undeleteRow(ledger_.ledgerTable(), ids_[row]);
    loadList();
}

void DeletedRowsDialog::updateButtons()
{
    form_->restoreButton->setEnabled(!form_->deletedList->selectedItems().isEmpty());
}
