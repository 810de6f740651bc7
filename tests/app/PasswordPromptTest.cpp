// The start-up prompt for a ledger with a password of its own: the right password opens the
// program; Cancel and a third wrong password end in the start-up failure box and exit code 1;
// a missing or damaged file never asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <optional>

#include "app/MainWindow.h"
#include "app/PasswordPrompt.h"
#include "app/Startup.h"
#include "store/ledger/LedgerFile.h"
#include "tests/ui/Controls.h"
#include "tests/ui/DialogRecorder.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/Skin.h"

namespace {

// Mixes ASCII, a space and non-Latin characters so that both typing paths in poll() are used.
constexpr const char* kOwnPassword = "我的 secret";

// Answers each showing of the start-up prompt with the next queued password (typed, then OK),
// or Cancel for nothing; a showing past the queue is cancelled. Records what each showing said.
class PromptAnswers {
public:
    // Filled from the prompt at the moment it is found: caption, whether the wrong-password label
    // shows, whether input is hidden, and whether the skin is active.
    struct Showing {
        QString caption;
        bool saysWrong = false;
        bool echoHidden = false;
        bool skinned = false;
    };

    explicit PromptAnswers(std::vector<std::optional<QString>> answers) : answers_(std::move(answers))
    {
        // Polled every 5 ms rather than fired once, because runProgram may show the prompt several
        // times in its own modal loops.
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    const std::vector<Showing>& showings() const { return showings_; }

private:
    void poll()
    {
        auto* prompt = qobject_cast<PasswordPrompt*>(QApplication::activeModalWidget());
        // Nothing happens until a visible PasswordPrompt is the active modal widget.
        if (!prompt || !prompt->isVisible())
            return;
        auto* field = prompt->findChild<QLineEdit*>("passwordEdit");
        showings_.push_back({prompt->windowTitle(), prompt->findChild<QLabel*>("wrongLabel")->isVisible(),
                             field->echoMode() == QLineEdit::Password, ui::skinActive()});
        // showings_ already includes this showing, so answers_ is indexed from 1; with answers
        // {"a", nullopt}, the first showing types "a" and the second and any later one press
        // Escape.
        std::optional<QString> answer;
        if (showings_.size() <= answers_.size())
            answer = answers_[showings_.size() - 1];
        if (!answer) {
            QTest::keyClick(field, Qt::Key_Escape);
            return;
        }
        // ASCII goes through keyClick; other characters are sent as Key_unknown events carrying
        // their text, which a line edit takes as input.
        for (QChar c : *answer) {  // typed as keys, non-Latin characters included
            if (c.unicode() < 0x80)
                QTest::keyClick(field, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(field, Qt::Key_Return);
    }

    QTimer timer_;
    std::vector<std::optional<QString>> answers_;
    std::vector<Showing> showings_;
};

// Closes the main window once it shows, so that runProgram returns.
struct MainWindowCloser {
    // Polls every 5 ms and closes any visible main window, which lets runProgram return 0 once the
    // ledger has opened.
    MainWindowCloser()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<MainWindow*>(w); main && main->isVisible()) {
                    shown = true;
                    main->close();
                }
        });
        timer.start();
    }
    QTimer timer;
    bool shown = false;
};

TEST(PasswordPrompt, TheRightPasswordOpensTheLedgerAfterAWrongOne)
{
    LedgerFolder folder(0, false);
    store::createLedgerFile(store::kDefaultLedgerFile, kOwnPassword, true);
    PromptAnswers prompt({QStringLiteral("wrong"), QString::fromUtf8(kOwnPassword)});
    DialogRecorder boxes;
    MainWindowCloser closer;
    EXPECT_EQ(app::runProgram(*qApp), 0);
    EXPECT_TRUE(closer.shown);
    // Two showings: the wrong password, then the right one, with no error box between.
    ASSERT_EQ(prompt.showings().size(), 2u);
    EXPECT_EQ(prompt.showings()[0].caption, QString::fromUtf8(app::kApplicationTitle));
    EXPECT_TRUE(prompt.showings()[0].echoHidden);
    EXPECT_TRUE(prompt.showings()[0].skinned);
    EXPECT_FALSE(prompt.showings()[0].saysWrong);
    EXPECT_TRUE(prompt.showings()[1].saysWrong) << "a wrong try says so";
    EXPECT_TRUE(boxes.seen().empty());
    // The prompt showed with the skin active; removing it keeps later tests from starting skinned.
    ui::removeSkin(*qApp);
}

TEST(PasswordPrompt, CancelOrAThirdWrongPasswordEndsInTheStartupFailureBox)
{
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> answers;
        std::size_t showings;
    };
    const Case cases[] = {
        {"Cancel", {std::nullopt}, 1},
        {"Cancel after a wrong try", {QStringLiteral("a"), std::nullopt}, 2},
        {"three wrong passwords", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder(0, false);
        store::createLedgerFile(store::kDefaultLedgerFile, kOwnPassword, false);
        PromptAnswers prompt(c.answers);
        DialogRecorder boxes;
        boxes.press("OK");
        // Exit code 1 in each case; for three wrong passwords the count of 3 shows there is no
        // fourth try.
        EXPECT_EQ(app::runProgram(*qApp), 1);
        EXPECT_EQ(prompt.showings().size(), c.showings);
        ASSERT_EQ(boxes.seen().size(), 1u);
        const auto& box = boxes.seen()[0];
        EXPECT_EQ(box.caption, "Application Error");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QStringList{"OK"});
        // Only the start and end of the text are fixed; the part between is not checked.
        EXPECT_TRUE(box.text.startsWith("Exception EEngineError in module ")) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(".\nNot a valid password, or 'db1.mdb' is not a ledger file."))
            << box.text.toStdString();
        EXPECT_FALSE(ui::skinActive()) << "the box is the platform's, as without the prompt";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<MainWindow*>(w)) << "no main window is left";
    }
}

TEST(PasswordPrompt, AMissingOrDamagedFileNeverAsks)
{
    struct Case {
        const char* name;
        void (*make)();
    };
    const Case cases[] = {
        {"no db1.mdb", [] {}},
        {"cut mid-page", [] { std::ofstream(store::kDefaultLedgerFile) << std::string(5000, 'x'); }},
        {"a database without encryption",
         [] { std::ofstream(store::kDefaultLedgerFile) << "SQLite format 3" << '\0' << std::string(4080, '\0'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder(0, false);
        c.make();
        // An empty queue cancels any showing and still records it, so no showings proves the
        // prompt never appeared.
        PromptAnswers prompt({});
        DialogRecorder boxes;
        boxes.press("OK");
        EXPECT_EQ(app::runProgram(*qApp), 1);
        EXPECT_TRUE(prompt.showings().empty());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].caption, "Application Error");
    }
}

}  // namespace
