#pragma once
// DataGrid: a data grid over the dataset of a DataSource. The dataset's cursor is the grid's
// current row: keys and clicks move the dataset, and the grid follows the dataset's notices.
// The grid owns its vertical scrolling: the scroll bar counts the dataset's rows, and the
// model holds only a window of rows around the shown ones, so that nothing in the grid grows
// with the dataset.
#include <QFlags>
#include <QTableView>

#include "ui/DataSource.h"
#include "ui/GridModel.h"

namespace ui {

class DataGrid : public QTableView, public DataAware {
    Q_OBJECT
public:
    enum Option {
        Titles = 0x01,     // a title row with the field names
        Indicator = 0x02,  // the indicator column: current-row arrow, insert and edit marks
        Lines = 0x04,      // cell lines
        Tabs = 0x08,       // Tab and Shift+Tab move between columns
        RowSelect = 0x10,  // the whole current row is highlighted
    };
    Q_DECLARE_FLAGS(Options, Option)
    static constexpr Options kDefaultOptions{Titles | Indicator | Lines | Tabs | RowSelect};

    explicit DataGrid(QWidget* parent = nullptr);

    // Binds the grid; it shows the source's dataset at once when that is open.
    void setDataSource(DataSource* source) { bindSource(source); }
    DataSource* dataSource() const { return boundSource(); }

    void setOptions(Options options);
    Options options() const { return options_; }

    // Read-only (the default): Ctrl+Delete does nothing. Otherwise Ctrl+Delete asks
    // "Delete record?" and deletes the current row of a dataset that can be modified.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    GridModel* gridModel() const { return model_; }
    // The field whose column holds the cell cursor (a logical column index).
    int selectedField() const { return column_; }
    // Rows that fit in the grid's viewport: the step of Page Up and Page Down.
    int visibleRowCount() const;
    // The dataset row shown at the top of the viewport.
    long long topRow() const { return top_; }
    // The fixed height of every row.
    int fixedRowHeight() const;
    using QTableView::rowHeight;
    int rowHeight() const { return fixedRowHeight(); }

    void dataEvent(store::DataEvent event) override;
    void doItemsLayout() override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    bool handleKey(int key, Qt::KeyboardModifiers mods);
    void moveColumn(int step, bool wrap);
    void setColumnVisual(int visual);
    void deleteWithConfirmation();
    void followDataSet();
    void revealRow(long long row, ScrollHint hint);
    void showFrom(long long top);
    void placeRows();
    void selectCurrent();
    void revealColumn(int column);
    void sizeColumns();
    int rowStep() const;
    long long lastTop() const;
    long long bottomVisibleRow() const;

    GridModel* model_;
    Options options_ = kDefaultOptions;
    bool readOnly_ = true;
    int column_ = 0;
    long long top_ = 0;     // the dataset row at the top of the viewport
    bool placing_ = false;  // the scroll bar is being set to top_, not moved by the user
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataGrid::Options)

// The look of the program's grids, for any table view (every DataGrid has it): the cells' and
// the titles' fonts, titles aligned left, one line of text per row at a fixed height, texts
// clipped at the cell's edge and numbers rounded to fit it (NumberDelegate).
void giveGridLook(QTableView& view);

}  // namespace ui
