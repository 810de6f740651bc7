// Statements with parameters in the query window: each value is asked for in turn in a small
// dialog, typed with real keys, converted by its declared type and bound; a wrong value or
// 取消 runs nothing.
#include <QDialogButtonBox>

#include <optional>

#include "query/ParameterPrompt.h"
#include "tests/query/QueryWindowFixture.h"
#include "tests/ui/DialogRecorder.h"

namespace {

// Answers each showing of the parameter prompt with the next queued text (typed, then Enter),
// or 取消 (a real click) for nothing; a showing past the queue gets Esc. Records each showing.
class PromptAnswers {
public:
    // One showing of the prompt: window title, name label, button texts, whether the value field
    // started empty and whether the skin was active.
    struct Showing {
        QString caption, label;
        QStringList buttons;
        bool emptyField = false;
        bool skinned = false;
    };

    // Polling starts here and stops when the object is destroyed, so an instance must exist before
    // run() opens the first prompt, and only one may be alive at a time, or two would answer the
    // same prompt.
    explicit PromptAnswers(std::vector<std::optional<QString>> answers) : answers_(std::move(answers))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    const std::vector<Showing>& showings() const { return showings_; }

private:
    void poll()
    {
        // Only a visible ParameterPrompt that is the active modal widget is answered; ticks
        // between two prompts do nothing.
        auto* prompt = qobject_cast<ParameterPrompt*>(QApplication::activeModalWidget());
        if (!prompt || !prompt->isVisible())
            return;
        auto* field = prompt->findChild<QLineEdit*>("valueEdit");
        auto* buttons = prompt->findChild<QDialogButtonBox*>("buttons");
        Showing showing{prompt->windowTitle(),
                        prompt->findChild<QLabel*>("nameLabel")->text(),
                        {},
                        field->text().isEmpty(),
                        ui::skinActive()};
        for (QAbstractButton* b : buttons->buttons())
            showing.buttons << b->text();
        // Every tick that finds a prompt records a new showing, so the counts hold only because
        // each action below closes that prompt before the next tick.
        showings_.push_back(showing);
        // The showing is already counted: with one queued answer, the first showing takes
        // answers_[0] and the second, at size 2 > 1, gets Esc.
        if (showings_.size() > answers_.size()) {
            QTest::keyClick(field, Qt::Key_Escape);
            return;
        }
        const std::optional<QString>& answer = answers_[showings_.size() - 1];
        if (!answer) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        // Typed key by key into the value field, then Return accepts the prompt.
        QTest::keyClicks(field, *answer);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QTimer timer_;
    std::vector<std::optional<QString>> answers_;
    std::vector<Showing> showings_;
};

class QueryParameters : public QueryWindowFixture {
protected:
    void run(const QString& statement)
    {
        type(statementBox(), statement);
        click(runButton());
    }
    int gridRows() const { return resultGrid()->model()->rowCount(); }
    QString cell(int row, int column) const { return resultGrid()->model()->index(row, column).data().toString(); }

    // One declared parameter of type Double, used both with a value the type takes and with one it
    // refuses.
    const QString kAtLeast = QString::fromUtf8(
        "PARAMETERS [最低金额] Double; select 名称, 小计 from table1 where 小计 >= [最低金额] order by 小计");
};

TEST_F(QueryParameters, EachValueIsAskedForInTurnAndBound)
{
    openWindow();
    DialogRecorder boxes;
    {
        PromptAnswers answers({QStringLiteral("40")});
        run(kAtLeast);
        ASSERT_EQ(answers.showings().size(), 1u);
        const auto& shown = answers.showings()[0];
        EXPECT_EQ(shown.caption, QString::fromUtf8("最低金额"));
        EXPECT_EQ(shown.label, QString::fromUtf8("最低金额"));
        EXPECT_EQ(shown.buttons, (QStringList{QString::fromUtf8("确定"), QString::fromUtf8("取消")}));
        EXPECT_TRUE(shown.emptyField);
        EXPECT_TRUE(shown.skinned);
    }
    EXPECT_TRUE(boxes.seen().empty());
    // The expected names are read with 40 written into the statement; the window must give the
    // same names in the same order.
    const std::vector<std::string> expected = readFromFile("select 名称 from table1 where 小计 >= 40 order by 小计");
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(gridRows(), static_cast<int>(expected.size()));
    for (int r = 0; r < gridRows(); ++r)
        EXPECT_EQ(cell(r, 0).toStdString(), expected[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(form->statementQuery().engineText().find("40"), std::string::npos) << "bound, never pasted";

    // Two undeclared parameters, asked for in the order they appear.
    PromptAnswers answers({QStringLiteral("2008-7-1"), QStringLiteral("2008-7-10")});
    run(QString::fromUtf8("select count(*) as 笔数 from table1 where 日期 between [开始日期] and [结束日期]"));
    ASSERT_EQ(answers.showings().size(), 2u);
    EXPECT_EQ(answers.showings()[0].caption, QString::fromUtf8("开始日期"));
    EXPECT_EQ(answers.showings()[1].caption, QString::fromUtf8("结束日期"));
    EXPECT_TRUE(answers.showings()[1].emptyField) << "the first value is not offered again";
    ASSERT_EQ(gridRows(), 1);
    // The count is compared with one read with the dates written as # literals.
    EXPECT_EQ(cell(0, 0).toStdString(),
              readFromFile("select count(*) from table1 where 日期 between #2008-7-1# and #2008-7-10#").at(0));
}

// A value the parameter's type cannot take, or 取消 at any prompt: nothing runs, the result
// shown before is gone (the query was closed first), and only the wrong value is reported.
TEST_F(QueryParameters, AWrongValueOrCancelRunsNothing)
{
    openWindow();
    struct Case {
        const char* name;
        QString statement;
        std::vector<std::optional<QString>> answers;
        // Showings expected before the run stops: a refused value or a cancel ends the asking at
        // that prompt.
        std::size_t prompts;
        QString error;  // empty: no box
    };
    const Case cases[] = {
        {"a word for a Double",
         kAtLeast,
         {QStringLiteral("abc")},
         1,
         QStringLiteral("Type mismatch: 'abc' is not a number.")},
        {"a word for a date",
         QString::fromUtf8("PARAMETERS [起] DateTime; select * from table1 where 日期 >= [起]"),
         {QStringLiteral("7/45/x")},
         1,
         QStringLiteral("Type mismatch: '7/45/x' is not a date.")},
        {"cancel at the first", kAtLeast, {std::nullopt}, 1, {}},
        {"cancel at the second",
         QString::fromUtf8("select * from table1 where 日期 between [开始日期] and [结束日期]"),
         {QStringLiteral("2008-7-1"), std::nullopt},
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain run first fills the grid, so the empty grid afterwards shows that the earlier
        // result was closed.
        run(QStringLiteral("select * from table1"));
        ASSERT_GT(gridRows(), 0);
        DialogRecorder boxes;
        PromptAnswers answers(c.answers);
        run(c.statement);
        EXPECT_EQ(answers.showings().size(), c.prompts);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(boxes.seen().empty());
        } else {
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].text, c.error);
        }
        EXPECT_FALSE(form->statementQuery().isActive());
        EXPECT_EQ(gridRows(), 0);
        EXPECT_EQ(remarksMemo()->toPlainText(), "");
    }
}

}  // namespace
