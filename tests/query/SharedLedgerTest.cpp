// The query window and the entry dialog share one ledger: an edit of the remarks that is still
// being typed never holds a lock, and nothing that ends it can undo a row saved meanwhile.
#include <QProcess>

#include <functional>

#include "entry/EntryDialog.h"
#include "tests/query/QueryWindowFixture.h"
#include "tests/ui/DialogRecorder.h"

namespace {

class SharedLedger : public QueryWindowFixture {
public:
    // Ends the program as closing its main window does; the ledger file stays.
    void endProgram()
    {
        form = nullptr;
        program.reset();
    }

protected:
    // Runs the default statement and types into the remarks of its first row.
    void startTypingRemarks()
    {
        openWindow();
        click(runButton());
        QTest::mouseClick(remarksMemo()->viewport(), Qt::LeftButton);
        typeText(remarksMemo(), QStringLiteral("typing"));
        ASSERT_EQ(form->statementQuery().state(), store::DataSetState::Edit);
    }

    // Adds a row through the entry dialog, as a user does with the query window open.
    void appendThroughEntryDialog()
    {
        EntryDialog& dialog = program->entryDialog();
        dialog.show();
        control<QComboBox>(&dialog, "ComboBox1")->setEditText(QString::fromUtf8("新米"));
        control<QComboBox>(&dialog, "ComboBox2")->setEditText(QString::fromUtf8("袋"));
        control<QLineEdit>(&dialog, "LabeledEdit1")->setText("2");
        control<QLineEdit>(&dialog, "LabeledEdit2")->setText("3");
        control<QLineEdit>(&dialog, "LabeledEdit3")->setText("6");
        DialogRecorder boxes;
        boxes.press("OK");
        control<QPushButton>(&dialog, "Button1")->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        ASSERT_EQ(boxes.seen()[0].text, QString::fromUtf8("数据追加成功！"));
        dialog.hide();
    }

    static long long rowsNamed(const char* name)
    {
        return std::stoll(
            readFromFile(std::string("select count(*) as n from table1 where 名称='") + name + "'").at(0));
    }
};

TEST_F(SharedLedger, ARowAddedWhileRemarksAreTypedSurvivesWhateverEndsTheEdit)
{
    struct Ending {
        const char* name;
        std::function<void(SharedLedger&)> end;
    };
    const Ending endings[] = {
        {"Esc in the result grid", [](SharedLedger& t) { QTest::keyClick(t.resultGrid(), Qt::Key_Escape); }},
        {"Esc in the remarks box", [](SharedLedger& t) { QTest::keyClick(t.remarksMemo(), Qt::Key_Escape); }},
        {"another statement", [](SharedLedger& t) { click(t.runButton()); }},
        {"the program ends", [](SharedLedger& t) { t.endProgram(); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        restart();
        long long before = rowsInFile();
        startTypingRemarks();
        appendThroughEntryDialog();
        e.end(*this);
        EXPECT_EQ(rowsInFile(), before + 1);
        EXPECT_EQ(rowsNamed("新米"), 1);
    }
}

TEST_F(SharedLedger, AnotherProgramAddsARowWhileRemarksAreTypedAndTheRemarksAreStillWritten)
{
    startTypingRemarks();
    QProcess cli;
    cli.start(QStringLiteral(PLUMETH_CLI_PATH),
              {"add", "db1.mdb", "--name", "外来", "--unit", "个", "--price", "1", "--quantity", "1"});
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(rowsNamed("外来"), 1);
    QTest::keyClick(resultGrid(), Qt::Key_Down);  // the move writes the remarks
    EXPECT_EQ(form->statementQuery().state(), store::DataSetState::Browse);
    EXPECT_EQ(readFromFile("select 备注 from table1 where rowid=1").at(0).rfind("typing"), 0u);
}

}  // namespace
