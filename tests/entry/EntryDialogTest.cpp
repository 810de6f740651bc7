// The entry dialog's window, keys and lists: its frame, the focus order, Esc and Enter, the
// accessible names, the lists filled from form2 at start-up, and completion while typing.
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>

#include "tests/entry/EntryFixture.h"

namespace entrytest {
namespace {

TEST_F(EntryDialogTest, IsAFixedDialogAtItsDesignedPlace)
{
    start();
    showDialog();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("数据追加"));
    EXPECT_EQ(dialog->size(), QSize(550, 339));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "fixed frame";
    EXPECT_EQ(dialog->pos(), QPoint(424, 193));
    Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->windowIcon().cacheKey(), program->mainWindow().windowIcon().cacheKey());
    EXPECT_TRUE(appendButton()->isDefault());
    EXPECT_FALSE(closeButton()->isDefault());
    EXPECT_FALSE(closeButton()->icon().isNull()) << "the close glyph";
    EXPECT_EQ(control<QGroupBox>(dialog, "GroupBox2")->title(), QString::fromUtf8("基本录入"));
    EXPECT_EQ(control<QGroupBox>(dialog, "GroupBox3")->title(), QString::fromUtf8("修改时间"));
    // Each labelled edit's label stands 3 pixels above its edit.
    const std::pair<QLabel*, QLineEdit*> labelled[] = {{control<QLabel>(dialog, "LabeledEdit1Label"), priceEdit()},
                                                       {control<QLabel>(dialog, "LabeledEdit2Label"), quantityEdit()},
                                                       {control<QLabel>(dialog, "LabeledEdit3Label"), subtotalEdit()}};
    for (auto [label, edit] : labelled) {
        EXPECT_EQ(label->buddy(), edit);
        EXPECT_EQ(label->geometry().bottom() + 1 + 3, edit->y()) << edit->objectName().toStdString();
        EXPECT_EQ(label->x(), edit->x());
    }
    // Everything starts empty and unticked, the picker disabled.
    EXPECT_TRUE(nameBox()->currentText().isEmpty());
    EXPECT_TRUE(unitBox()->currentText().isEmpty());
    EXPECT_FALSE(incomeCheck()->isChecked());
    EXPECT_FALSE(changeDateCheck()->isChecked());
    EXPECT_FALSE(datePicker()->isEnabled());
    EXPECT_TRUE(datePicker()->calendarPopup());
}

// The Tab order of the table, the disabled picker skipped; Tab from the close button goes back
// to the remarks, and Shift+Tab walks the same way back. (Entering the empty subtotal box
// reports the empty price; the focus comes back to the box.)
TEST_F(EntryDialogTest, TabWalksTheFocusOrder)
{
    start();
    showDialog();
    DialogRecorder boxes;
    ASSERT_EQ(focus(), remarksEdit()) << "first focus";
    auto walk = [&](const std::vector<QWidget*>& order, Qt::KeyboardModifiers mods) {
        for (QWidget* expected : order) {
            QTest::keyClick(focus(), Qt::Key_Tab, mods);
            EXPECT_TRUE(waitFor([&] { return focus() == expected; })) << expected->objectName().toStdString();
        }
    };
    walk({appendButton(), nameBox(), unitBox(), priceEdit(), quantityEdit(), subtotalEdit(), incomeCheck(),
          changeDateCheck(), closeButton(), remarksEdit()},
         Qt::NoModifier);
    walk({closeButton(), changeDateCheck()}, Qt::ShiftModifier);
    QTest::keyClick(changeDateCheck(), Qt::Key_Space);
    ASSERT_TRUE(changeDateCheck()->isChecked());
    walk({datePicker(), incomeCheck()}, Qt::ShiftModifier);
    walk({datePicker(), changeDateCheck(), closeButton(), remarksEdit()}, Qt::NoModifier);
    EXPECT_EQ(boxes.seen().size(), 1u);
}

