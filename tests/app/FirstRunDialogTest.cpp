// The first-run dialog, driven by keys and clicks: an empty ledger made with the program's own
// password or with one of the user's (which plumeth-cli then opens), two different passwords
// refused in the dialog's own words, the warning that a password cannot be recovered, and an
// existing file chosen instead.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/FirstRunDialog.h"
#include "store/ledger/Ledger.h"
#include "tests/ui/Controls.h"

namespace {

// What `plumeth-cli sql --csv` prints for `statement` on `file`, last line only.
std::string cliSql(const std::string& password, const std::string& file, const std::string& statement)
{
    std::string command = std::string(PLUMETH_CLI_PATH) + " sql --password '" + password + "' --csv '" + file + "' \"" +
                          statement + "\" 2>&1";
    std::string out, line;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
}

// Runs the dialog's own loop with `drive` acting inside it; returns what ask() returned.
std::optional<FirstRunDialog::Choice> askWith(FirstRunDialog& dialog, const std::function<void()>& drive)
{
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        drive();
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.ask();
}

TEST(FirstRunDialog, MakesAnEmptyLedgerWithTheProgramsOwnOrTheUsersPassword)
{
    struct Case {
        const char* name;
        const char* typed;
        std::string password;  // the file opens with it
    };
    const Case cases[] = {{"no password typed", "", store::kDefaultPassword},
                          {"a password of one's own", "s3cret", "s3cret"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString file = data.path() + "/plumeth/db1.mdb";  // the folder does not exist yet
        FirstRunDialog dialog(file);
        EXPECT_TRUE(control<QLabel>(&dialog, "passwordWarning")->text().contains(QString::fromUtf8("无法找回")));
        auto choice = askWith(dialog, [&] {
            QTest::keyClicks(dialog.passwordEdit(), c.typed);
            QTest::keyClicks(dialog.repeatEdit(), c.typed);
            QTest::keyClick(dialog.repeatEdit(), Qt::Key_Return);  // the default button
        });
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->file, file.toStdString());
        EXPECT_EQ(choice->password, c.password);
        EXPECT_EQ(cliSql(c.password, choice->file, "SELECT count(*) AS n FROM table1"), "0");
    }
}

TEST(FirstRunDialog, DifferentPasswordsAreRefusedAndAnExistingFileCanBeChosen)
{
    QTemporaryDir data;
    const QString file = data.path() + "/db1.mdb";
    FirstRunDialog dialog(file);
    auto choice = askWith(dialog, [&] {
        QTest::keyClicks(dialog.passwordEdit(), "one");
        QTest::keyClicks(dialog.repeatEdit(), "two");
        QTest::mouseClick(dialog.createButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.problemLabel()->text(), QString::fromUtf8("两次输入的密码不一样。"));
        EXPECT_FALSE(QFile::exists(file));
        dialog.openExisting(data.path() + "/old.mdb");  // as the file dialog hands it back
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->file, (data.path() + "/old.mdb").toStdString());
    EXPECT_EQ(choice->password, "");
    EXPECT_FALSE(QFile::exists(file));

    FirstRunDialog closed(file);
    EXPECT_FALSE(askWith(closed, [] {}).has_value()) << "closing it opens nothing";
}

}  // namespace
