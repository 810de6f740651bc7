#pragma once
// QueryWindow: its upper strip totals the expenses of one item, or of all items, between two
// dates; its lower group runs a typed or preset statement and shows the rows and the remarks
// of the current row, which can be changed there on an updatable result.
//
// The window is modeless: it is shown beside the main window and closing it only hides it,
// so every text, date, list, result and unwritten remarks edit is still there next time.
#include <QWidget>

#include <memory>
#include <optional>

#include "store/data/QueryDataset.h"
#include "ui/DataSource.h"

class ChartWindow;
class ParameterPrompt;
class QResizeEvent;
namespace store {
class Connection;
class TableDataset;
}  // namespace store
namespace Ui {
class QueryWindow;
}

class QueryWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window hidden with both queries on `connection`, then fills the item list
    // from `lookup` (open); an error there is shown in the default error box and the window
    // is still made.
    QueryWindow(store::Connection& connection, store::TableDataset& lookup, QWidget* parent = nullptr);
    ~QueryWindow() override;

    // The statement's rows (result grid and remarks) and the total (total grid).
    store::QueryDataset& statementQuery() { return statementQuery_; }
    store::QueryDataset& totalQuery() { return totalQuery_; }

    // Handlers. Each throws what its steps throw; a click shows it in the default error box.
    // "查询(&Q)": the expense total of the item box's text between the two pickers' dates.
    void runTotal();
    // Fills the item list: "全部", then every 名称 of the lookup table from its first row.
    // Throws "Invalid variant type conversion" at a Null name; the names before it stay.
    void loadItems();
    // "执行(&E)": the statement box's text, unchanged. A statement with parameters asks for
    // each value in turn first; a value its parameter's type cannot take stops with the
    // dialect's conversion error, and 取消 stops too: either way nothing runs and the
    // result stays closed.
    void runStatement();
    // Puts the close button's left edge at its panel's width minus twice the button's width
    // (no lower limit, so a narrow panel puts it partly out of view).
    void placeCloseButton();
    // The result grid's menu. "导出 CSV…": every row of the result to a file.
    void exportResult();
    // "图表…": the result drawn in the chart window; a result without a number column is
    // told so in a plain message.
    void chartResult();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpPickers();
    void setUpControls();
    void setUpGrids();
    void bindDataComponents();
    void connectHandlers();
    void buildResultMenu();
    // The values of the statement's parameters, asked for in turn; nothing when cancelled.
    std::optional<store::ParameterTexts> askParameters();

    std::unique_ptr<Ui::QueryWindow> form_;
    store::TableDataset& lookup_;
    store::QueryDataset statementQuery_;  // the free statement's rows: result grid and remarks
    store::QueryDataset totalQuery_;      // the total: total grid
    ui::DataSource statementSource_{"DataSource1"};
    ui::DataSource totalSource_{"DataSource2"};
    std::unique_ptr<ChartWindow> chartWindow_;          // made when first needed
    std::unique_ptr<ParameterPrompt> parameterPrompt_;  // made when first needed
};
