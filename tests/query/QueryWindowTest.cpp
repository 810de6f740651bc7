// The query window's shape, its object list, its modeless life beside the main window and
// the close button's place.
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "tests/query/QueryWindowFixture.h"
#include "tests/ui/DialogRecorder.h"

namespace {

using QueryWindowTest = QueryWindowFixture;

// Collects every entry text of a combo box in index order, so a whole list can be checked with one
// expectation.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Decodes each literal as UTF-8, so the Chinese names written as narrow literals compare equal to
// the window's texts.
QStringList fromUtf8(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// The demo lookup's names in lookup order. The object list shows them after its leading "全部", so
// 13 names give the 14 entries counted later.
const QStringList kDemoNames = fromUtf8(
    {"香烟", "大米", "猪肉", "鸡蛋", "牛奶", "面包", "白菜", "苹果", "食用油", "洗衣粉", "公交卡", "电费", "工资"});

// The named control that holds the keyboard focus (a combo box rather than its line edit).
QString focusName()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->objectName().contains(QRegularExpression("^(DateTimePicker|ComboBox|Button|DBGrid|DBMemo|BitBtn)")))
            return w->objectName();
    return QStringLiteral("<none>");
}

TEST_F(QueryWindowTest, HasTheDocumentedShape)
{
    // Checked before openWindow because the fixture builds the window at start-up without showing
    // it.
    EXPECT_FALSE(form->isVisible()) << "created hidden";
    openWindow();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("数据查询"));
    EXPECT_EQ(form->size(), QSize(587, 399));
    // frameGeometry includes the window frame, so this pins the outer corner, not the client area.
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(359, 224));
    EXPECT_EQ(totalGroup()->height(), 57);
    EXPECT_EQ(statementGroup()->height(), 301);
    EXPECT_EQ(statementGroup()->title(), QString::fromUtf8("高级"));
    EXPECT_EQ(closePanel()->height(), 41);
    EXPECT_EQ(statementPanel()->height(), 29);
    EXPECT_EQ(remarksMemo()->height(), 89);
    EXPECT_EQ(resultGrid()->width(), 583);
    EXPECT_EQ(totalGrid()->geometry(), QRect(457, 20, 96, 25));
    EXPECT_EQ(itemBox()->geometry(), QRect(7, 26, 89, 21));
    EXPECT_EQ(totalButton()->geometry(), QRect(302, 25, 75, 22));
    EXPECT_EQ(statementBox()->geometry(), QRect(6, 5, 369, 21));
    EXPECT_EQ(closeButton()->geometry(), QRect(437, 8, 75, 25));

    const std::pair<QLabel*, const char*> labels[] = {{control<QLabel>(form, "Label1"), "对象："},
                                                      {control<QLabel>(form, "Label2"), "起始时间："},
                                                      {control<QLabel>(form, "Label3"), "终止时间："},
                                                      {control<QLabel>(form, "Label4"), "查询结果："}};
    for (auto [label, text] : labels)
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
    EXPECT_EQ(totalButton()->text(), QString::fromUtf8("查询(&Q)"));
    EXPECT_EQ(runButton()->text(), QString::fromUtf8("执行(&E)"));
    EXPECT_EQ(closeButton()->text(), QString::fromUtf8("关闭(&C)"));
    EXPECT_FALSE(closeButton()->icon().isNull());

    EXPECT_EQ(itemBox()->currentText(), QString::fromUtf8("全部"));
    EXPECT_EQ(statementBox()->currentText(), "select * from table1");
    EXPECT_EQ(
        items(statementBox()),
        fromUtf8({"select sum(小计) as 支出 from table1 where 收支=False and 日期 between #2008-7-1# and #2008-7-20#",
                  "select * from table1 where 日期 between #2008-7-1# and #2008-7-20#",
                  "select * from table1 where   名称='香烟'"}));
    // Both pickers keep a time of day down to milliseconds, so the whole dateTime is compared. The
    // text check below shows the date without leading zeros.
    EXPECT_EQ(fromPicker()->dateTime(), QDateTime(QDate(2008, 7, 20), QTime(15, 48, 52, 386)));
    EXPECT_EQ(toPicker()->dateTime(), QDateTime(QDate(2008, 7, 20), QTime(15, 49, 8, 459)));
    EXPECT_EQ(fromPicker()->text(), "2008-7-20");
    EXPECT_TRUE(fromPicker()->calendarPopup());

    using Grid = ui::DataGrid;
    EXPECT_EQ(resultGrid()->options(), Grid::kDefaultOptions);
    EXPECT_FALSE(resultGrid()->isReadOnly());
    EXPECT_EQ(totalGrid()->options(), Grid::Options{});
    EXPECT_EQ(remarksMemo()->dataField(), QString::fromUtf8("备注"));
    EXPECT_FALSE(remarksMemo()->dataReadOnly());
    EXPECT_FALSE(form->statementQuery().isActive());
    EXPECT_FALSE(form->totalQuery().isActive());
    // Both datasets must run on the ledger's one connection, the one the program's other windows
    // use.
    EXPECT_EQ(form->statementQuery().connection(), &program->ledger().connection());
    EXPECT_EQ(form->totalQuery().connection(), &program->ledger().connection());

    EXPECT_EQ(focusName(), "DateTimePicker1") << "first focus";
}