// Esc closes nothing anywhere; Enter in the remarks starts a new line; Alt+C closes (hides).
TEST_F(EntryDialogTest, EscDoesNothingEnterInTheRemarksIsANewLineAltCCloses)
{
    start();
    showDialog();
    DialogRecorder boxes;
    for (QWidget* w : {static_cast<QWidget*>(remarksEdit()), static_cast<QWidget*>(nameBox()),
                       static_cast<QWidget*>(quantityEdit()), static_cast<QWidget*>(closeButton())}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << w->objectName().toStdString();
    }
    clickInto(remarksEdit());
    typeKeys(remarksEdit(), "a");
    QTest::keyClick(remarksEdit(), Qt::Key_Return);
    typeKeys(remarksEdit(), "b");
    QTest::qWait(200);
    EXPECT_EQ(remarksEdit()->toPlainText(), "a\nb");
    EXPECT_TRUE(boxes.seen().empty()) << "Enter in the remarks pressed a button";
    QTest::keyClick(remarksEdit(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(waitFor([this] { return !dialog->isVisible(); })) << "Alt+C closes";
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(EntryDialogTest, ControlsAreNamedByTheirLabelsAndCaptions)
{
    start();
    struct Case {
        QWidget* widget;
        const char* name;
    };
    const Case cases[] = {
        {nameBox(), "名称"},      {unitBox(), "单位"},        {priceEdit(), "单价"},
        {quantityEdit(), "数量"}, {subtotalEdit(), "小计"},   {remarksEdit(), "备注"},
        {datePicker(), "日期"},   {incomeCheck(), "收入"},    {changeDateCheck(), "修改时间"},
        {appendButton(), "追加"}, {closeButton(), "关闭(C)"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.name;
    }
}

struct ListCase {
    const char* name;
    const char* lookup;  // form2's rows
    QStringList names;
    QStringList units;
    bool nullError;  // "Invalid variant type conversion." shown at start-up
};

// One entry per form2 row in table order, duplicates and empty texts kept; a Null stops the
// filling with the error box, and the program still starts with every window made.
TEST_F(EntryDialogTest, ListsHoldOneEntryPerLookupRowUpToANull)
{
    const ListCase cases[] = {
        {"duplicates and an empty unit",
         "('香烟','包'),('香烟',''),('大米','公斤')",
         {"香烟", "香烟", "大米"},
         {"包", "", "公斤"},
         false},
        {"empty form2", "", {}, {}, false},
        {"Null name in the third row", "('a','x'),('b','y'),(NULL,'z'),('d','w')", {"a", "b"}, {"x", "y"}, true},
        {"Null unit in the third row", "('a','x'),('b','y'),('c',NULL),('d','w')", {"a", "b", "c"}, {"x", "y"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.lookup);
        ASSERT_NE(program, nullptr) << "start-up went on";
        QStringList names, units;
        for (int i = 0; i < nameBox()->count(); ++i)
            names << nameBox()->itemText(i);
        for (int i = 0; i < unitBox()->count(); ++i)
            units << unitBox()->itemText(i);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(units, c.units);
        EXPECT_TRUE(nameBox()->currentText().isEmpty());
        EXPECT_TRUE(program->ledger().lookupTable().isActive());
        if (c.nullError) {
            // The first box is the dialog's (the query window, made next, reads form2 too).
            ASSERT_GE(startupBoxes.size(), 1u);
            EXPECT_EQ(startupBoxes[0].text, "Invalid variant type conversion.");
            EXPECT_EQ(startupBoxes[0].caption, QString::fromUtf8(app::kApplicationTitle));
            EXPECT_EQ(startupBoxes[0].icon, QMessageBox::Critical);
        } else {
            EXPECT_TRUE(startupBoxes.empty());
        }
        TearDown();
    }
}

// Typing completes with the first entry in list order that begins with the typed text, case
// ignored: the typed characters stay, the rest is selected, and further typing replaces it.
// Typed texts are never added to the list, not even by Enter.
TEST_F(EntryDialogTest, TypingCompletesWithTheFirstMatchingEntry)
{
    start("('Banana','x'),('apple','x'),('APEX','x'),('Apricot','x')");
    showDialog();
    QComboBox* box = nameBox();
    clickInto(box);
    typeKeys(box, "AP");
    EXPECT_EQ(box->currentText(), "APple");
    EXPECT_EQ(box->lineEdit()->selectedText(), "ple");
    typeKeys(box, "r");
    EXPECT_EQ(box->currentText(), "APricot");
    EXPECT_EQ(box->lineEdit()->selectedText(), "icot");
    typeKeys(box, "x");
    EXPECT_EQ(box->currentText(), "APrx") << "no entry begins so: the text stays as typed";
    DialogRecorder boxes;  // Enter presses "追加", which fails on the empty price
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return boxes.seen().size() == 1; }));
    // form2's four, then the ledger's names r0..r2; the typed text is not among them.
    EXPECT_EQ(box->count(), 4 + kLedgerRows) << "typed texts are not added";
    EXPECT_EQ(box->findText("APrx"), -1);
    EXPECT_EQ(box->currentText(), "APrx");
}

}  // namespace
}  // namespace entrytest
