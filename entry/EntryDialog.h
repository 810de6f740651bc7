#pragma once
// EntryDialog: adds ledger rows one at a time. It offers the item names and units of the
// lookup table as editable lists, fills the subtotal box with price times quantity (double
// precision) when the focus enters it, and appends one row to the ledger table per press of
// "追加". Closing it only hides it: texts, ticks and lists stay for the next showing.
#include <QDialog>

#include <memory>

class EntryForm;
class QKeyEvent;
class UsedLists;
namespace store {
class TableDataset;
struct EntryInput;
}  // namespace store

class EntryDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog hidden and opens `lookup` (an error there leaves the constructor: a
    // start-up failure), then fills the lists, whose error is shown in the default error box
    // without stopping the creation. Rows are appended to `ledger`, which stays open.
    EntryDialog(store::TableDataset& ledger, store::TableDataset& lookup, QWidget* parent = nullptr);
    ~EntryDialog() override;

    // "追加": appends one row from the controls, says in the status line when the row took its
    // category past 80 % or 100 % of the month's budget (BudgetNotice.h), shows "数据追加成功！",
    // then unticks both check boxes and empties the remarks. A failing step throws before anything is reset (the
    // dialog's wiring shows that in the default error box); the half-made row is cancelled by
    // the append itself. The lists, subtotal and date picker are the form's (see EntryForm).
    void appendEntry();
    // A name was chosen: an empty unit box takes the unit of that name's last entry, and an
    // empty price box its price.
    void fillFromLastEntry();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The lists offer, after the lookup table's entries, the names and units used in the
    // ledger that it does not hold, most used first (see UsedLists): read at the first
    // showing, then counted with each entry.
    void connectLearning();
    void showLearnedLists();
    void learnEntry(const store::EntryInput& entry);

    store::TableDataset& ledger_;
    EntryForm* form_;  // a child of the dialog
    UsedLists* used_;  // a child of the dialog
};
