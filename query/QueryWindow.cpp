#include "query/QueryWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>

#include <cmath>

#include "query/ParameterPrompt.h"
#include "report/ChartWindow.h"
#include "store/data/TableDataset.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/LedgerEntry.h"
#include "ui/ContextMenu.h"
#include "ui/FormFont.h"
#include "ui/Images.h"
#include "ui/MessageDialogs.h"
#include "ui/ModalShow.h"
#include "ui/ReportChart.h"
#include "ui/ResultActions.h"
#include "ui_QueryWindow.h"

namespace {

// The pickers' stored moments, as day numbers counted from 30 December 1899 with the time of
// day as the fraction: 20 July 2008, 15:48:52.386 and 15:49:08.459.
constexpr double kStartMoment = 39649.6589396528;
constexpr double kEndMoment = 39649.6591256829;

constexpr int kFontPixels = 11;  // 8 points at 96 dpi

QDateTime fromDayNumber(double serial)
{
    double days = std::floor(serial);
    auto msecs = static_cast<int>(std::llround((serial - days) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime::fromMSecsSinceStartOfDay(msecs));
}

store::DateTime pickedDate(const QDateTimeEdit& picker)
{
    QDate d = picker.date();
    return store::DateTime{d.year(), d.month(), d.day()};
}

// A grid's cells and titles take the window's font; its rows follow the font's height.
void useFont(ui::DataGrid* grid, const QFont& font)
{
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
    grid->verticalHeader()->setMinimumSectionSize(grid->rowHeight());
    grid->verticalHeader()->setDefaultSectionSize(grid->rowHeight());
}

// The total's one cell is never shown selected: it reads like a text box, not a list.
class NoSelection : public QItemSelectionModel {
public:
    using QItemSelectionModel::QItemSelectionModel;
    void select(const QModelIndex& index, SelectionFlags command) override
    {
        QItemSelectionModel::select(index, command & ~(Select | Toggle));
    }
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        QItemSelectionModel::select(selection, command & ~(Select | Toggle));
    }
};

// Closes the query, makes `line` its only statement line and opens it again.
void rerun(store::QueryDataset& query, const std::string& line)
{
    query.setActive(false);
    query.sql.clear();
    query.sql.push_back(line);
    query.setActive(true);
}

// Filling a combo box's list must not change its text, even when the filling stops early.
class KeepEditText {
public:
    explicit KeepEditText(QComboBox* box) : box_(box), text_(box->currentText()) {}
    ~KeepEditText()
    {
        box_->setCurrentIndex(-1);
        box_->setEditText(text_);
    }
    KeepEditText(const KeepEditText&) = delete;
    KeepEditText& operator=(const KeepEditText&) = delete;

private:
    QComboBox* box_;
    QString text_;
};

}  // namespace

