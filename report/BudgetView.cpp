#include "report/BudgetView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "report/BudgetModel.h"
#include "store/values/DateText.h"
#include "store/values/Locale.h"
#include "ui/MessageDialogs.h"
#include "ui_BudgetView.h"

namespace {

const QColor kUnder(0x4e, 0x8a, 0x3e);  // the ledger's green
const QColor kNear(0xd9, 0xa4, 0x41);

// The share column: a bar as long as the share used (full at 100 %), under the share's text.
class ShareBar : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant share = index.data(BudgetModel::kShareRole);
        if (share.isValid()) {
            const double used = share.toDouble();
            const QColor colour = used > 1      ? QApplication::palette().color(QPalette::Highlight)
                                  : used >= 0.8 ? kNear
                                                : kUnder;
            QRect bar = option.rect.adjusted(2, 3, -2, -3);
            bar.setWidth(static_cast<int>(bar.width() * std::clamp(used, 0.0, 1.0)));
            painter->fillRect(bar, colour.lighter(used > 1 ? 100 : 130));
            if (used > 1) {  // the share is written over the red bar
                QStyleOptionViewItem over = option;
                over.palette.setColor(QPalette::Text, Qt::white);
                over.palette.setColor(QPalette::HighlightedText, Qt::white);
                QStyledItemDelegate::paint(painter, over, index);
                return;
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

}  // namespace

BudgetView::BudgetView(store::Connection& connection, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::BudgetView>()), connection_(connection), model_(new BudgetModel(this))
{
    form_->setupUi(this);
    const store::DateTime today = store::today();
    form_->monthPicker->setDate(QDate(today.year, today.month, 1));
    QTableView* table = form_->budgetTable;
    table->setModel(model_);
    table->setItemDelegateForColumn(BudgetModel::kShareColumn, new ShareBar(table));
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setHighlightSections(false);
    // The cell is stored once its editor has closed, so an error box never meets an open editor.
    model_->setEditor([this](long long id, const QString& text) {
        QMetaObject::invokeMethod(
            this, [this, id, text] { ui::guard([&] { setBudgetText(id, text); }); }, Qt::QueuedConnection);
    });
    connect(form_->monthPicker, &QDateEdit::dateChanged, this, ui::guarded([this] { refresh(); }));
}

BudgetView::~BudgetView() = default;

store::BudgetMonth BudgetView::chosenMonth() const
{
    const QDate d = form_->monthPicker->date();
    return {d.year(), d.month()};
}

const store::BudgetStatus& BudgetView::status() const { return model_->status(); }

void BudgetView::refresh() { model_->setStatus(store::budgetStatus(connection_, chosenMonth())); }

void BudgetView::setBudgetText(long long id, const QString& text)
{
    const std::optional<store::BudgetMonth> month =
        form_->everyMonthCheck->isChecked() ? std::nullopt : std::optional(chosenMonth());
    if (text.isEmpty())
        store::clearBudget(connection_, id, month);
    else
        store::setBudget(connection_, id, month,
                         store::budgetCents(text.toUtf8().toStdString(), store::chineseLocale().decimalSeparator));
    refresh();
}
