// The expense total of the query window ("查询(&Q)"): the statement it builds, byte for byte,
// what DBGrid2 shows, and what a failing or hostile object text does.
#include <functional>

#include "tests/query/QueryWindowFixture.h"
#include "tests/ui/DialogRecorder.h"

namespace {

using QueryTotal = QueryWindowFixture;

// One run of the total: act sets up the window, statement is the exact text the query must hold,
// and cell is the grid's text, empty for a Null total.
struct StatementCase {
    const char* name;
    std::function<void(QueryTotal&)> act;
    std::string statement;
    const char* cell;
};

TEST_F(QueryTotal, StatementAndResultForTheObjectAndDates)
{
    const StatementCase cases[] = {
        {"fresh window", [](QueryTotal&) {}, allItemsStatement("2008-7-20", "2008-7-20"), "15"},
        {"全部 with a blank after it is a name", [](QueryTotal& t) { t.type(t.itemBox(), QString::fromUtf8("全部 ")); },
         nameStatement("全部 ", "2008-7-20", "2008-7-20"), ""},
        {"全部 with a blank before it is a name",
         [](QueryTotal& t) { t.type(t.itemBox(), QString::fromUtf8(" 全部")); },
         nameStatement(" 全部", "2008-7-20", "2008-7-20"), ""},
        {"empty object", [](QueryTotal& t) { t.type(t.itemBox(), QString()); },
         nameStatement("", "2008-7-20", "2008-7-20"), ""},
        {"an item picked from the list, dates without leading zeros",
         [](QueryTotal& t) {
             QTest::keyClick(t.itemBox(), Qt::Key_Down);  // 全部, the first entry
             QTest::keyClick(t.itemBox(), Qt::Key_Down);  // 香烟
             // -19 days from 2008-7-20 gives 2008-7-1, written without a leading zero.
             t.stepDay(t.fromPicker(), -19);
         },
         nameStatement("香烟", "2008-7-1", "2008-7-20"), "130"},
        {"all items over the first twenty days", [](QueryTotal& t) { t.stepDay(t.fromPicker(), -19); },
         allItemsStatement("2008-7-1", "2008-7-20"), "492.7"},
        {"start after end is passed on in picker order; the dialect's BETWEEN swaps the bounds",
         [](QueryTotal& t) { t.stepDay(t.toPicker(), -1); }, allItemsStatement("2008-7-20", "2008-7-19"), "30"},
        {"a name that matches no row", [](QueryTotal& t) { t.type(t.itemBox(), QString::fromUtf8("不存在")); },
         nameStatement("不存在", "2008-7-20", "2008-7-20"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts and opens a fresh window, so typing and picker steps from the case
        // before do not carry over.
        restart();
        openWindow();
        DialogRecorder boxes;
        c.act(*this);
        click(totalButton());
        EXPECT_EQ(form->totalQuery().sql, std::vector<std::string>{c.statement});
        // The prepared text is the built statement followed by two blanks.
        EXPECT_EQ(form->totalQuery().preparedText(), c.statement + "  ");
        EXPECT_EQ(totalCell(), QString::fromUtf8(c.cell)) << "a Null total is an empty cell";
        EXPECT_TRUE(boxes.seen().empty()) << "no message";
    }
}

TEST_F(QueryTotal, TheTimeOfDayInThePickersIsIgnored)
{
    openWindow();
    // The picker carries 15:48:52.386, yet the statement holds the date alone.
    EXPECT_EQ(fromPicker()->time(), QTime(15, 48, 52, 386));
    click(totalButton());
    EXPECT_EQ(form->totalQuery().sql.at(0), allItemsStatement("2008-7-20", "2008-7-20"));
}

TEST_F(QueryTotal, AFailingTotalAfterAGoodOneLeavesTheCellEmpty)
{
    openWindow();
    click(totalButton());
    ASSERT_EQ(totalCell(), "15");
    DialogRecorder boxes;
    // A single quote breaks the built statement; the engine's error is shown once, as critical,
    // under the application title.
    type(itemBox(), QStringLiteral("a'b"));
    click(totalButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].caption, QString::fromUtf8(app::kApplicationTitle));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes.seen()[0].text.isEmpty());
    EXPECT_FALSE(form->totalQuery().isActive());
    // An empty result shows as "<no row>", so the earlier 15 was cleared, not left on show.
    EXPECT_EQ(totalCell(), "<no row>") << "the old total is gone";

    // The window goes on working.
    type(itemBox(), QString::fromUtf8("全部"));
    click(totalButton());
    EXPECT_EQ(totalCell(), "15");
}

// The object text is spliced between quotes unchanged, so a quote in it can end the literal.
// Whatever follows, nothing but a read-only selection may run and the file never changes.
TEST_F(QueryTotal, AQuoteInTheObjectNeverChangesTheFile)
{
    // Each text is spliced verbatim into the statement; the checks are that the query never ends
    // up both open and modifiable, that at most one box appears, and that the file's hash and row
    // count stay as they were.
    const char* objects[] = {
        "x'; delete from table1; --",
        "x'; drop table table1; select '",
        "' or 1=1 or 名称='",
        "x' union select count(*) from form2 where '1'='1",
        "'); update table1 set 小计=0 where ('1'='1",
        "x''",
    };
    openWindow();
    // Hash of the ledger file before any run, compared after all of them.
    QByteArray before = fileHash();
    for (const char* object : objects) {
        SCOPED_TRACE(object);
        DialogRecorder boxes;
        type(itemBox(), QString::fromUtf8(object));
        click(totalButton());
        EXPECT_EQ(form->totalQuery().sql.at(0), nameStatement(object, "2008-7-20", "2008-7-20"));
        EXPECT_FALSE(form->totalQuery().isActive() && form->totalQuery().canModify());
        EXPECT_LE(boxes.seen().size(), 1u);
    }
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(rowsInFile(), 30);
}

}  // namespace
