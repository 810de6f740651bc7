#include "app/FilterBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "store/values/DateText.h"
#include "store/values/Locale.h"
#include "ui/DatePicker.h"
#include "ui/Images.h"

namespace {

// The period box's entries, in list order, as the report window offers them; the last one
// shows the two date boxes.
constexpr store::PeriodChoice kChoices[] = {store::PeriodChoice::ThisMonth, store::PeriodChoice::LastMonth,
                                            store::PeriodChoice::ThisYear, store::PeriodChoice::LastYear,
                                            store::PeriodChoice::Everything};
constexpr int kEverything = 4;
constexpr int kCustom = 5;

QDate toQDate(const store::DateTime& d) { return QDate(d.year, d.month, d.day); }
store::DateTime fromQDate(const QDate& d) { return store::DateTime{d.year(), d.month(), d.day()}; }

}  // namespace

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent), text_(new QLineEdit(this)), period_(new QComboBox(this)), from_(new ui::DatePicker(this)),
      to_(new ui::DatePicker(this)), kind_(new QComboBox(this)), close_(new QToolButton(this))
{
    setObjectName(QStringLiteral("filterBar"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("查找(&F)："), this);
    label->setBuddy(text_);
    text_->setObjectName(QStringLiteral("filterText"));
    text_->setPlaceholderText(QStringLiteral("名称、单位或备注里的文字"));
    text_->setClearButtonEnabled(true);
    text_->setAccessibleName(QStringLiteral("查找"));
    period_->setObjectName(QStringLiteral("filterPeriod"));
    period_->addItems({QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("今年"), QStringLiteral("去年"),
                       QStringLiteral("全部"), QStringLiteral("自定义")});
    period_->setCurrentIndex(kEverything);
    period_->setAccessibleName(QStringLiteral("期间"));
    const QString shortDate = QString::fromStdString(store::chineseLocale().shortDateFormat);
    for (QDateEdit* picker : {from_, to_}) {
        picker->setDisplayFormat(shortDate);
        picker->setCalendarPopup(true);
        picker->setKeyboardTracking(false);  // a typed date counts once it is finished
        picker->setDate(toQDate(store::today()));
        picker->hide();
    }
    from_->setObjectName(QStringLiteral("filterFrom"));
    from_->setAccessibleName(QStringLiteral("起始日期"));
    to_->setObjectName(QStringLiteral("filterTo"));
    to_->setAccessibleName(QStringLiteral("截止日期"));
    kind_->setObjectName(QStringLiteral("filterKind"));
    kind_->addItems({QStringLiteral("收入和支出"), QStringLiteral("收入"), QStringLiteral("支出")});
    kind_->setAccessibleName(QStringLiteral("收支"));
    close_->setObjectName(QStringLiteral("filterClose"));
    close_->setIcon(ui::image("close", QStyle::SP_DialogCloseButton));
    close_->setAutoRaise(true);
    close_->setToolTip(QStringLiteral("清除筛选并关闭 (Esc)"));
    close_->setAccessibleName(QStringLiteral("清除筛选"));
    for (QWidget* w : std::initializer_list<QWidget*>{label, text_, period_, from_, to_, kind_})
        line->addWidget(w);
    line->addStretch(1);
    line->addWidget(close_);

    auto tell = [this] {
        if (!quiet_)
            emit filterChanged();
    };
    connect(text_, &QLineEdit::textChanged, this, tell);
    connect(period_, &QComboBox::activated, this, &FilterBar::choosePeriod);
    connect(from_, &QDateEdit::dateChanged, this, tell);
    connect(to_, &QDateEdit::dateChanged, this, tell);
    connect(kind_, &QComboBox::currentIndexChanged, this, tell);
    connect(close_, &QToolButton::clicked, this, &FilterBar::clearAndHide);
}

// A quick choice fills the date boxes with its days (and hides them); "自定义" shows them
// with the days they hold.
void FilterBar::choosePeriod(int choice)
{
    quiet_ = true;
    period_->setCurrentIndex(choice);
    if (choice >= 0 && choice < kCustom && choice != kEverything) {
        store::ReportPeriod period = store::periodFor(kChoices[choice], store::today());
        from_->setDate(toQDate(*period.from));
        to_->setDate(toQDate(*period.to));
    }
    from_->setVisible(choice == kCustom);
    to_->setVisible(choice == kCustom);
    quiet_ = false;
    emit filterChanged();
}

store::LedgerFilter FilterBar::filter() const
{
    store::LedgerFilter filter;
    filter.text = text_->text().toStdString();
    if (period_->currentIndex() != kEverything)
        filter.period = {fromQDate(from_->date()), fromQDate(to_->date())};
    filter.kind = static_cast<store::EntryKind>(std::max(0, kind_->currentIndex()));
    return filter;
}

void FilterBar::showAndFocus()
{
    show();
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

void FilterBar::clearAndHide()
{
    quiet_ = true;
    text_->clear();
    kind_->setCurrentIndex(0);
    quiet_ = false;
    choosePeriod(kEverything);  // tells
    hide();
    emit closed();
}

void FilterBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        clearAndHide();
        return;
    }
    QWidget::keyPressEvent(event);
}
