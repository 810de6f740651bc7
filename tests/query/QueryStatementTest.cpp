// The free statement of the query window ("执行(&E)"): the rows in DBGrid1, the remarks in
// DBMemo1, a result without remarks, remarks edits and Ctrl+Delete on an updatable result.
#include <functional>

#include "tests/query/QueryWindowFixture.h"
#include "tests/ui/DialogRecorder.h"

namespace {

class QueryStatement : public QueryWindowFixture {
protected:
    void run(const QString& statement)
    {
        type(statementBox(), statement);
        click(runButton());
    }
    void runDefault() { run(QStringLiteral("select * from table1")); }
    // The ledger in the order of its dates, which is the order the demo rows were made in:
    // row 1 is 大米 with the remarks 东北大米, row 2 猪肉 without remarks.
    void runByDate() { run(QString::fromUtf8("select * from table1 order by 日期")); }
    void gridKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the grid, so they move its current row; Qt::Key(key) lets callers pass a
        // plain int.
        QTest::keyClick(resultGrid(), Qt::Key(key), mods);
    }
    // Puts the caret at the end of the remarks and types `text`.
    void typeRemarks(const QString& text)
    {
        // The click gives the memo focus; Ctrl+End then moves the caret to the very end, after any
        // line break in the remarks.
        QTest::mouseClick(remarksMemo()->viewport(), Qt::LeftButton);
        QTest::keyClick(remarksMemo(), Qt::Key_End, Qt::ControlModifier);
        typeText(remarksMemo(), text);
    }
    // The remarks of the demo row 大米 at 3.3 as the file holds them.
    static std::string riceRemarksInFile()
    {
        return readFromFile("select 备注 from table1 where 名称='大米' and 单价=3.3").at(0);
    }
    int gridRows() const { return resultGrid()->model()->rowCount(); }
};

TEST_F(QueryStatement, TheDefaultTextShowsTheLedgerAndTheMemoFollowsTheRow)
{
    openWindow();
    // Run without typing: the box's default text is the whole-table statement.
    click(runButton());
    EXPECT_EQ(form->statementQuery().sql, std::vector<std::string>{"select * from table1"});
    EXPECT_GT(gridRows(), 0);
    EXPECT_EQ(resultGrid()->model()->headerData(6, Qt::Horizontal).toString(), QString::fromUtf8("备注"));
    EXPECT_EQ(resultGrid()->currentIndex().row(), 0);
    EXPECT_EQ(remarksMemo()->toPlainText(), currentRemarks());
    QStringList seen;
    // All thirty rows of the ledger, each checked before Down moves to the next; remarks held with
    // "\r\n" line ends show in the memo with "\n".
    for (int row = 0; row < 30; ++row, gridKey(Qt::Key_Down)) {
        EXPECT_EQ(remarksMemo()->toPlainText(), currentRemarks().replace("\r\n", "\n")) << row;
        seen << remarksMemo()->toPlainText();
    }
    EXPECT_TRUE(seen.contains(QString::fromUtf8("东北大米")));
    EXPECT_TRUE(seen.contains(QString::fromUtf8("金龙鱼\n五升装"))) << "remarks over two lines";
    EXPECT_TRUE(form->statementQuery().canModify());
}

// A result without 备注 (the first preset's total) is shown in the grid; the remarks stay
// empty and cannot be typed into, and nothing is reported. A result with 备注 after it
// brings the remarks back.
TEST_F(QueryStatement, FirstPresetShowsItsTotalWithTheRemarksEmptyThenTheDefaultTextWorks)
{
    openWindow();
    runDefault();
    // The memo is writable on the default result, so it being read-only later comes from the
    // preset's result.
    ASSERT_FALSE(remarksMemo()->isReadOnly());
    DialogRecorder boxes;
    QTest::keyClick(statementBox(), Qt::Key_Down);  // the first preset
    ASSERT_EQ(statementBox()->currentIndex(), 0);
    click(runButton());
    EXPECT_TRUE(boxes.seen().empty());
    ASSERT_EQ(resultGrid()->model()->columnCount(), 1);
    EXPECT_EQ(resultGrid()->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("支出"));
    ASSERT_EQ(gridRows(), 1);
    // The single cell must equal the sum read from the file over the same expense rows and dates.
    EXPECT_EQ(
        resultGrid()->model()->index(0, 0).data().toString(),
        QString::fromStdString(
            readFromFile("select sum(小计) from table1 where 收支=False and 日期 between #2008-7-1# and #2008-7-20#")
                .at(0)));
    EXPECT_EQ(remarksMemo()->toPlainText(), "");
    EXPECT_TRUE(remarksMemo()->isReadOnly());
    // Typing into the read-only memo changes nothing and leaves the query in Browse, not Edit.
    typeText(remarksMemo(), QStringLiteral("x"));
    EXPECT_EQ(remarksMemo()->toPlainText(), "");
    EXPECT_EQ(form->statementQuery().state(), store::DataSetState::Browse);

    runDefault();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_GT(gridRows(), 0);
    EXPECT_EQ(resultGrid()->currentIndex().row(), 0);
    EXPECT_EQ(remarksMemo()->toPlainText(), currentRemarks());
    EXPECT_FALSE(remarksMemo()->isReadOnly());
}

