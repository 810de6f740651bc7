#pragma once
// FilterBar: the line above the main grid that narrows what it shows: a text found in the
// name, unit or remarks, a period (the report window's choices, or two chosen days) and the
// kind (income, expense or both). Every change is told at once; Esc in the bar empties it and
// hides it.
#include <QWidget>

#include "store/ledger/FilteredTable.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    // What the controls ask for now.
    store::LedgerFilter filter() const;

    // Shows the bar and puts the focus in its text box, the text selected.
    void showAndFocus();
    // Empties the controls (text, everything, both kinds) and hides the bar.
    void clearAndHide();

    QLineEdit* textBox() const { return text_; }
    QComboBox* periodBox() const { return period_; }
    QComboBox* kindBox() const { return kind_; }
    QDateEdit* fromPicker() const { return from_; }
    QDateEdit* toPicker() const { return to_; }

signals:
    void filterChanged();
    // The bar was emptied and hidden.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choosePeriod(int choice);

    QLineEdit* text_;
    QComboBox* period_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* kind_;
    QToolButton* close_;
    bool quiet_ = false;  // the controls are being set together: tell once, at the end
};
