#pragma once
// EntryForm: the controls of one ledger entry and what they do by themselves, shared by the
// entry dialog and the correction dialog. It lays out the designed form on its dialog, fills
// the name and unit lists from the lookup table, fills the subtotal box with price times
// quantity (double precision) when the focus enters it from another control of the dialog,
// and switches the date picker with its check box. It reads the controls into an entry and
// shows an entry in them.
#include <QDate>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/ledger/LedgerEntry.h"

class QComboBox;
class QDialog;
namespace store {
class TableDataset;
struct Locale;
}  // namespace store
namespace Ui {
class EntryDialog;
}

class EntryForm : public QObject {
    Q_OBJECT
public:
    // Sets the form up on `dialog` and opens `lookup` (an error there leaves the constructor: a
    // start-up failure), then fills the lists, whose error is shown in the default error box.
    // Numbers and dates are written as `locale` (the ledger's, which outlives the form) says.
    EntryForm(QDialog* dialog, store::TableDataset& lookup, const store::Locale& locale);
    ~EntryForm() override;

    Ui::EntryDialog& ui() { return *form_; }

    // Handlers; each throws what its failing step throws.
    //
    // Fills the name list with every 名称 and the unit list with every 单位 of the lookup
    // table, one entry per row in table order; stops with VariantError at a Null.
    void loadLists();
    // Puts `names` and `units` after the lookup table's entries of the two lists, in place of
    // those put there before; the lookup table's entries and the edit texts stay as they are.
    void setLearnedItems(const std::vector<std::string>& names, const std::vector<std::string>& units);
    // Whether `text` is one of the lookup table's entries of `box` (the name or unit list).
    bool inLookup(const QComboBox* box, const std::string& text) const;
    // The subtotal box := price times quantity in double precision (general number form).
    // Throws ConvertError for the first box that holds no number, OverflowError beyond the
    // double range; the box keeps its text then.
    void computeSubtotal();
    // The date switch: the picker is enabled exactly when the box is ticked, and shows the
    // switch's date (today, unless showEntry chose another).
    void toggleDatePicker();

    // The entry the controls hold; a date only when the date switch is ticked.
    store::EntryInput entry() const;
    // Shows `entry` in the controls with the date switch unticked; `date` is the day the
    // picker shows when it is switched on.
    void showEntry(const store::EntryInput& entry, const QDate& date);

    // The status line under the remarks: `text` in the skin's red, or nothing.
    void showStatus(const QString& text);

    // Runs a handler as the application runs every handler: an exception that leaves it is
    // shown in the default error box; the dialog then takes the activation back.
    void handle(const std::function<void()>& handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFonts();
    void placeLabels();
    void setUpLists(store::TableDataset& lookup);
    void subtotalBoxFocused();

    QDialog* dialog_;
    std::unique_ptr<Ui::EntryDialog> form_;
    store::TableDataset& lookup_;
    const store::Locale& locale_;
    QDate switchDate_;  // shown when the date switch is ticked; invalid: today
    // The control of this dialog that last held the focus. The subtotal is computed only when
    // the focus comes to the subtotal box from another control of the dialog, not when it
    // comes back from another window (such as the error box that a failed computation shows).
    QWidget* activeControl_ = nullptr;
    int lookupNames_ = 0;  // the lists' entries that come from the lookup table
    int lookupUnits_ = 0;
};