TEST_F(QueryStatement, ThirdPresetReachesTheEngineWithItsThreeBlanks)
{
    openWindow();
    QTest::keyClick(statementBox(), Qt::Key_Down);
    QTest::keyClick(statementBox(), Qt::Key_Down);
    QTest::keyClick(statementBox(), Qt::Key_Down);
    click(runButton());
    // The prepared text keeps every blank of the third preset, both inside it and at its end.
    EXPECT_EQ(form->statementQuery().preparedText(), "select * from table1 where   名称='香烟'  ");
    // Rows are fetched ahead, up to 100, before the count is read, so all 7 matching rows are
    // known.
    form->statementQuery().fetchRows(100);
    EXPECT_EQ(form->statementQuery().knownRowCount(), 7);
}

TEST_F(QueryStatement, AStatementTheEngineRefusesLeavesBothControlsEmpty)
{
    openWindow();
    runDefault();
    ASSERT_GT(gridRows(), 0);
    DialogRecorder boxes;
    // An unknown table is refused: one box, the query closed, and the grid and memo cleared of the
    // previous result.
    run(QStringLiteral("select * from nosuchtable"));
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_FALSE(form->statementQuery().isActive());
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(remarksMemo()->toPlainText(), "");
}

TEST_F(QueryStatement, ARemarksEditIsWrittenByMovingToAnotherRow)
{
    openWindow();
    runByDate();
    gridKey(Qt::Key_Down);  // 大米, "东北大米"
    typeRemarks(QString::fromUtf8("!好"));
    // The edit waits in the query: state Edit, while the file keeps the old remarks.
    EXPECT_EQ(form->statementQuery().state(), store::DataSetState::Edit);
    EXPECT_EQ(riceRemarksInFile(), "东北大米") << "not written yet";
    // Clicking row 3 writes the pending edit before moving; the memo then follows row 3, which has
    // no remarks.
    QTest::mouseClick(resultGrid()->viewport(), Qt::LeftButton, {},
                      resultGrid()->visualRect(resultGrid()->model()->index(3, 0)).center());
    EXPECT_EQ(form->statementQuery().state(), store::DataSetState::Browse);
    EXPECT_EQ(form->statementQuery().currentRow(), 3);
    EXPECT_EQ(riceRemarksInFile(), "东北大米!好");
    EXPECT_EQ(remarksMemo()->toPlainText(), "") << "the memo follows the new row";
}

TEST_F(QueryStatement, RunningAnotherStatementDiscardsAnUnwrittenEdit)
{
    openWindow();
    runByDate();
    gridKey(Qt::Key_Down);
    typeRemarks(QStringLiteral("!"));
    ASSERT_EQ(form->statementQuery().state(), store::DataSetState::Edit);
    // Running again drops the pending edit without writing it; the rerun starts at row 0, so one
    // Down reaches 大米 again.
    click(runButton());
    EXPECT_EQ(riceRemarksInFile(), "东北大米");
    gridKey(Qt::Key_Down);
    EXPECT_EQ(remarksMemo()->toPlainText(), QString::fromUtf8("东北大米"));
}

struct DeleteCase {
    const char* name;
    std::function<void(DialogRecorder&)> answer;
    // Rows in the file after the answer: 29 of 30 only when the row was deleted.
    long long rowsAfter;
};

TEST_F(QueryStatement, CtrlDeleteAsksAndOnlyOkDeletesFromTheLedger)
{
    const DeleteCase cases[] = {
        {"OK", [](DialogRecorder& r) { r.press("OK"); }, 29},
        {"Cancel", [](DialogRecorder& r) { r.press("Cancel"); }, 30},
        {"Esc", [](DialogRecorder& r) { r.escape(); }, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over, so the row OK deleted is present again for Cancel and Esc.
        restart();
        openWindow();
        runByDate();
        gridKey(Qt::Key_Down);
        DialogRecorder boxes;
        c.answer(boxes);
        gridKey(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].caption, "Confirm");
        EXPECT_EQ(boxes.seen()[0].text, "Delete record?");
        EXPECT_EQ(rowsInFile(), c.rowsAfter);
        bool deleted = c.rowsAfter == 29;
        EXPECT_EQ(readFromFile("select count(*) from table1 where 名称='大米' and 单价=3.3").at(0),
                  deleted ? "0" : "1");
        // Row 1 either way: after a deletion 猪肉 moves up into it and has no remarks, so the memo
        // is empty; otherwise 大米 stays with 东北大米.
        EXPECT_EQ(form->statementQuery().currentRow(), 1);
        EXPECT_EQ(remarksMemo()->toPlainText(), QString::fromUtf8(deleted ? "" : "东北大米"));
    }
}

TEST_F(QueryStatement, AReadOnlyResultTakesNeitherRemarksNorDeletion)
{
    openWindow();
    // DISTINCT makes the result not updatable, so deletion and remarks edits must both be refused
    // without a box.
    run(QString::fromUtf8("select distinct 名称, 备注 from table1"));
    ASSERT_TRUE(form->statementQuery().isActive());
    ASSERT_FALSE(form->statementQuery().canModify());
    DialogRecorder boxes;
    gridKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_TRUE(remarksMemo()->isReadOnly());
    QString before = remarksMemo()->toPlainText();
    typeRemarks(QStringLiteral("x"));
    EXPECT_EQ(remarksMemo()->toPlainText(), before);
    EXPECT_EQ(form->statementQuery().state(), store::DataSetState::Browse);
    EXPECT_EQ(rowsInFile(), 30);
}

}  // namespace
