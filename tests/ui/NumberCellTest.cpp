// Numbers that fit their cells: rounded to the decimals that fit, "###" when not even the
// whole part fits, the full value as tooltip; in a real grid over a real ledger, and in the
// one-line number box while it has no focus. Texts are not numbers and are left alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "store/data/TableDataset.h"
#include "store/engine/Connection.h"
#include "store/ledger/Ledger.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/DataGrid.h"
#include "ui/FormFont.h"
#include "ui/NumberCell.h"

namespace {

// A case for fitNumber: the text to fit, a sample text whose width in the designed font becomes
// the cell width, and the text expected back.
struct FitCase {
    const char* name;
    const char* text;
    const char* room;  // the cell is as wide as this text
    const char* shown;
};

TEST(NumberCell, ANumberTooWideIsRoundedToTheDecimalsThatFit)
{
    // The widths are measured with the same metrics that fitNumber is given, so a room equal to
    // the expected text fits it exactly.
    const QFontMetrics metrics(ui::designedFont(16));
    // For "the carry reaches the whole part", 99.96 rounded to no decimals gives 100, which fits
    // the width of "100"; for "never a wrong zero", 0.00015 rounded to the decimals that fit "0"
    // would read 0, so "###" is shown instead.
    const FitCase cases[] = {
        {"fits as it is", "62.4000015258789", "62.4000015258789", "62.4000015258789"},
        {"eight decimals", "62.4000015258789", "62.40000153", "62.40000153"},
        {"trailing zeros dropped", "62.4000015258789", "62.4", "62.4"},
        {"whole part only", "62.4000015258789", "62", "62"},
        {"not even the whole part", "62.4000015258789", "6", "###"},
        {"an integer cannot be rounded", "3500", "350", "###"},
        {"the carry reaches the whole part", "99.96", "100", "100"},
        {"negative", "-1234.5678", "-1235", "-1235"},
        {"never a wrong zero", "0.00015", "0", "###"},
        {"a small value keeps a digit", "0.00015", "0.0002", "0.0002"},
        {"zero stays zero", "0.000", "0", "0"},
        {"exponent kept", "9.99999974737875E-6", "1E-5", "1E-5"},
        {"currency and thousands",
         "\xEF\xBF\xA5"
         "1,234.56",
         "\xEF\xBF\xA5"
         "1,235",
         "\xEF\xBF\xA5"
         "1,235"},
        {"a text is no number", "False", "F", "False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell width is the advance of the room text, not its character count.
        const int width = metrics.horizontalAdvance(QString::fromUtf8(c.room));
        EXPECT_EQ(ui::fitNumber(QString::fromUtf8(c.text), metrics, width), QString::fromUtf8(c.shown));
    }
}

// Sends a tooltip request for `pos` of `w`; returns the tooltip shown, or "" for none.
QString tooltipAt(QWidget* w, QPoint pos)
{
    // Hiding first means a tooltip left over from an earlier call is not taken for this one;
    // hiding afterwards leaves none for the next call.
    QToolTip::hideText();
    // The help event carries both the widget-local position and the matching screen position.
    QHelpEvent help(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &help);
    QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

TEST(NumberCell, AGridPaintsTheFittedNumberAndTellsTheFullValueInItsTooltip)
{
    // The ledger starts empty in a temporary folder that is made current; the row is added through
    // a separate connection and then read through the grid's own connection.
    LedgerFolder folder(0);
    // The name of twelve W's is a wide text, used at the end to show that texts are clipped rather
    // than fitted.
    LedgerFolder::exec("INSERT INTO table1 (名称,小计,收支) VALUES ('WWWWWWWWWWWW',62.4000015258789,0)");
    store::Connection db{store::kDefaultLedgerFile, store::kDefaultPassword};
    db.open();
    store::TableDataset table{"DAOTable1", &db, "table1"};
    ui::DataSource source;
    source.setDataSet(&table);
    ui::DataGrid grid;
    grid.resize(600, 300);
    grid.setDataSource(&source);
    table.open();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // shownText asks the grid's delegate what it would paint at the column's current width.
    auto* delegate = qobject_cast<ui::NumberDelegate*>(grid.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex subtotal = grid.model()->index(0, table.findField("小计"));
    const QModelIndex name = grid.model()->index(0, table.findField("名称"));
    auto tooltipOf = [&](const QModelIndex& cell) {
        return tooltipAt(grid.viewport(), grid.visualRect(cell).center());
    };

    // At 300 pixels all sixteen characters fit, so no tooltip is needed.
    grid.setColumnWidth(subtotal.column(), 300);
    EXPECT_EQ(delegate->shownText(grid, subtotal), "62.4000015258789");
    EXPECT_EQ(tooltipOf(subtotal), "") << "a number that fits needs no tooltip";

    grid.setColumnWidth(subtotal.column(), 60);
    const QString rounded = delegate->shownText(grid, subtotal);
    // How many decimals fit depends on the font's widths, so either result is accepted, as long as
    // it is shorter than the full value.
    EXPECT_TRUE(rounded == "62.4" || rounded.startsWith("62.40")) << rounded.toStdString();
    EXPECT_LT(rounded.size(), 16);
    EXPECT_EQ(tooltipOf(subtotal), "62.4000015258789");
    grid.grab();  // paints through the delegate

    // Lowering the header's minimum section size lets the 12-pixel width take effect instead of
    // being raised to that minimum.
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.setColumnWidth(subtotal.column(), 12);
    EXPECT_EQ(delegate->shownText(grid, subtotal), "###");
    EXPECT_EQ(tooltipOf(subtotal), "62.4000015258789");

    // A text cell this narrow still gets its whole text back; only numbers are fitted.
    grid.setColumnWidth(name.column(), 30);
    EXPECT_EQ(delegate->shownText(grid, name), "WWWWWWWWWWWW") << "a text keeps being clipped";
}

TEST(NumberCell, TheNumberBoxShowsItsWholeTextOnlyWhileItHasTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new ui::NumberEdit;
    auto* other = new QLineEdit;
    // The 80-pixel width is too narrow for the full value while the box has no focus.
    box->setFixedWidth(80);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setText("62.4000015258789");
    other->setFocus();
    // Focus moves through events, so the test waits until it has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));

    const QString shown = box->shownText();
    EXPECT_TRUE(shown.startsWith("62.4")) << shown.toStdString();
    EXPECT_LT(shown.size(), 16);
    // text() keeps the full value whatever is shown.
    EXPECT_EQ(box->text(), "62.4000015258789");
    EXPECT_EQ(tooltipAt(box, box->rect().center()), "62.4000015258789");
    box->grab();

    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
    EXPECT_EQ(box->shownText(), "62.4000015258789") << "typing sees the whole text";
    // 6.6 fits in 80 pixels, so it is shown as it is and gets no tooltip.
    box->setText("6.6");
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    EXPECT_EQ(box->shownText(), "6.6");
    EXPECT_EQ(tooltipAt(box, box->rect().center()), "");
}

}  // namespace