QueryWindow::QueryWindow(store::Connection& connection, store::TableDataset& lookup, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::QueryWindow>()), lookup_(lookup),
      statementQuery_("DAOQuery1", &connection), totalQuery_("DAOQuery2", &connection)
{
    form_->setupUi(this);
    move(359, 224);
    setAttribute(Qt::WA_QuitOnClose, false);  // only the main window's close ends the program
    setUpPickers();
    setUpControls();
    bindDataComponents();
    connectHandlers();
    form_->fromPicker->setFocus();
    ui::guard([this] { loadItems(); });
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::setUpPickers()
{
    const QString shortDate = QString::fromStdString(store::chineseLocale().shortDateFormat);
    const double moments[] = {kStartMoment, kEndMoment};
    QDateEdit* pickers[] = {form_->fromPicker, form_->toPicker};
    for (int i = 0; i < 2; ++i) {
        pickers[i]->setDisplayFormat(shortDate);
        pickers[i]->setCalendarPopup(true);
        pickers[i]->setDateTime(fromDayNumber(moments[i]));
    }
}

void QueryWindow::setUpControls()
{
    // The window may be made narrower than its controls, down to what the frame allows.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    ui::applyDesignedFont(this, kFontPixels);
    // The typed text is taken as it stands: no completion from the list.
    for (QComboBox* box : {form_->itemBox, form_->statementBox})
        box->setCompleter(nullptr);
    form_->itemBox->setEditText(QString::fromUtf8(store::kAllItems));
    form_->statementBox->setCurrentIndex(-1);
    form_->statementBox->setEditText(QStringLiteral("select * from ") + QString::fromUtf8(store::kLedgerTable));

    form_->closeButton->setIcon(ui::image("close", QStyle::SP_DialogCloseButton));
    form_->closeButton->setDefault(false);
    setUpGrids();
}

void QueryWindow::setUpGrids()
{
    ui::DataGrid* resultGrid = form_->resultGrid;
    ui::DataGrid* totalGrid = form_->totalGrid;
    useFont(resultGrid, font());
    useFont(totalGrid, font());
    resultGrid->setOptions(ui::DataGrid::kDefaultOptions);
    resultGrid->setReadOnly(false);

    // The total: one cell, no title, indicator or lines, nothing to scroll.
    totalGrid->setOptions({});
    totalGrid->setReadOnly(false);
    totalGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totalGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totalGrid->horizontalHeader()->setStretchLastSection(true);  // the value fills the cell
    QItemSelectionModel* previous = totalGrid->selectionModel();
    totalGrid->setSelectionModel(new NoSelection(totalGrid->model(), totalGrid));
    delete previous;
    buildResultMenu();
}

void QueryWindow::buildResultMenu()
{
    auto hasResult = [this] { return statementQuery_.isActive(); };
    std::vector<ui::MenuEntry> entries = {
        {QStringLiteral("导出 CSV…"), [this] { exportResult(); }, hasResult},
        {QStringLiteral("图表…"), [this] { chartResult(); }, hasResult},
    };
    ui::setContextMenu(form_->resultGrid, std::move(entries));
}

// The grid is bound before the memo, so the memo hears every notice of the statement first.
// A result without remarks (a total, a grouping) is shown in the grid with the memo empty.
void QueryWindow::bindDataComponents()
{
    statementSource_.setDataSet(&statementQuery_);
    form_->resultGrid->setDataSource(&statementSource_);
    form_->remarksMemo->setDataSource(&statementSource_);
    form_->remarksMemo->setDataField(QString::fromUtf8(store::column::kRemarks));
    form_->remarksMemo->setFieldRequired(false);
    totalSource_.setDataSet(&totalQuery_);
    form_->totalGrid->setDataSource(&totalSource_);
}

void QueryWindow::connectHandlers()
{
    connect(form_->totalButton, &QPushButton::clicked, this, ui::guarded([this] { runTotal(); }));
    connect(form_->runButton, &QPushButton::clicked, this, ui::guarded([this] { runStatement(); }));
    connect(form_->closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void QueryWindow::runTotal()
{
    std::string item = form_->itemBox->currentText().toStdString();
    rerun(totalQuery_,
          store::expenseTotalStatement(item, pickedDate(*form_->fromPicker), pickedDate(*form_->toPicker)));
}

void QueryWindow::loadItems()
{
    KeepEditText keep(form_->itemBox);
    form_->itemBox->addItem(QString::fromUtf8(store::kAllItems));
    for (lookup_.first(); !lookup_.eof(); lookup_.next())
        form_->itemBox->addItem(QString::fromStdString(lookup_.fieldAsString(store::column::kName)));
}

void QueryWindow::runStatement()
{
    statementQuery_.setActive(false);
    statementQuery_.sql = {form_->statementBox->currentText().toStdString()};
    std::optional<store::ParameterTexts> values = askParameters();
    if (!values)
        return;
    statementQuery_.parameterTexts = std::move(*values);
    statementQuery_.setActive(true);
}

std::optional<store::ParameterTexts> QueryWindow::askParameters()
{
    store::ParameterTexts texts;
    for (const store::StatementParameter& parameter : statementQuery_.parameters()) {
        if (!parameterPrompt_)
            parameterPrompt_ = std::make_unique<ParameterPrompt>(this);
        std::optional<QString> value = parameterPrompt_->ask(QString::fromStdString(parameter.name));
        if (!value)
            return std::nullopt;
        store::parameterValue(parameter, value->toStdString());  // a wrong value stops here
        texts.emplace_back(parameter.name, value->toStdString());
    }
    return texts;
}

void QueryWindow::exportResult() { ui::exportDatasetCsv(this, statementQuery_, QStringLiteral("查询结果.csv")); }

void QueryWindow::chartResult()
{
    std::optional<ui::ChartTable> table = ui::resultChartTable(statementQuery_);
    if (!table) {
        ui::showMessage(ui::noNumbersMessage());
        return;
    }
    if (!chartWindow_)
        chartWindow_ = std::make_unique<ChartWindow>(this);
    chartWindow_->setChart(ui::makeTableChart(*table));
    ui::showInFront(chartWindow_.get());
}

void QueryWindow::placeCloseButton()
{
    QWidget* button = form_->closeButton;
    button->move(form_->closePanel->width() - 2 * button->width(), button->y());
}

void QueryWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCloseButton();
}
