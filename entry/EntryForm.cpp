#include "entry/EntryForm.h"

#include <QApplication>
#include <QCompleter>
#include <QDialog>

#include "store/data/TableDataset.h"
#include "store/ledger/LedgerColumns.h"
#include "ui/FormFont.h"
#include "ui/Images.h"
#include "ui/MessageDialogs.h"
#include "ui_EntryDialog.h"

namespace {

constexpr int kClientWidth = 550;
constexpr int kClientHeight = 339;
constexpr int kLeft = 424;
constexpr int kTop = 193;
constexpr int kDesignTextHeight = 13;  // a label's height in the designed font
constexpr int kFontPixels = 11;        // 8 points at 96 dpi

QString utf8(const std::string& text) { return QString::fromStdString(text); }

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

EntryForm::EntryForm(QDialog* dialog, store::TableDataset& lookup, const store::Locale& locale)
    : QObject(dialog), dialog_(dialog), form_(std::make_unique<Ui::EntryDialog>()), lookup_(lookup), locale_(locale)
{
    form_->setupUi(dialog_);
    dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    dialog_->setFixedSize(kClientWidth, kClientHeight);
    dialog_->move(kLeft, kTop);
    dialog_->setWindowIcon(ui::appIcon());
    applyFonts();
    placeLabels();
    form_->closeButton->setIcon(ui::image("close", QStyle::SP_DialogCloseButton));
    form_->datePicker->setDisplayFormat(utf8(locale_.shortDateFormat));
    form_->datePicker->setDate(QDate::currentDate());
    // The skin's paddings would leave the designed 81 pixels too narrow for a date such as
    // 2026-12-12; this picker takes narrower ones.
    form_->datePicker->setStyleSheet(
        QStringLiteral("QDateEdit { padding: 1px 1px; } QDateEdit::drop-down { width: 15px; }"));
    form_->remarksEdit->setFocus();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && dialog_->isAncestorOf(now))
            activeControl_ = now;
    });
    form_->subtotalEdit->installEventFilter(this);
    connect(form_->changeDateCheck, &QCheckBox::toggled, this, [this] { handle([this] { toggleDatePicker(); }); });
    connect(form_->closeButton, &QPushButton::clicked, dialog_, &QDialog::reject);
    setUpLists(lookup);
}

EntryForm::~EntryForm() = default;

void EntryForm::applyFonts()
{
    ui::applyDesignedFont(dialog_, kFontPixels);
    form_->nameLabel->setFont(ui::designedFont(kFontPixels, ui::Face::Serif));
    form_->unitLabel->setFont(ui::designedFont(kFontPixels, ui::Face::Serif));
}

// Labels size themselves to their text and keep the bottom edge they have at the designed
// text height, so that each stands as far above its box as designed, whatever the font's
// height. (A labelled edit's label is 3 pixels above its edit.)
void EntryForm::placeLabels()
{
    for (QLabel* label : {form_->nameLabel, form_->unitLabel, form_->remarksLabel, form_->priceLabel,
                          form_->quantityLabel, form_->subtotalLabel}) {
        int bottom = label->y() + kDesignTextHeight;
        label->adjustSize();
        label->move(label->x(), bottom - label->height());
    }
}

// The lookup table opens while the window loads (a failure there is a start-up failure);
// the lists are then filled, and a failure while filling only shows in the error box.
void EntryForm::setUpLists(store::TableDataset& lookup)
{
    for (QComboBox* box : {form_->nameBox, form_->unitBox}) {
        box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        box->completer()->setCompletionMode(QCompleter::InlineCompletion);
        box->completer()->setModelSorting(QCompleter::UnsortedModel);
    }
    lookup.open();
    ui::guard([this] { loadLists(); });
    lookupNames_ = form_->nameBox->count();
    lookupUnits_ = form_->unitBox->count();
    // Filling a list makes its first entry current; the edit texts start empty all the same.
    form_->nameBox->setCurrentIndex(-1);
    form_->unitBox->setCurrentIndex(-1);
}

// The program's boxes have no owner window, so once a box is closed the dialog takes the
// activation back itself (without a window manager nobody else would), and the focus returns
// to the control that had it.
void EntryForm::handle(const std::function<void()>& handler)
{
    ui::guard(handler);
    if (dialog_->isVisible() && !dialog_->isActiveWindow())
        dialog_->activateWindow();
}

void EntryForm::loadLists()
{
    lookup_.first();
    while (!lookup_.eof()) {
        form_->nameBox->addItem(utf8(lookup_.fieldAsString(store::column::kName)));
        form_->unitBox->addItem(utf8(lookup_.fieldAsString(store::column::kUnit)));
        lookup_.next();
    }
}

void EntryForm::computeSubtotal()
{
    std::string subtotal =
        store::subtotalOf(utf8(form_->priceEdit->text()), utf8(form_->quantityEdit->text()), locale_.decimalSeparator);
    form_->subtotalEdit->setText(utf8(subtotal));
}

void EntryForm::toggleDatePicker()
{
    form_->datePicker->setEnabled(form_->changeDateCheck->isChecked());
    form_->datePicker->setDate(switchDate_.isValid() ? switchDate_ : QDate::currentDate());
}

store::EntryInput EntryForm::entry() const
{
    store::EntryInput entry;
    entry.name = utf8(form_->nameBox->currentText());
    entry.unit = utf8(form_->unitBox->currentText());
    entry.price = utf8(form_->priceEdit->text());
    entry.quantity = utf8(form_->quantityEdit->text());
    entry.subtotal = utf8(form_->subtotalEdit->text());
    entry.income = form_->incomeCheck->isChecked();
    entry.remarks = utf8(form_->remarksEdit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    if (form_->changeDateCheck->isChecked()) {
        QDate d = form_->datePicker->date();
        entry.date = store::DateTime{d.year(), d.month(), d.day()};
    }
    return entry;
}

void EntryForm::showEntry(const store::EntryInput& entry, const QDate& date)
{
    switchDate_ = date;
    form_->changeDateCheck->setChecked(false);
    form_->datePicker->setEnabled(false);
    form_->datePicker->setDate(date);
    form_->nameBox->setCurrentIndex(-1);
    form_->nameBox->setEditText(utf8(entry.name));
    form_->unitBox->setCurrentIndex(-1);
    form_->unitBox->setEditText(utf8(entry.unit));
    form_->priceEdit->setText(utf8(entry.price));
    form_->quantityEdit->setText(utf8(entry.quantity));
    form_->subtotalEdit->setText(utf8(entry.subtotal));
    form_->incomeCheck->setChecked(entry.income);
    form_->remarksEdit->setPlainText(utf8(entry.remarks).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

bool EntryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_->subtotalEdit && event->type() == QEvent::FocusIn)
        subtotalBoxFocused();
    return QObject::eventFilter(watched, event);
}

// Entering the subtotal box from another control of the dialog computes the subtotal. The box
// is marked as the active control first, so that the focus coming back to it from the error
// box (or from any other window) does not count as a new entry.
void EntryForm::subtotalBoxFocused()
{
    bool entering = activeControl_ != form_->subtotalEdit;
    activeControl_ = form_->subtotalEdit;
    if (entering)
        handle([this] { computeSubtotal(); });
}

void EntryForm::showStatus(const QString& text)
{
    QPalette palette = form_->statusLabel->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Highlight));
    form_->statusLabel->setPalette(palette);
    form_->statusLabel->setText(text);
}
