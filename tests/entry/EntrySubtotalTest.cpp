// The subtotal box and the date switch: price times quantity in double precision each time
// the focus enters the box, the messages of bad texts with the box keeping its text (and the
// error box not bringing the computation back), and the picker following its check box.
#include <QDate>
#include <QTimer>

#include "tests/entry/EntryFixture.h"
#include "ui/NumberCell.h"

namespace entrytest {
namespace {

struct SubtotalCase {
    const char* name;
    const char* price;
    const char* quantity;
    const char* shown;
};

TEST_F(EntryDialogTest, SubtotalIsTheDoubleProductInGeneralForm)
{
    const SubtotalCase cases[] = {
        {"3.3 is no 6.59999990463257", "3.3", "2", "6.6"},
        {"1.1 is no 3.30000019073486", "1.1", "3", "3.3"},
        {"4.2", "4.2", "3", "12.6"},
        {"0.52", "0.52", "120", "62.4"},
        {"236.7 stays itself", "236.7", "1", "236.7"},
        {"exact", "2.5", "4", "10"},
        {"exact fraction", "0.5", "0.5", "0.25"},
        {"19.99", "19.99", "3", "59.97"},
        {"the double's tail is beyond 15 digits", "0.1", "0.1", "0.01"},
        {"scientific below E-4", "0.00001", "1", "1E-5"},
        {"sign", "-3", "2", "-6"},
        {"15th digit rounds up on a 5", "1.000030517578125", "1", "1.00003051757813"},
        {"blanks around", " 12 ", "3", "36"},
        {"exponent", "1e2", "3", "300"},
        {"lone separator is 0", ".", "5", "0"},
        {"negative zero", "-0", "2", "0"},
        {"beyond the single range", "1E20", "1E20", "1E40"},
    };
    start();
    showDialog();
    for (const auto& c : cases) {
        tabIntoSubtotal(c.price, c.quantity);
        EXPECT_EQ(focus(), subtotalEdit()) << c.name;
        EXPECT_EQ(subtotalEdit()->text().toStdString(), c.shown) << c.name;
    }
    // Once the focus has left it, a subtotal wider than the box shows rounded to fit; the box
    // keeps every digit for the row.
    QTest::keyClick(subtotalEdit(), Qt::Key_Tab);
    auto* box = qobject_cast<ui::NumberEdit*>(subtotalEdit());
    ASSERT_NE(box, nullptr);
    tabIntoSubtotal("1.000030517578125", "1");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->text(), "1.00003051757813");
    EXPECT_TRUE(box->shownText().startsWith("1.0000")) << box->shownText().toStdString();
    EXPECT_LT(box->shownText().size(), box->text().size());
}

struct BadSubtotalCase {
    const char* name;
    const char* price;
    const char* quantity;
    const char* message;
};

// The first failing box is named, the subtotal keeps what it held, exactly one error box is
// shown, and the focus comes back to the subtotal box without computing again.
TEST_F(EntryDialogTest, BadTextsShowOneErrorAndTheSubtotalKeepsItsText)
{
    const BadSubtotalCase cases[] = {
        {"price not a number, quantity empty", "abc", "", "'abc' is not a valid floating point value."},
        {"empty price", "", "2", "'' is not a valid floating point value."},
        {"comma is no separator", "1,5", "2", "'1,5' is not a valid floating point value."},
        {"quantity not a number", "2", "x", "'x' is not a valid floating point value."},
        {"price beyond double", "1E309", "1", "Floating point overflow."},
        {"product beyond double", "1E200", "-1E200", "Floating point overflow."},
    };
    start();
    showDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tabIntoSubtotal("2", "3");
        ASSERT_EQ(subtotalEdit()->text(), "6");
        typeKeys(subtotalEdit(), "kept");  // replaces the selected 6
        DialogRecorder boxes;
        // Should each return of the focus compute again, boxes would follow each other for
        // ever: after a few, good texts end that loop so that the test fails instead of hanging.
        QTimer loopBreaker;
        QObject::connect(&loopBreaker, &QTimer::timeout, [&] {
            if (boxes.seen().size() > 3) {
                priceEdit()->setText("1");
                quantityEdit()->setText("1");
            }
        });
        loopBreaker.start(5);
        tabIntoSubtotal(c.price, c.quantity);
        EXPECT_TRUE(waitFor([this] { return focus() == subtotalEdit(); })) << "the focus comes back";
        QTest::qWait(100);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, c.message);
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.seen()[0].caption, QString::fromUtf8(app::kApplicationTitle));
        EXPECT_EQ(subtotalEdit()->text(), "kept");
    }
}

// Tab, Shift+Tab and a click all compute; a text typed into the box stays until the next
// entry; changing the price computes nothing; the focus coming back from another window is
// no entry.
TEST_F(EntryDialogTest, EveryEntryComputesAndNothingElseDoes)
{
    start();
    showDialog();
    QLineEdit* box = subtotalEdit();
    retype(priceEdit(), "2");
    retype(quantityEdit(), "3");
    clickInto(box);
    EXPECT_EQ(box->text(), "6") << "click";
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    typeKeys(box, "typed");
    retype(priceEdit(), "4");
    EXPECT_EQ(box->text(), "typed") << "a price change computes nothing";
    QTest::keyClick(priceEdit(), Qt::Key_Tab);
    QTest::keyClick(quantityEdit(), Qt::Key_Tab);
    EXPECT_EQ(box->text(), "12") << "Tab";
    QTest::keyClick(box, Qt::Key_End);
    typeKeys(box, "0");
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(focus(), incomeCheck());
    EXPECT_EQ(box->text(), "120");
    QTest::keyClick(incomeCheck(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), "12") << "Shift+Tab";
    typeKeys(box, "other window");

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(focus(), box);
    EXPECT_EQ(box->text(), "other window");
}

TEST_F(EntryDialogTest, DateSwitchEnablesThePickerAndShowsTodayOnEveryChange)
{
    start();
    showDialog();
    QDateEdit* picker = datePicker();
    QCheckBox* tick = changeDateCheck();
    const QDate today = QDate::currentDate();
    clickTick(tick);
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_EQ(picker->date(), today);
    picker->setDate(QDate(2024, 5, 7));
    QTest::keyClick(tick, Qt::Key_Space);
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(picker->date(), today) << "unticking throws the picked day away";
    picker->setDate(QDate(2024, 5, 7));  // as if it had been picked before
    clickTick(tick);
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_EQ(picker->date(), today) << "ticking always shows today";
}

// A date is typed with any of the usual separators; the focus stays in the box until Tab.
TEST_F(EntryDialogTest, ADateTypedIntoThePickerSetsItAndKeepsTheFocus)
{
    start();
    showDialog();
    clickTick(changeDateCheck());
    for (const char* typed : {"2008-7-2", "2008/7/2", "2008.7.2", "2008-07-02"}) {
        SCOPED_TRACE(typed);
        datePicker()->setDate(QDate(2026, 12, 12));
        typeDate(datePicker(), typed);
        EXPECT_EQ(datePicker()->date(), QDate(2008, 7, 2));
        EXPECT_EQ(focus(), datePicker());
    }
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), changeDateCheck()) << "Tab leaves the box";
}

}  // namespace
}  // namespace entrytest
