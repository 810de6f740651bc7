#pragma once
// CorrectionDialog ("修改记录"): corrects the current row of the ledger in place. It is the
// entry dialog's form (the same lists, the subtotal computed on entering its box, the same date
// switch) filled with the row's values; "保存" writes what was changed in one transaction and
// closes, Esc or "关闭" closes and leaves the row as it was.
#include <QDialog>

#include "store/ledger/LedgerEntry.h"

class EntryForm;
namespace store {
class TableDataset;
}

class CorrectionDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog hidden over `ledger`; `lookup` (opened if it is not) gives the lists.
    CorrectionDialog(store::TableDataset& ledger, store::TableDataset& lookup, QWidget* parent = nullptr);
    ~CorrectionDialog() override;

    // Whether the ledger stands on a stored row that can be corrected now.
    bool canCorrect() const;
    // Fills the controls from the ledger's current row and shows the dialog modally; does
    // nothing when canCorrect() is false. Returns once the dialog is closed.
    void correctCurrentRow();
    // "保存": writes the changed values into the current row, then closes. Throws what the
    // correction throws; the dialog then stays open with the controls as they are. When the
    // correction took the row's category past 80 % or 100 % of the month's budget
    // (BudgetNotice.h), budgetWarning says so, once the dialog has closed.
    void saveCorrection();

signals:
    // The status line's warning of a save, for whoever shows it: the dialog has closed.
    void budgetWarning(const QString& text);

private:
    store::TableDataset& ledger_;
    EntryForm* form_;          // a child of the dialog
    store::EntryInput shown_;  // what the controls held when the row was filled in
};
