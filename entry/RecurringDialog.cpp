#include "entry/RecurringDialog.h"

#include <QHeaderView>

#include "store/ledger/CategoryMap.h"
#include "store/values/DateText.h"
#include "store/values/Locale.h"
#include "store/values/NumberText.h"
#include "ui/FormFont.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui_RecurringDialog.h"

namespace {

constexpr int kFontPixels = 12;
enum RuleChoice { kMonthly, kWeekly, kYearly };

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

store::DateTime dayOf(const QDate& d) { return store::DateTime{d.year(), d.month(), d.day()}; }

QString dayText(const std::optional<store::DateTime>& d) { return d ? text(store::dateText(*d)) : QString(); }

}  // namespace

RecurringDialog::RecurringDialog(store::Connection& connection, const store::Locale& locale, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::RecurringDialog>()), connection_(connection), locale_(locale)
{
    form_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::applyDesignedFont(this, kFontPixels);
    const QString shortDate = text(locale_.shortDateFormat);
    for (QDateEdit* picker : {form_->fromPicker, form_->untilPicker}) {
        picker->setDisplayFormat(shortDate);
        picker->setDate(QDate::currentDate());
    }
    form_->daySpin->setValue(QDate::currentDate().day());
    form_->templateList->horizontalHeader()->setStretchLastSection(true);
    form_->templateList->verticalHeader()->setDefaultSectionSize(22);
    connect(form_->ruleBox, &QComboBox::currentIndexChanged, this, &RecurringDialog::showRuleControls);
    connect(form_->untilCheck, &QCheckBox::toggled, form_->untilPicker, &QWidget::setEnabled);
    connect(form_->addButton, &QPushButton::clicked, this, ui::guarded([this] { addTemplate(); }));
    connect(form_->removeButton, &QPushButton::clicked, this, ui::guarded([this] { removeSelected(); }));
    connect(form_->templateList, &QTableWidget::itemSelectionChanged, this,
            [this] { form_->removeButton->setEnabled(!form_->templateList->selectedItems().isEmpty()); });
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    showRuleControls();
}

RecurringDialog::~RecurringDialog() = default;

void RecurringDialog::showList()
{
    loadList();
    ui::showModal(this);
}

void RecurringDialog::loadList()
{
    templates_ = store::listRecurring(connection_);
    QTableWidget* list = form_->templateList;
    list->setRowCount(static_cast<int>(templates_.size()));
    for (int r = 0; r < static_cast<int>(templates_.size()); ++r) {
        const store::RecurringTemplate& t = templates_[static_cast<std::size_t>(r)];
        const QStringList cells = {text(t.name),
                                   text(store::formatGeneral(t.subtotal, locale_.decimalSeparator)),
                                   t.income ? QStringLiteral("收入") : QStringLiteral("支出"),
                                   text(t.rule.description()),
                                   dayText(t.from),
                                   dayText(t.until),
                                   t.next ? dayText(t.next) : QStringLiteral("（已结束）")};
        for (int c = 0; c < cells.size(); ++c)
            list->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    list->resizeColumnsToContents();
    form_->removeButton->setEnabled(false);
    const QString typed = form_->nameBox->currentText();
    form_->nameBox->clear();
    QStringList names;
    for (const store::Category& c : store::listCategories(connection_))
        for (const std::string& item : c.items)
            names << text(item);
    for (const std::string& item : store::uncategorizedItems(connection_))
        names << text(item);
    names.sort();
    form_->nameBox->addItems(names);
    form_->nameBox->setCurrentText(typed);
}

void RecurringDialog::showRuleControls()
{
    const int rule = form_->ruleBox->currentIndex();
    form_->monthSpin->setVisible(rule == kYearly);
    form_->daySpin->setVisible(rule != kWeekly);
    form_->weekdayBox->setVisible(rule == kWeekly);
}

store::RecurringRule RecurringDialog::chosenRule() const
{
    store::RecurringRule rule;
    switch (form_->ruleBox->currentIndex()) {
    case kWeekly:
        rule.unit = store::RecurringUnit::Week;
        rule.day = form_->weekdayBox->currentIndex() + 1;
        return rule;
    case kYearly:
        rule.unit = store::RecurringUnit::Year;
        rule.month = form_->monthSpin->value();
        rule.day = form_->daySpin->value();
        return rule;
    default: rule.day = form_->daySpin->value(); return rule;
    }
}

void RecurringDialog::addTemplate()
{
    store::EntryInput entry;
    entry.name = utf8(form_->nameBox->currentText());
    entry.unit = utf8(form_->unitEdit->text());
    entry.price = utf8(form_->priceEdit->text());
    entry.quantity = utf8(form_->quantityEdit->text());
    entry.subtotal = utf8(form_->subtotalEdit->text().trimmed());
    entry.income = form_->incomeCheck->isChecked();
    entry.remarks = utf8(form_->remarksEdit->text());
    const store::RecurringRule rule = chosenRule();
    // 30 February is no day of any year: the rule would be refused later, so it is now.
    if (!store::readRecurringRule(rule.text()))
        throw std::runtime_error(QStringLiteral("没有哪一年有 %1月%2日。").arg(rule.month).arg(rule.day).toStdString());
    std::optional<store::DateTime> until;
    if (form_->untilCheck->isChecked())
        until = dayOf(form_->untilPicker->date());
    store::addRecurring(connection_, entry, rule, dayOf(form_->fromPicker->date()), until, locale_.decimalSeparator);
    form_->priceEdit->clear();
    form_->subtotalEdit->clear();
    form_->remarksEdit->clear();
    loadList();
    form_->templateList->selectRow(form_->templateList->rowCount() - 1);
}

void RecurringDialog::removeSelected()
{
    const int row = form_->templateList->currentRow();
    if (row < 0 || row >= static_cast<int>(templates_.size()) || form_->templateList->selectedItems().isEmpty())
        return;
    const store::RecurringTemplate& t = templates_[static_cast<std::size_t>(row)];
    if (!ui::confirm(QStringLiteral("删除定期收支“%1”（%2）？已经记入账本的不受影响。")
                         .arg(text(t.name), text(t.rule.description()))))
        return;
    store::removeRecurring(connection_, t.id);
    loadList();
}