TEST_F(QueryWindowTest, ControlsCarryNamesAUserUnderstands)
{
    const std::pair<QWidget*, const char*> names[] = {
        {itemBox(), "对象"},       {fromPicker(), "起始时间"}, {toPicker(), "终止时间"}, {statementBox(), "查询语句"},
        {totalGrid(), "查询结果"}, {resultGrid(), "查询记录"}, {remarksMemo(), "备注"},
    };
    for (auto [widget, name] : names)
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(name)) << widget->objectName().toStdString();
}

TEST_F(QueryWindowTest, TabWalksTheUpperStripThenEntersTheRows)
{
    openWindow();
    // The starting focus plus five Tab presses give six names. In the expected order the result
    // grid DBGrid1 comes after the total grid DBGrid2.
    QStringList walk{focusName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << focusName();
    }
    EXPECT_EQ(walk, QStringList({"DateTimePicker1", "DateTimePicker2", "ComboBox1", "Button1", "DBGrid2", "DBGrid1"}));
}

TEST_F(QueryWindowTest, DatesTypedIntoThePickersSetThemAndKeepTheFocus)
{
    openWindow();
    typeDate(fromPicker(), "2008-7-2");
    EXPECT_EQ(fromPicker()->date(), QDate(2008, 7, 2));
    EXPECT_EQ(QApplication::focusWidget(), fromPicker());
    typeDate(toPicker(), "2008/7/20");
    EXPECT_EQ(toPicker()->date(), QDate(2008, 7, 20));
    EXPECT_EQ(QApplication::focusWidget(), toPicker());
    // Typing into a picker must not spill characters into the next control.
    EXPECT_EQ(itemBox()->currentText(), QString::fromUtf8("全部")) << "nothing typed lands in the next box";
}

TEST_F(QueryWindowTest, EnterAndEscapeDoNotPressTheCloseButton)
{
    openWindow();
    // Each key goes to whatever holds the focus, and the window must stay visible after both keys.
    // Only the click below hides it.
    for (auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(form->isVisible());
    }
    click(closeButton());
    EXPECT_FALSE(form->isVisible());
}

// One object-list scenario: the SQL run on the file before start-up, the expected entries, and the
// least number of conversion error boxes.
struct ListCase {
    const char* name;
    std::string form2Sql;
    QStringList list;
    int errorBoxes;
};

