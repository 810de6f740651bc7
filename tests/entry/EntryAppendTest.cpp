// Appending through the entry dialog: what reaches the file, the success message and the
// resets, Enter as the default button, failed appends that leave nothing behind, and the
// dialog keeping its state between modal showings from the toolbar.
#include <QDate>
#include <QTimer>
#include <QToolButton>

#include "store/values/DateText.h"
#include "tests/entry/EntryFixture.h"

namespace entrytest {
namespace {

const QString kTitle = QString::fromUtf8(app::kApplicationTitle);

std::string text(const Row& row, const char* column) { return std::get<std::string>(row.at(column)); }
double number(const Row& row, const char* column) { return std::get<double>(row.at(column)); }

// Everything the user types, ticks or picks in the dialog.
struct Controls {
    QString name, unit, price, quantity, subtotal, remarks;
    bool income = false, dateOn = false;
    QDate date;
    bool operator==(const Controls&) const = default;
};

class EntryAppend : public EntryDialogTest {
protected:
    Controls controls() const
    {
        return {nameBox()->currentText(),   unitBox()->currentText(),       priceEdit()->text(),
                quantityEdit()->text(),     subtotalEdit()->text(),         remarksEdit()->toPlainText(),
                incomeCheck()->isChecked(), changeDateCheck()->isChecked(), datePicker()->date()};
    }

    // The row the ledger dataset and the main grid stand on.
    long long ledgerRow() { return ledgerTable().currentRow(); }
    int gridRow() { return control<ui::DataGrid>(&program->mainWindow(), "DBGrid1")->currentIndex().row(); }
    int gridRows() { return control<ui::DataGrid>(&program->mainWindow(), "DBGrid1")->model()->rowCount(); }

    // Clicks "追加" and waits until the dialog is active again after the box it shows.
    void pressAppend()
    {
        QTest::mouseClick(appendButton(), Qt::LeftButton);
        EXPECT_TRUE(dialogActive());
    }

    void typeRemarks(const QStringList& lines)
    {
        clickInto(remarksEdit());
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(remarksEdit(), Qt::Key_Return);
            typeKeys(remarksEdit(), lines[i]);
        }
    }
};

// Both ticks, a picked date and two lines of remarks; then "追加" again at once.
TEST_F(EntryAppend, StoresTheRowShowsTheMessageAndResetsTicksAndRemarks)
{
    start();
    showDialog();
    retype(nameBox(), QString::fromUtf8("猪肉"));
    retype(unitBox(), QString::fromUtf8("斤"));
    tabIntoSubtotal("3.3", "2");
    clickTick(incomeCheck());
    clickTick(changeDateCheck());
    datePicker()->setDate(QDate(2024, 5, 7));
    typeRemarks({QString::fromUtf8("第一行"), "second"});
    const Controls before = controls();

    DialogRecorder boxes;
    boxes.press("OK");
    pressAppend();
    ASSERT_EQ(boxes.seen().size(), 1u);
    const DialogRecorder::Box& box = boxes.seen()[0];
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text, QString::fromUtf8("数据追加成功！"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(box.defaultButton, "OK");
    EXPECT_EQ(box.escapeButton, "OK");

    std::vector<Row> rows = storedRows();
    ASSERT_EQ(rows.size(), kLedgerRows + 1u);
    const Row& row = rows.back();
    EXPECT_EQ(text(row, "名称"), "猪肉");
    EXPECT_EQ(text(row, "单位"), "斤");
    EXPECT_EQ(number(row, "单价"), 3.3);
    EXPECT_EQ(number(row, "数量"), 2.0);
    EXPECT_EQ(number(row, "小计"), 6.6);
    EXPECT_EQ(row.at("收支"), store::Value(true));
    EXPECT_EQ(text(row, "备注"), "第一行\r\nsecond");
    EXPECT_EQ(row.at("日期"), store::Value(store::DateTime{2024, 5, 7}));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(ledgerRow(), kLedgerRows);
    EXPECT_EQ(gridRow(), kLedgerRows) << "the new row is the main grid's current row";

    Controls after = before;
    after.income = after.dateOn = false;
    after.remarks.clear();
    after.date = QDate::currentDate();
    EXPECT_TRUE(controls() == after) << "only the ticks and the remarks are reset";
    EXPECT_FALSE(datePicker()->isEnabled());

    boxes.press("OK");
    pressAppend();
    rows = storedRows();
    ASSERT_EQ(rows.size(), kLedgerRows + 2u);
    const Row& again = rows.back();
    EXPECT_EQ(text(again, "名称"), "猪肉");
    EXPECT_EQ(number(again, "小计"), 6.6);
    EXPECT_EQ(again.at("收支"), store::Value(false));
    EXPECT_TRUE(store::isNull(again.at("备注")));
    const auto& date = std::get<store::DateTime>(again.at("日期"));
    EXPECT_EQ(QDate(date.year, date.month, date.day), QDate::currentDate()) << "the file's default";
    EXPECT_EQ(gridRow(), kLedgerRows + 1);
}

// Enter in the quantity box presses "追加"; the subtotal is not computed again.
TEST_F(EntryAppend, EnterInTheQuantityBoxStoresTheOldSubtotal)
{
    start();
    showDialog();
    retype(nameBox(), "a");
    tabIntoSubtotal("3", "2");
    ASSERT_EQ(subtotalEdit()->text(), "6");
    DialogRecorder boxes;
    boxes.press("OK");
    pressAppend();
    boxes.enter();
    retype(quantityEdit(), "5");
    QTest::keyClick(quantityEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return boxes.seen().size() == 2 && storedRows().size() == kLedgerRows + 2u; }));
    const Row row = storedRows().back();
    EXPECT_EQ(number(row, "数量"), 5.0);
    EXPECT_EQ(number(row, "小计"), 6.0);
    EXPECT_EQ(boxes.seen()[1].text, QString::fromUtf8("数据追加成功！"));
}

