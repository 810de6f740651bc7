#include "ui/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "ui/FormFont.h"
#include "ui/IndicatorHeader.h"
#include "ui/MessageDialogs.h"
#include "ui/NumberCell.h"

namespace ui {

using store::DataEvent;
using store::DataSetState;
using store::FieldKind;

namespace {

// Characters a column is wide at first, by field kind (the user may change it).
int displayChars(const store::FieldDef& field)
{
    switch (field.kind) {
    case FieldKind::String: return std::clamp(field.size, 4, 8);
    case FieldKind::Guid: return 38;
    case FieldKind::DateTime: return 17;
    case FieldKind::Time: return 8;
    case FieldKind::Float:
    case FieldKind::Currency: return 10;
    case FieldKind::Integer: return 8;
    case FieldKind::Boolean: return 5;
    default: return 6;  // small integers, memo and blob markers
    }
}

}  // namespace

void giveGridLook(QTableView& view)
{
    view.setItemDelegate(new NumberDelegate(&view));
    view.setWordWrap(false);
    view.setTextElideMode(Qt::ElideNone);  // a cell clips its text at its edge, with no "…"
    view.setFont(designedFont(16));
    QHeaderView* titles = view.horizontalHeader();
    titles->setFont(designedFont(12));
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setTextElideMode(Qt::ElideNone);
    QHeaderView* rows = view.verticalHeader();
    const int height = view.fontMetrics().height() + 4;
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
    rows->setSectionResizeMode(QHeaderView::Fixed);
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setVerticalHeader(new IndicatorHeader(this));
    setModel(model_);
    giveGridLook(*this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCornerButtonEnabled(false);
    setAutoScroll(false);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    setOptions(kDefaultOptions);
}

void DataGrid::setOptions(Options options)
{
    options_ = options;
    horizontalHeader()->setVisible(options & Titles);
    verticalHeader()->setVisible(options & Indicator);
    setShowGrid(options & Lines);
    setTabKeyNavigation(options & Tabs);
    setSelectionBehavior(options & RowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int DataGrid::fixedRowHeight() const { return fontMetrics().height() + 4; }

int DataGrid::rowStep() const { return std::max(1, verticalHeader()->defaultSectionSize()); }

int DataGrid::visibleRowCount() const { return std::max(1, viewport()->height() / rowStep()); }

long long DataGrid::lastTop() const { return std::max(0LL, model_->rowTotal() - visibleRowCount()); }

long long DataGrid::bottomVisibleRow() const
{
    return std::max(top_, std::min(top_ + visibleRowCount(), model_->rowTotal()) - 1);
}

// ---------------------------------------------------------------- following the dataset

void DataGrid::dataEvent(DataEvent event)
{
    model_->apply(event, boundDataSet());
    if (event == DataEvent::Opened || event == DataEvent::Closed)
        top_ = 0;
    if (event == DataEvent::Opened) {
        column_ = 0;
        sizeColumns();
    }
    followDataSet();
}

void DataGrid::sizeColumns()
{
    store::Dataset* ds = model_->dataSet();
    if (!ds)
        return;
    int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QFontMetrics titleMetrics(horizontalHeader()->font());
    for (int c = 0; c < model_->columnCount(); ++c) {
        const store::FieldDef& field = ds->fields()[static_cast<std::size_t>(c)];
        int title = titleMetrics.horizontalAdvance(QString::fromStdString(field.name)) + 12;
        int width = displayChars(field) * digit + 6;
        if (field.kind == FieldKind::Memo || field.kind == FieldKind::Blob)
            width = fontMetrics().horizontalAdvance(QStringLiteral("(MEMO)")) + 12;
        setColumnWidth(c, std::max(width, title));
    }
}

// Shows the dataset's current row, with the highlight and the cell cursor on it.
void DataGrid::followDataSet()
{
    store::Dataset* ds = model_->dataSet();
    long long row = ds ? ds->currentRow() : -1;
    if (row >= 0) {
        revealRow(row, EnsureVisible);
        revealColumn(column_);
    } else {
        showFrom(top_);
    }
}

// Scrolls so that the dataset row `row` is in full view, where `hint` asks.
void DataGrid::revealRow(long long row, ScrollHint hint)
{
    int visible = visibleRowCount();
    long long top = top_;
    switch (hint) {
    case PositionAtTop: top = row; break;
    case PositionAtBottom: top = row - visible + 1; break;
    case PositionAtCenter: top = row - visible / 2; break;
    default:
        if (row < top)
            top = row;
        else if (row >= top + visible)
            top = row - visible + 1;
        break;
    }
    showFrom(top);
}

// Shows the rows from the dataset row `top` on (as far as the rows allow): the model's window
// moves to hold them, with the partly shown row under the last whole one.
void DataGrid::showFrom(long long top)
{
    int shown = visibleRowCount() + 1;
    model_->showRows(top, shown);  // a dataset read as it is scrolled may learn of more rows
    top_ = std::clamp(top, 0LL, lastTop());
    model_->showRows(top_, shown);
    placeRows();
    selectCurrent();
}

// Sets the scroll bar to the dataset's rows and the view's row offset to top_.
void DataGrid::placeRows()
{
    QScopedValueRollback<bool> placing(placing_, true);
    QScrollBar* bar = verticalScrollBar();
    auto position = [](long long row) { return static_cast<int>(std::min<long long>(row, INT_MAX)); };
    bar->setRange(0, position(lastTop()));
    bar->setPageStep(visibleRowCount());
    bar->setSingleStep(1);
    bar->setValue(position(top_));
    verticalHeader()->setOffset(static_cast<int>((top_ - model_->windowStart()) * rowStep()));
    verticalHeader()->viewport()->update();
    viewport()->update();
}

// Puts the cell cursor and the highlight on the dataset's current row, when the model holds it.
void DataGrid::selectCurrent()
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    int row = model_->currentRow();
    if (row < 0 || model_->columnCount() == 0) {
        selection->clear();
        return;
    }
    column_ = std::clamp(column_, 0, model_->columnCount() - 1);
    auto how = QItemSelectionModel::ClearAndSelect |
               (options_ & RowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selection->setCurrentIndex(model_->index(row, column_), how);
}

// Scrolls sideways so that the field's column is in view (or its start, if it is wider).
void DataGrid::revealColumn(int column)
{
    QHeaderView* titles = horizontalHeader();
    if (column < 0 || column >= titles->count())
        return;
    int x = titles->sectionViewportPosition(column);
    int width = titles->sectionSize(column);
    int room = viewport()->width();
    QScrollBar* bar = horizontalScrollBar();
    if (x < 0 || width > room)
        bar->setValue(bar->value() + x);
    else if (x + width > room)
        bar->setValue(bar->value() + x + width - room);
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model_)
        return;
    revealRow(model_->datasetRow(index.row()), hint);
    revealColumn(index.column());
}

// The view sizes the scroll bar to the model's rows; the grid sizes it to the dataset's.
void DataGrid::updateGeometries()
{
    {
        QScopedValueRollback<bool> placing(placing_, true);
        QTableView::updateGeometries();
    }
    showFrom(top_);
}

// The view's own layout puts the rows where its scroll bar would: put them back at top_.
void DataGrid::doItemsLayout()
{
    QTableView::doItemsLayout();
    placeRows();
}

// A move of the vertical scroll bar by the user shows the rows from its value on.
void DataGrid::scrollContentsBy(int dx, int dy)
{
    if (dx != 0)
        QTableView::scrollContentsBy(dx, 0);
    if (dy != 0 && !placing_)
        showFrom(verticalScrollBar()->value());
}

// The current row is scrolled into view once the grid has its size, and kept in view.
void DataGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    followDataSet();
}

void DataGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    followDataSet();
}

// ---------------------------------------------------------------- keys

bool DataGrid::event(QEvent* e)
{
    // Tab and Shift+Tab move between columns instead of leaving the grid.
    if (e->type() == QEvent::KeyPress && (options_ & Tabs)) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(e);
}

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    // Every key is taken here: the base class would edit, search by typing or select.
    e->accept();
    guard([&] { handleKey(e->key(), e->modifiers()); });
}

