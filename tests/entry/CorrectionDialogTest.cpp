// The correction dialog ("修改记录"): opened on a row by a double-click or the grid's context
// menu, filled with the row's values; "保存" writes that one row in place and the main grid shows
// it at once; Esc and "关闭" leave it as it was.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "entry/CorrectionDialog.h"
#include "tests/entry/EntryFixture.h"
#include "tests/ui/Controls.h"
#include "ui/ContextMenu.h"

namespace entrytest {
namespace {

class CorrectionTest : public EntryDialogTest {
protected:
    // The main window is shown and exposed first so the grid's cells have on-screen positions for
    // the double-click below.
    void SetUp() override
    {
        start();
        program->mainWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->mainWindow()));
        correction = &program->correctionDialog();
    }

    // Runs `act` once the correction dialog is up and active (it runs modally, so `act` must
    // close it).
    void whenShown(std::function<void()> act)
    {
        // The dialog's modal run blocks the caller, so a timer parented to it polls every 5 ms
        // until it is the active modal widget, rather than firing once before it may have
        // appeared.
        auto* timer = new QTimer(correction);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            if (QApplication::activeModalWidget() != correction)
                return;
            // The timer is freed after this slot returns. Stopping it keeps a further tick from
            // running act again while act's own waits process events.
            timer->deleteLater();
            timer->stop();
            correction->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(correction));
            act();
        });
        timer->start();
    }

public:
    // in<W> is public so the captureless case lambdas, which receive a CorrectionTest&, can call
    // it.
    template <class W>
    W* in(const char* name) const
    {
        return control<W>(correction, name);
    }

protected:
    ui::DataGrid* grid() const { return control<ui::DataGrid>(&program->mainWindow(), "DBGrid1"); }
    // The column is found by its header text and the row's cell in that column is read. If no
    // header matches, an empty string is returned.
    QString gridText(int row, const char* column) const
    {
        auto* model = grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(column))
                return model->index(row, c).data().toString();
        return {};
    }

    CorrectionDialog* correction = nullptr;
};

TEST_F(CorrectionTest, ADoubleClickOpensTheRowFilledInAndEscOrCloseLeavesItAsItWas)
{
    struct Case {
        const char* name;
        // A plain function pointer taking the fixture lets the cases sit in a const array.
        void (*leave)(CorrectionTest&);
    };
    const Case cases[] = {
        {"Esc", [](CorrectionTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"关闭", [](CorrectionTest& t) { QTest::mouseClick(t.in<QPushButton>("BitBtn1"), Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A snapshot of the stored rows, compared after leaving to show nothing was written.
        std::vector<Row> before = storedRows();
        QStringList shown;
        whenShown([&] {
            shown << correction->windowTitle() << in<QComboBox>("ComboBox1")->currentText()
                  << in<QComboBox>("ComboBox2")->currentText() << in<QLineEdit>("LabeledEdit1")->text()
                  << in<QLineEdit>("LabeledEdit2")->text() << in<QLineEdit>("LabeledEdit3")->text()
                  << in<QPushButton>("Button1")->text();
            shown << QString::number(in<QComboBox>("ComboBox1")->count());
            shown << (in<QCheckBox>("CheckBox2")->isChecked() ? "date on" : "date off");
            // A value is edited before leaving, so an unchanged file shows that Esc and 关闭 discard
            // edits.
            retype(in<QLineEdit>("LabeledEdit1"), "99");
            c.leave(*this);
        });
        // A double-click at the centre of row 1's first cell opens the dialog on that row, which
        // the expected list shows filled from r1.
        QRect cell = grid()->visualRect(grid()->model()->index(1, 0));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // The wait covers both conditions: act has run and the dialog has closed again.
        ASSERT_TRUE(waitFor([&] { return !shown.isEmpty() && !correction->isVisible(); }));
        EXPECT_EQ(shown, (QStringList{"修改记录", "r1", "个", "1", "1", "1", "保存", "3", "date off"}));
        EXPECT_EQ(storedRows(), before);
        // Browse state means no insert or edit was left pending on the ledger dataset.
        EXPECT_EQ(ledgerTable().state(), store::DataSetState::Browse);
    }
}

TEST_F(CorrectionTest, SaveWritesTheOneRowInPlaceAndTheGridShowsItAtOnce)
{
    std::vector<Row> before = storedRows();
    // Row 2 is made current so the context menu's entry opens the dialog on it.
    ledgerTable().moveTo(2);
    whenShown([&] {
        retype(in<QLineEdit>("LabeledEdit1"), "1.1");
        retype(in<QLineEdit>("LabeledEdit2"), "3");
        QTest::keyClick(in<QLineEdit>("LabeledEdit2"), Qt::Key_Tab);  // the subtotal computes itself
        EXPECT_EQ(in<QLineEdit>("LabeledEdit3")->text(), "3.3") << "the double product, as in the entry dialog";
        QTest::mouseClick(in<QPushButton>("Button1"), Qt::LeftButton);
    });
    std::unique_ptr<QMenu> menu(ui::makeContextMenu(grid()));
    QAction* correct = menuEntry(*menu, "修改记录…");
    ASSERT_NE(correct, nullptr);
    EXPECT_TRUE(correct->isEnabled());
    // trigger returns only after 保存 has closed the modal dialog, so the checks that follow see the
    // saved state.
    correct->trigger();
    EXPECT_FALSE(correction->isVisible()) << "保存 closes the dialog";

    std::vector<Row> after = storedRows();
    // Only row 2's price, quantity and subtotal are expected to change; 1.1 × 3 is stored and
    // shown as 3.3.
    before[2]["单价"] = 1.1;
    before[2]["数量"] = 3.0;
    before[2]["小计"] = 3.3;
    EXPECT_EQ(after, before) << "only that row, only those values";
    EXPECT_EQ(ledgerTable().currentRow(), 2);
    EXPECT_EQ(gridText(2, "小计"), "3.3");
}

TEST_F(CorrectionTest, NothingToCorrectInAnEmptyLedger)
{
    // The table is emptied and the program rebuilt so its windows load the empty ledger. dialog is
    // cleared first and the skin removed, as in TearDown, before the new program starts.
    LedgerFolder::exec("DELETE FROM table1");
    dialog = nullptr;
    program.reset();
    ui::removeSkin(*qApp);
    program = std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
    dialog = &program->entryDialog();
    program->mainWindow().show();
    std::unique_ptr<QMenu> menu(ui::makeContextMenu(grid()));
    // With no rows the correction entry is disabled, while restoring deleted rows stays enabled.
    EXPECT_FALSE(menuEntry(*menu, "修改记录…")->isEnabled());
    EXPECT_TRUE(menuEntry(*menu, "恢复删除的记录…")->isEnabled());
}

}  // namespace
}  // namespace entrytest