TEST_F(QueryWindowTest, ObjectListKeepsTheLookupOrderAndStopsAtANullName)
{
    // In the third case the inserted 甲, NULL, 乙 give 全部, the 13 names and 甲. 乙, after the Null
    // row, never appears, and at least one error box is shown.
    const ListCase cases[] = {
        {"demo lookup", "", fromUtf8({"全部"}) + kDemoNames, 0},
        {"duplicates and a 全部 row are kept", "INSERT INTO form2 VALUES ('香烟','包'), ('全部','个')",
         fromUtf8({"全部"}) + kDemoNames + fromUtf8({"香烟", "全部"}), 0},
        {"a Null name stops the list", "INSERT INTO form2 VALUES ('甲','个'), (NULL,'个'), ('乙','个')",
         fromUtf8({"全部"}) + kDemoNames + fromUtf8({"甲"}), 1},
        {"an empty lookup", "DELETE FROM form2", fromUtf8({"全部"}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The windows are stopped before the recorder exists and started after it, so boxes shown
        // while the windows are built are caught.
        stop();
        DialogRecorder boxes;
        start(c.form2Sql);
        ASSERT_NE(form, nullptr) << "the window is made in every case";
        EXPECT_EQ(items(itemBox()), c.list);
        EXPECT_EQ(itemBox()->currentText(), QString::fromUtf8("全部"));
        int variantBoxes = 0;
        for (const auto& box : boxes.seen())
            variantBoxes += box.text == "Invalid variant type conversion.";
        // GE rather than EQ, because another dialog built at start-up may report the same Null row
        // too.
        EXPECT_GE(variantBoxes, c.errorBoxes);  // the entry dialog reports the same row before us
    }
}

TEST_F(QueryWindowTest, ALookupRowNamedAllItemsTotalsAllItems)
{
    restart("INSERT INTO form2 VALUES ('全部','个')");
    openWindow();
    // Down stops at the last entry, so count presses reach the last index from any starting point.
    for (int i = 0; i < itemBox()->count(); ++i)
        QTest::keyClick(itemBox(), Qt::Key_Down);  // down to the last entry
    ASSERT_EQ(itemBox()->currentIndex(), itemBox()->count() - 1);
    click(totalButton());
    // The added row named 全部 must give the all-items statement, not a name statement. Both dates
    // are 2008-7-20 because the pickers were not touched.
    EXPECT_EQ(form->totalQuery().sql.at(0), allItemsStatement("2008-7-20", "2008-7-20"));
}

TEST_F(QueryWindowTest, HidingAndShowingKeepsEverything)
{
    openWindow();
    // Puts state into every control: an item, a from-date 19 days back (20th to the 1st), a total,
    // a statement run, a grid row, an unwritten remarks edit, and a statement typed but not run.
    type(itemBox(), QString::fromUtf8("香烟"));
    stepDay(fromPicker(), -19);
    click(totalButton());
    type(statementBox(), QString::fromUtf8("select * from table1 order by 日期"));
    click(runButton());
    QTest::keyClick(resultGrid(), Qt::Key_Down);
    QTest::mouseClick(remarksMemo()->viewport(), Qt::LeftButton);
    // Ctrl+End puts the caret at the end, so "?" is appended to the existing remarks "东北大米".
    QTest::keyClick(remarksMemo(), Qt::Key_End, Qt::ControlModifier);
    typeText(remarksMemo(), QStringLiteral("?"));
    ASSERT_EQ(form->statementQuery().state(), store::DataSetState::Edit);
    type(statementBox(), QStringLiteral("select * from form2"));

    click(closeButton());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(program->mainWindow().isVisible());
    // The first click reopens the hidden window. The second finds it open, and the count at the
    // end shows no second QueryWindow was made.
    QTest::mouseClick(program->mainWindow().toolButton(1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::mouseClick(program->mainWindow().toolButton(1), Qt::LeftButton);  // already open: only brought to the front
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));

    EXPECT_EQ(itemBox()->currentText(), QString::fromUtf8("香烟"));
    EXPECT_EQ(fromPicker()->date(), QDate(2008, 7, 1));
    EXPECT_EQ(items(itemBox()).size(), 14);
    EXPECT_EQ(totalCell(), "130");
    EXPECT_EQ(statementBox()->currentText(), "select * from form2");
    // The Down key earlier moved from row 0 to row 1, and hiding kept that position.
    EXPECT_EQ(resultGrid()->currentIndex().row(), 1);
    EXPECT_EQ(form->statementQuery().state(), store::DataSetState::Edit) << "the unwritten edit is kept";
    EXPECT_EQ(remarksMemo()->toPlainText(), QString::fromUtf8("东北大米?"));
    // The file still holds the old remarks: hiding the window did not write the pending edit.
    EXPECT_EQ(readFromFile("select 备注 from table1 where 名称='大米' and 单价=3.3").at(0), "东北大米");
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<QueryWindow*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
}

TEST_F(QueryWindowTest, CloseButtonStandsTwoButtonWidthsFromThePanelsRightEdge)
{
    // Pairs of window width and expected left edge, where left = width − 150, i.e. two 75-pixel
    // buttons. For example 587 gives 437. Below 150 the edge goes negative (120 gives −30) with no
    // clamping. The last pair restores the start size.
    const std::pair<int, int> widthToLeft[] = {{587, 437}, {800, 650}, {300, 150}, {150, 0},
                                               {120, -30}, {40, -110}, {587, 437}};
    openWindow();
    for (auto [width, left] : widthToLeft) {
        SCOPED_TRACE(width);
        form->resize(width, 399);
        // Lets the resize and the layout run before any geometry is read.
        QApplication::processEvents();
        ASSERT_EQ(form->width(), width);
        EXPECT_EQ(closePanel()->width(), width);
        EXPECT_EQ(closeButton()->geometry(), QRect(left, 8, 75, 25));
    }
}

TEST_F(QueryWindowTest, ResizingGivesTheRestToTheRows)
{
    openWindow();
    form->resize(900, 700);
    QApplication::processEvents();
    // At 900×700 the top group keeps 57 and the bottom panel keeps 41, so the middle group gets
    // 700 − 57 − 41 = 602.
    EXPECT_EQ(totalGroup()->geometry(), QRect(0, 0, 900, 57));
    EXPECT_EQ(closePanel()->geometry(), QRect(0, 659, 900, 41));
    EXPECT_EQ(statementGroup()->geometry(), QRect(0, 57, 900, 602));
    EXPECT_EQ(statementPanel()->height(), 29);
    EXPECT_EQ(remarksMemo()->height(), 89);
    // 896 = 900 − 4, the same margin as 583 in a 587-wide window.
    EXPECT_EQ(resultGrid()->width(), 896);
    // All 301 extra pixels (700 − 399) go to the result grid. The memo and the statement panel
    // keep their heights.
    EXPECT_EQ(resultGrid()->height(), 166 + 301);
    EXPECT_EQ(statementBox()->geometry(), QRect(6, 5, 369, 21)) << "fixed places stay";
}

// The program's one top-level window of class W, or nullptr.
template <class W>
W* topLevel()
{
    // Returns the first top-level widget that qobject_cast accepts as W.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w))
            return found;
    return nullptr;
}

// The program ends when the main window closes, whatever the query window is doing.
TEST(QueryWindowProgram, AnOpenQueryWindowDoesNotKeepTheProgramRunning)
{
    // A plain test without the fixture, so it makes its own ledger and runs the real program loop.
    LedgerFolder folder(0, false);
    store::createLedgerFile("db1.mdb", "pakvun", true);
    bool wasOpen = false;
    // Fires only once runProgram's loop is running. It opens the query window, records that it is
    // visible, and queues the main window's close for a later pass.
    QTimer::singleShot(0, [&] {
        MainWindow* main = topLevel<MainWindow>();
        QTest::mouseClick(main->toolButton(1), Qt::LeftButton);
        wasOpen = topLevel<QueryWindow>() && topLevel<QueryWindow>()->isVisible();
        QTimer::singleShot(0, [main] { main->close(); });
    });
    bool timedOut = false;
    // After 10 s the watchdog ends the loop with code 7. A program that keeps running then fails
    // the test instead of hanging it.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(7);
    });
    watchdog.start(10000);
    // Closing the main window must end the loop with 0, and no QueryWindow may remain as a
    // top-level widget afterwards.
    EXPECT_EQ(app::runProgram(*qApp), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(topLevel<QueryWindow>(), nullptr);
    ui::removeSkin(*qApp);
}

}  // namespace
