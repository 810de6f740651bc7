#pragma once
// The table model of a data grid: one column per field, and one row per row of a window of
// the dataset's rows around what the grid shows (the rows read so far, plus the pending row
// while the dataset is inserting). The window holds at most kWindowRows rows, so neither the
// model nor the view's row layout grows with the dataset; a dataset that fits in the window is
// shown whole, model row n being dataset row n. The model never counts rows: a dataset that
// is read as it is scrolled is read a page at a time as the window reaches its end.
#include <QAbstractTableModel>

#include "store/data/Dataset.h"

namespace ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What the indicator column shows beside a row.
    enum class Mark { None, Current, Insert, Edit };

    // Most rows the model holds at once.
    static constexpr int kWindowRows = 2048;
    // Rows read ahead at a time from a dataset that is read as it is scrolled: a little more
    // than a page, as the rows a filter lets through may be few and far between.
    static constexpr int kFetchPage = 64;

    explicit GridModel(QObject* parent = nullptr);

    // Follows a change notice of `dataSet` (the dataset the grid is bound to). Opened starts
    // showing it, Closed stops; the other notices are shown only after an Opened was heard.
    void apply(store::DataEvent event, store::Dataset* dataSet);

    store::Dataset* dataSet() const { return dataSet_; }
    // Rows the grid can show: the dataset's rows read so far, plus its pending row.
    long long rowTotal() const;
    // The dataset row of model row 0, and the conversions between the two numberings.
    long long windowStart() const { return start_; }
    long long datasetRow(int modelRow) const { return start_ + modelRow; }
    int modelRow(long long datasetRow) const;  // -1 outside the window

    // Moves the window, if need be, so that it holds the dataset rows from `first` on, `count`
    // of them as far as they exist; a dataset read as it is scrolled is first read to a page
    // past them. A read that fails is reported in the default error box once the current
    // event is over, and the rows read so far stay.
    void showRows(long long first, int count);

    // The dataset's current row as a model row, or -1 (none, or outside the window).
    int currentRow() const;
    Mark markAt(int row) const;  // by model row

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset(store::Dataset* dataSet);
    void fetchPast(long long rows);
    void placeWindow(long long start, bool changed);

    store::Dataset* dataSet_ = nullptr;  // set while an opened dataset is shown
    long long start_ = 0;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace ui