bool DataGrid::handleKey(int key, Qt::KeyboardModifiers mods)
{
    store::Dataset* ds = model_->dataSet();
    bool ctrl = mods & Qt::ControlModifier;
    if (!ds)
        return false;
    switch (key) {
    case Qt::Key_Up: ctrl ? ds->moveTo(top_) : ds->prior(); return true;
    case Qt::Key_Down: ctrl ? ds->moveTo(bottomVisibleRow()) : ds->next(); return true;
    case Qt::Key_Left: ctrl ? setColumnVisual(0) : ds->prior(); return true;
    case Qt::Key_Right: ctrl ? setColumnVisual(model_->columnCount() - 1) : ds->next(); return true;
    case Qt::Key_PageUp: ctrl ? ds->moveTo(top_) : ds->moveBy(-visibleRowCount()); return true;
    case Qt::Key_PageDown: ctrl ? ds->moveTo(bottomVisibleRow()) : ds->moveBy(visibleRowCount()); return true;
    case Qt::Key_Home: ds->first(); return true;
    case Qt::Key_End: ds->last(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (options_ & Tabs)
            moveColumn(key == Qt::Key_Tab ? 1 : -1, true);
        return true;
    case Qt::Key_Escape:
        if (ds->state() == DataSetState::Insert || ds->state() == DataSetState::Edit)
            ds->cancel();
        return true;
    case Qt::Key_Delete:
        if (ctrl && !readOnly_)
            deleteWithConfirmation();
        return true;
    default: return false;  // Insert, F2, Enter and typing: nothing, as nothing is edited here
    }
}

void DataGrid::deleteWithConfirmation()
{
    store::Dataset* ds = model_->dataSet();
    if (!ds->canModify() || ds->isEmpty())
        return;
    if (confirm(QStringLiteral("Delete record?")))
        ds->remove();
}

// Tab steps through the columns in their shown order and wraps to the next or previous row.
void DataGrid::moveColumn(int step, bool wrap)
{
    int count = model_->columnCount();
    if (count == 0)
        return;
    QHeaderView* titles = horizontalHeader();
    int visual = titles->visualIndex(column_) + step;
    store::Dataset* ds = model_->dataSet();
    if (wrap && (visual < 0 || visual >= count)) {
        long long before = ds->currentRow();
        step > 0 ? ds->next() : ds->prior();
        if (ds->currentRow() == before)
            return;
        visual = step > 0 ? 0 : count - 1;
    }
    setColumnVisual(std::clamp(visual, 0, count - 1));
}

void DataGrid::setColumnVisual(int visual)
{
    int logical = horizontalHeader()->logicalIndex(visual);
    if (logical >= 0)
        column_ = logical;
    followDataSet();
    revealColumn(column_);
}

// ---------------------------------------------------------------- mouse and focus

void DataGrid::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    QModelIndex cell = indexAt(e->position().toPoint());
    store::Dataset* ds = model_->dataSet();
    if (!cell.isValid() || !ds)
        return;
    column_ = cell.column();
    guard([&] { ds->moveTo(model_->datasetRow(cell.row())); });
    followDataSet();
}

void DataGrid::mouseMoveEvent(QMouseEvent*) {}  // no drag selection: one row is current

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

// The view would make its first cell current when the dataset's current row is scrolled out
// of the model's window; the cell cursor stays with the dataset.
void DataGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    selectCurrent();
}

// A new row left untouched is discarded when the focus moves to another control of the window.
void DataGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    store::Dataset* ds = model_->dataSet();
    QWidget* next = QApplication::focusWidget();
    if (ds && ds->state() == DataSetState::Insert && !ds->isModified() && next && next->window() == window())
        guard([&] { ds->cancel(); });
}

}  // namespace ui
