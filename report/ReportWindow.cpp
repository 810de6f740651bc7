#include "report/ReportWindow.h"

#include <QChart>
#include <QHeaderView>
#include <QShowEvent>

#include "report/BudgetView.h"
#include "report/CategoryDialog.h"
#include "report/ReportModel.h"
#include "store/ledger/Csv.h"
#include "store/values/DateText.h"
#include "store/values/Locale.h"
#include "ui/FormFont.h"
#include "ui/Images.h"
#include "ui/MessageDialogs.h"
#include "ui/NumberCell.h"
#include "ui/ReportChart.h"
#include "ui/ResultActions.h"
#include "ui_ReportWindow.h"

namespace {

constexpr int kFontPixels = 12;
constexpr int kTableWidth = 370;  // the table's share of the splitter at first

// The entries of the period box, in list order; the last one is "自定义".
constexpr store::PeriodChoice kChoices[] = {store::PeriodChoice::ThisMonth, store::PeriodChoice::LastMonth,
                                            store::PeriodChoice::ThisYear, store::PeriodChoice::LastYear,
                                            store::PeriodChoice::Everything};
constexpr int kThisYear = 2;
constexpr int kEverything = 4;
constexpr int kCustom = 5;

constexpr store::ReportGrouping kGroupings[] = {store::ReportGrouping::Month, store::ReportGrouping::Item,
                                                store::ReportGrouping::MonthItem, store::ReportGrouping::Category,
                                                store::ReportGrouping::MonthCategory};

QDate toQDate(const store::DateTime& d) { return QDate(d.year, d.month, d.day); }

store::DateTime fromQDate(const QDate& d) { return store::DateTime{d.year(), d.month(), d.day()}; }

}  // namespace

