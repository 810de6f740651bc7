#pragma once
// EntryDialogTest: the program's four windows made as at start-up on a fresh ledger
// (LedgerFolder: db1.mdb with a few rows) whose form2 holds the rows given to start(), with the
// main window shown and the entry dialog shown modally on top of it and active. Helpers type
// real keys into the dialog's controls and read back what the file holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "entry/EntryDialog.h"
#include "entry/UsedLists.h"
#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/Ledger.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/Skin.h"

namespace entrytest {

inline constexpr int kLedgerRows = 3;
inline constexpr const char* kLookup = "('大米','公斤'),('apple','kg'),('Apricot','box')";

using Row = std::map<std::string, store::Value>;

// Every row of table1 as the file holds it, read through a connection of its own.
inline std::vector<Row> storedRows()
{
    store::Ledger ledger(store::kDefaultLedgerFile, store::kDefaultPassword);
    store::TableDataset& table = ledger.ledgerTable();
    table.open();
    std::vector<Row> rows;
    for (table.first(); !table.eof(); table.next()) {
        Row row;
        for (const auto& field : table.fields())
            row[field.name] = table.fieldByName(field.name);
        rows.push_back(row);
    }
    return rows;
}

inline bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }

class EntryDialogTest : public ::testing::Test {
protected:
    // Makes the ledger, fills form2 with `lookupValues` (an SQL VALUES list; empty for none),
    // runs `moreSql` on the file, then creates the windows as start-up does. Boxes shown while
    // the windows are made are answered with Esc and recorded in startupBoxes.
    void start(const std::string& lookupValues = kLookup, const std::string& moreSql = "")
    {
        folder = std::make_unique<LedgerFolder>(kLedgerRows);
        if (!lookupValues.empty())
            LedgerFolder::exec("INSERT INTO form2 (名称,单位) VALUES " + lookupValues);
        if (!moreSql.empty())
            LedgerFolder::exec(moreSql);
        auto boxes = std::make_unique<DialogRecorder>();
        program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
        dialog = &program->entryDialog();
        startupBoxes = boxes->seen();
    }

    // Shows the main window, then the entry dialog modal over it, and waits until it is active.
    void showDialog()
    {
        program->mainWindow().show();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The lists learn from the ledger beside the dialog, at its first showing.
        ASSERT_TRUE(waitFor([&] { return dialog->findChild<UsedLists*>()->isLearned(); }));
    }

    void TearDown() override
    {
        if (dialog)
            dialog->hide();
        dialog = nullptr;
        program.reset();
        ui::removeSkin(*qApp);
        folder.reset();
    }

    static QWidget* focus() { return QApplication::focusWidget(); }

    // Gives `w` the focus by a click on it; for an editable list, a click on its edit part.
    static void clickInto(QWidget* w)
    {
        if (auto* box = qobject_cast<QComboBox*>(w))
            w = box->lineEdit();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, w->height() / 2));
    }

    // Ticks or unticks a check box by a click on its box.
    static void clickTick(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    // Waits until the dialog is the active window again (after a message box was closed).
    bool dialogActive() const { return QTest::qWaitForWindowActive(dialog); }

    // Types `text` as key presses into `w` (already focused), non-Latin characters included.
    static void typeKeys(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Focuses `w` by a click, selects its whole text and types `text` over it.
    static void retype(QWidget* w, const QString& text)
    {
        clickInto(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        typeKeys(w, text);
    }

    // Enters price and quantity, then tabs from the quantity box into the subtotal box.
    void tabIntoSubtotal(const QString& price, const QString& quantity)
    {
        retype(priceEdit(), price);
        retype(quantityEdit(), quantity);
        QTest::keyClick(quantityEdit(), Qt::Key_Tab);
    }

    // The dialog's controls, by the names the documented behaviour gives them.
    QPlainTextEdit* remarksEdit() const { return control<QPlainTextEdit>(dialog, "Memo1"); }
    QPushButton* appendButton() const { return control<QPushButton>(dialog, "Button1"); }
    QComboBox* nameBox() const { return control<QComboBox>(dialog, "ComboBox1"); }
    QComboBox* unitBox() const { return control<QComboBox>(dialog, "ComboBox2"); }
    QLineEdit* priceEdit() const { return control<QLineEdit>(dialog, "LabeledEdit1"); }
    QLineEdit* quantityEdit() const { return control<QLineEdit>(dialog, "LabeledEdit2"); }
    QLineEdit* subtotalEdit() const { return control<QLineEdit>(dialog, "LabeledEdit3"); }
    QCheckBox* incomeCheck() const { return control<QCheckBox>(dialog, "CheckBox1"); }
    QDateEdit* datePicker() const { return control<QDateEdit>(dialog, "DateTimePicker1"); }
    QCheckBox* changeDateCheck() const { return control<QCheckBox>(dialog, "CheckBox2"); }
    QPushButton* closeButton() const { return control<QPushButton>(dialog, "BitBtn1"); }
    store::TableDataset& ledgerTable() const { return program->ledger().ledgerTable(); }

    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<app::Program> program;
    EntryDialog* dialog = nullptr;
    std::vector<DialogRecorder::Box> startupBoxes;
};

}  // namespace entrytest
