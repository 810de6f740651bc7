// What the report window remembers between runs: the period box's choice (a quick choice is
// worked out again from today; "自定义" keeps its two dates) and the grouping.
#include <QComboBox>
#include <QDateEdit>
#include <QHideEvent>

#include "report/ReportWindow.h"
#include "ui/UserSettings.h"
#include "ui_ReportWindow.h"

namespace {

constexpr int kCustom = 5;  // the period box's last entry

}  // namespace

void ReportWindow::restoreChoices()
{
    const auto settings = ui::userSettings();
    settings->beginGroup(QStringLiteral("ReportWindow"));
    bool number = false;
    const int period = settings->value(QStringLiteral("period")).toInt(&number);
    if (number && period >= 0 && period < kCustom) {
        choosePeriod(period);
    } else if (number && period == kCustom) {
        const QDate from = settings->value(QStringLiteral("from")).toDate();
        const QDate to = settings->value(QStringLiteral("to")).toDate();
        if (from.isValid() && to.isValid()) {
            choosePeriod(kCustom);
            settingDates_ = true;
            form_->fromPicker->setDate(from);
            form_->toPicker->setDate(to);
            settingDates_ = false;
        }
    }
    const int grouping = settings->value(QStringLiteral("grouping")).toInt(&number);
    if (number && grouping >= 0 && grouping < form_->groupingBox->count())
        form_->groupingBox->setCurrentIndex(grouping);
}

void ReportWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    const auto settings = ui::userSettings();
    settings->beginGroup(QStringLiteral("ReportWindow"));
    settings->setValue(QStringLiteral("period"), form_->periodBox->currentIndex());
    settings->setValue(QStringLiteral("from"), form_->fromPicker->date());
    settings->setValue(QStringLiteral("to"), form_->toPicker->date());
    settings->setValue(QStringLiteral("grouping"), form_->groupingBox->currentIndex());
}