ReportWindow::ReportWindow(store::Connection& connection, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::ReportWindow>()), connection_(connection),
      model_(new ReportModel(this))
{
    form_->setupUi(this);
    move(300, 160);
    setAttribute(Qt::WA_QuitOnClose, false);  // only the main window's close ends the program
    setUpControls();
    connectHandlers();
    choosePeriod(kThisYear);  // nothing runs while hidden
    restoreChoices();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::setUpControls()
{
    ui::applyDesignedFont(this, kFontPixels);
    const QString shortDate = QString::fromStdString(store::chineseLocale().shortDateFormat);
    for (QDateEdit* picker : {form_->fromPicker, form_->toPicker}) {
        picker->setDisplayFormat(shortDate);
        picker->setKeyboardTracking(false);  // a typed date counts once it is finished
    }
    form_->closeButton->setIcon(ui::image("close", QStyle::SP_DialogCloseButton));
    form_->chartView->setRenderHint(QPainter::Antialiasing);
    form_->splitter->setSizes({kTableWidth, width() - kTableWidth});
    setUpTable();
    budgetView_ = new BudgetView(connection_, form_->budgetPage);
    form_->budgetLayout->addWidget(budgetView_);
    form_->periodBox->setFocus();  // not the page tabs, which come first in the window
}

void ReportWindow::setUpTable()
{
    QTableView* table = form_->reportTable;
    table->setModel(model_);
    table->setItemDelegate(new ui::NumberDelegate(table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setHighlightSections(false);
}

void ReportWindow::connectHandlers()
{
    connect(form_->periodBox, &QComboBox::activated, this,
            [this](int choice) { ui::guard([this, choice] { choosePeriod(choice); }); });
    for (QDateEdit* picker : {form_->fromPicker, form_->toPicker})
        connect(picker, &QDateEdit::dateChanged, this, ui::guarded([this] { pickDates(); }));
    connect(form_->groupingBox, &QComboBox::activated, this, ui::guarded([this] { refresh(); }));
    connect(form_->refreshButton, &QPushButton::clicked, this, ui::guarded([this] { refresh(); }));
    connect(form_->exportTableButton, &QPushButton::clicked, this, ui::guarded([this] { exportTable(); }));
    connect(form_->exportChartButton, &QPushButton::clicked, this, ui::guarded([this] { exportChart(); }));
    connect(form_->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(form_->viewTabs, &QTabWidget::currentChanged, this, [this] {
        form_->exportChartButton->setEnabled(!onBudgetPage());
        ui::guard([this] { refresh(); });
    });
    connect(form_->categoriesButton, &QPushButton::clicked, this, ui::guarded([this] { openCategories(); }));
}

void ReportWindow::setCategoryDialog(CategoryDialog* dialog)
{
    categoryDialog_ = dialog;
    connect(dialog, &CategoryDialog::categoriesChanged, this, [this] {
        if (isVisible())
            ui::guard([this] { refresh(); });
    });
}

bool ReportWindow::onBudgetPage() const { return form_->viewTabs->currentWidget() == form_->budgetPage; }

void ReportWindow::openCategories()
{
    if (categoryDialog_)
        categoryDialog_->showDialog();
}

const store::Report& ReportWindow::report() const { return model_->report(); }

QChart* ReportWindow::chart() const { return form_->chartView->chart(); }

store::ReportPeriod ReportWindow::chosenPeriod() const
{
    if (form_->periodBox->currentIndex() == kEverything)
        return {};
    return {fromQDate(form_->fromPicker->date()), fromQDate(form_->toPicker->date())};
}

store::ReportGrouping ReportWindow::chosenGrouping() const
{
    return kGroupings[std::clamp(form_->groupingBox->currentIndex(), 0, static_cast<int>(std::size(kGroupings)) - 1)];
}

void ReportWindow::choosePeriod(int choice)
{
    form_->periodBox->setCurrentIndex(choice);
    const bool everything = choice == kEverything;
    form_->fromPicker->setEnabled(!everything);
    form_->toPicker->setEnabled(!everything);
    if (choice >= 0 && choice < kCustom && !everything) {
        store::ReportPeriod period = store::periodFor(kChoices[choice], store::today());
        settingDates_ = true;
        form_->fromPicker->setDate(toQDate(*period.from));
        form_->toPicker->setDate(toQDate(*period.to));
        settingDates_ = false;
    }
    if (isVisible())
        refresh();
}

void ReportWindow::pickDates()
{
    if (settingDates_)
        return;
    form_->periodBox->setCurrentIndex(kCustom);
    refresh();
}

void ReportWindow::refresh()
{
    if (onBudgetPage()) {
        budgetView_->refresh();
        return;
    }
    if (form_->periodBox->currentIndex() == kEverything)
        showLedgerSpan();
    showReport(store::runReport(connection_, chosenGrouping(), chosenPeriod()));
}

// With everything chosen, the greyed pickers show the ledger's first and last day.
void ReportWindow::showLedgerSpan()
{
    const store::ReportPeriod span = store::datedSpan(connection_);
    if (!span.from || !span.to)
        return;
    settingDates_ = true;
    form_->fromPicker->setDate(toQDate(*span.from));
    form_->toPicker->setDate(toQDate(*span.to));
    settingDates_ = false;
}

void ReportWindow::showReport(const store::Report& report)
{
    model_->setReport(report);
    ui::replaceChart(*form_->chartView, ui::makeReportChart(report));
    form_->noteLabel->setText(report.isEmpty() ? QStringLiteral("此期间没有记录。") : QString());
}

void ReportWindow::exportTable()
{
    if (onBudgetPage()) {
        ui::exportCsv(this, QStringLiteral("预算.csv"), [this](std::ostream& out) {
            store::writeCsvLine(out, store::budgetTitles());
            for (const auto& line : store::budgetLines(budgetView_->status()))
                store::writeCsvLine(out, line);
        });
        return;
    }
    ui::exportCsv(this, QStringLiteral("收支报表.csv"),
                  [this](std::ostream& out) { store::writeReportCsv(report(), out); });
}

void ReportWindow::exportChart()
{
    ui::askAndSaveChart(this, *form_->chartView, QStringLiteral("导出图表"), QStringLiteral("收支报表.png"));
}

void ReportWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ui::guard([this] { refresh(); });
}