struct FailureCase {
    const char* name;
    const char* entryName;
    const char* price;
    const char* quantity;
    const char* subtotal;
    const char* message;
};

// A failing step: its message in the error box and no success message; nothing stored, no
// pending row left in the ledger, which stands on its last row again; nothing reset. A retry
// after the fix stores exactly one row.
TEST_F(EntryAppend, FailedAppendLeavesNothingBehindAndResetsNothing)
{
    const FailureCase cases[] = {
        {"price not a number", "a", "abc", "2", "6", "'abc' is not a valid floating point value."},
        {"quantity beyond double", "a", "3", "1e400", "6", "Floating point overflow."},
        {"subtotal box never entered", "a", "3", "2", "", "'' is not a valid floating point value."},
        {"post refused by the file", "refused", "3", "2", "6", "row refused."},
    };
    const char* refuse = "CREATE TRIGGER refuse BEFORE INSERT ON table1 WHEN NEW.名称 = 'refused' "
                         "BEGIN SELECT RAISE(ABORT, 'row refused'); END";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(kLookup, refuse);
        showDialog();
        retype(nameBox(), c.entryName);
        retype(unitBox(), "u");
        retype(priceEdit(), c.price);
        retype(quantityEdit(), c.quantity);
        subtotalEdit()->setText(c.subtotal);  // whatever the box holds, as if typed
        clickTick(incomeCheck());
        clickTick(changeDateCheck());
        typeRemarks({"kept", "too"});
        const Controls before = controls();

        DialogRecorder boxes;
        pressAppend();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, c.message);
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(storedRows().size(), static_cast<size_t>(kLedgerRows));
        EXPECT_EQ(ledgerTable().state(), store::DataSetState::Browse) << "no pending row";
        EXPECT_EQ(ledgerRow(), kLedgerRows - 1);
        EXPECT_EQ(gridRows(), kLedgerRows);
        EXPECT_EQ(gridRow(), kLedgerRows - 1);
        EXPECT_TRUE(controls() == before) << "nothing reset";

        retype(nameBox(), "fixed");
        tabIntoSubtotal("3", "2");
        boxes.press("OK");
        pressAppend();
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[1].text, QString::fromUtf8("数据追加成功！"));
        std::vector<Row> rows = storedRows();
        ASSERT_EQ(rows.size(), kLedgerRows + 1u) << "only the retried row";
        EXPECT_EQ(text(rows.back(), "名称"), "fixed");
        TearDown();
    }
}

// Shown from the toolbar, closed by the close button and then by the close box: each
// showing ends, and the next finds every text, tick, the picker and the lists as left.
TEST_F(EntryAppend, ClosingHidesAndTheNextShowingFindsEverythingAsLeft)
{
    start();
    program->mainWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->mainWindow()));
    Controls left;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        retype(nameBox(), "x");
        retype(unitBox(), "y");
        tabIntoSubtotal("1.5", "2");
        clickTick(incomeCheck());
        clickTick(changeDateCheck());
        datePicker()->setDate(QDate(2020, 2, 29));
        typeRemarks({"note"});
        left = controls();
        QTest::mouseClick(closeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(program->mainWindow().toolButton(0), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(left.subtotal, "3");

    Controls found;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        found = controls();
        dialog->close();  // the close box
    });
    QTest::mouseClick(program->mainWindow().toolButton(0), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(found == left);
    EXPECT_TRUE(datePicker()->isEnabled());
    EXPECT_TRUE(waitFor([&] { return nameBox()->count() == 3 + kLedgerRows; }))
        << "form2's rows, then the ledger's names (read beside the dialog); " << nameBox()->count();
    EXPECT_EQ(storedRows().size(), static_cast<size_t>(kLedgerRows)) << "closing stores nothing";
}

}  // namespace
}  // namespace entrytest
