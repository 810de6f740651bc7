#pragma once
// DueDialog ("待记账"): the recurring entries that have come due (RecurringEntries.h), one line
// per day, oldest first. The selected lines are posted ("记账", with the amount as it stands in
// the line, which may be changed first), skipped for good ("跳过") or left for the next time
// ("推迟"); closing the dialog leaves every line not handled for the next time. Nothing is
// posted without "记账". Shown at start-up when anything is due, and from the main window.
#include <QDialog>

#include <memory>
#include <vector>

#include "store/ledger/RecurringEntries.h"

class RecurringDialog;
namespace store {
class TableDataset;
}
namespace Ui {
class DueDialog;
}

class DueDialog : public QDialog {
    Q_OBJECT
public:
    // Posts through `ledger`, the shared ledger dataset, which stands on each posted row.
    explicit DueDialog(store::TableDataset& ledger, QWidget* parent = nullptr);
    ~DueDialog() override;

    // The templates' dialog that "定期记账…" opens.
    void setRecurringDialog(RecurringDialog* dialog) { recurringDialog_ = dialog; }

    // Reads what is due today and shows the dialog modally, even when nothing is; returns once
    // it is closed.
    void showList();
    // As showList, only when something is due; returns whether it showed.
    bool showWhenDue();
    // Reads what is due on `today` into the list. Throws what reading throws.
    void loadList(const store::DateTime& today);

    // Handlers. Each goes through the selected lines in order, one transaction each, takes a
    // handled line off the list and says in the status line how many it handled; a line that
    // fails stops it there and throws (the lines handled before stay handled).
    void postSelected();
    void skipSelected();
    void postponeSelected();

    // The lines shown, in order.
    const std::vector<store::DueEntry>& due() const { return due_; }

private:
    std::vector<int> selectedRows() const;
    void removeRow(int row);
    void openTemplates();

    std::unique_ptr<Ui::DueDialog> form_;
    store::TableDataset& ledger_;
    std::vector<store::DueEntry> due_;
    RecurringDialog* recurringDialog_ = nullptr;
};
