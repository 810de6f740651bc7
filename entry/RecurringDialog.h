#pragma once
// RecurringDialog ("定期记账"): the recurring entries (RecurringEntries.h) with their rules and
// next days, a form that adds one (an entry's values, every month on a day, every week on a
// weekday or every year on a date, from a first day to an optional last one), and "删除".
#include <QDialog>

#include <memory>
#include <vector>

#include "store/ledger/RecurringEntries.h"

namespace store {
class Connection;
struct Locale;
}  // namespace store
namespace Ui {
class RecurringDialog;
}

class RecurringDialog : public QDialog {
    Q_OBJECT
public:
    // Amounts are read as `locale` (which outlives the dialog) writes them.
    RecurringDialog(store::Connection& connection, const store::Locale& locale, QWidget* parent = nullptr);
    ~RecurringDialog() override;

    // Reads the list and shows the dialog modally; returns once it is closed.
    void showList();
    // Reads the recurring entries and the item names offered. Throws what reading throws.
    void loadList();

    // The rule the form's controls describe.
    store::RecurringRule chosenRule() const;

    // Handlers; each throws what the change throws, and the list and form stay as they were.
    //
    // "添加": a recurring entry from the form; the form's amounts and remarks are emptied.
    void addTemplate();
    // "删除": the selected one, once confirmed.
    void removeSelected();

    const std::vector<store::RecurringTemplate>& templates() const { return templates_; }

private:
    void showRuleControls();

    std::unique_ptr<Ui::RecurringDialog> form_;
    store::Connection& connection_;
    const store::Locale& locale_;
    std::vector<store::RecurringTemplate> templates_;
};
