// Start-up: the four windows made in order, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "entry/EntryDialog.h"
#include "query/QueryWindow.h"
#include "store/values/Errors.h"
#include "tests/ui/LedgerFolder.h"
#include "ui/Skin.h"

namespace {

// One row of the format table: a label streamed into any failure, the message passed in, and the
// exact text expected back.
struct FailureTextCase {
    const char* name;
    const char* message;
    const char* text;
};

TEST(StartupFailure, TextFollowsTheFixedFormat)
{
    // The rows pin the format: the kind and module on the first line, the address as eight
    // upper-case hex digits (0x1a2b3 gives 0001A2B3), then the message with a full stop appended
    // unless it already ends in one, so "Stop!" becomes "Stop!." and an empty message gets no stop
    // at all.
    const FailureTextCase cases[] = {
        {"message without full stop", "file is not a database",
         "Exception EEngineError in module plumeth at 0001A2B3.\nfile is not a database."},
        {"message with full stop", "Done.", "Exception EEngineError in module plumeth at 0001A2B3.\nDone."},
        {"message ending in '!' still gets one", "Stop!",
         "Exception EEngineError in module plumeth at 0001A2B3.\nStop!."},
        {"empty message", "", "Exception EEngineError in module plumeth at 0001A2B3.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            app::startupFailureText("EEngineError", "plumeth", 0x1a2b3, QString::fromUtf8(c.message)).toStdString(),
            c.text)
            << c.name;
}

TEST(StartupFailure, KindNames)
{
    // The store's error types map to their own names with an E prefix; any other exception falls
    // back to "Exception".
    EXPECT_EQ(app::errorKindName(store::EngineError("x")), "EEngineError");
    EXPECT_EQ(app::errorKindName(store::ConfigurationError("x")), "EConfigurationError");
    EXPECT_EQ(app::errorKindName(std::runtime_error("x")), "Exception");
}

struct BadFolderCase {
    const char* name;
    bool withFile;
    const char* password;
};

std::unique_ptr<app::Program> makeProgram()
{
    // The Program is built on the running application with the default ledger file and password,
    // and its constructor is what throws when start-up fails.
    return std::make_unique<app::Program>(*qApp, store::kDefaultLedgerFile, store::kDefaultPassword);
}

// Each case builds its own LedgerFolder inside the loop body, so the second case does not share
// the first case's folder.
TEST(Startup, FailureWhileTheMainWindowLoadsCreatesNoWindow)
{
    // The main window's load fails in two ways here: db1.mdb is absent, or it exists but was
    // created with a password other than the default.
    const BadFolderCase cases[] = {{"no db1.mdb", false, nullptr}, {"wrong password", true, "other"}};
    for (const auto& c : cases) {
        LedgerFolder folder(0, false);
        if (c.withFile)
            store::createLedgerFile("db1.mdb", c.password, false);
        // The count of top-level widgets is taken before the throwing constructor and compared
        // after it, so any window a failed start-up leaves behind shows up as a difference.
        int before = QApplication::topLevelWidgets().size();
        EXPECT_THROW(makeProgram(), store::StoreError) << c.name;
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << c.name;
    }
}

TEST(Startup, FailureWhileTheEntryDialogLoadsDestroysTheMainWindow)
{
    LedgerFolder folder(1);
    // Dropping form2 leaves the main window's load intact but fails the entry dialog's load. This
    // tests that a main window already built is torn down again.
    LedgerFolder::exec("DROP TABLE form2");
    int before = QApplication::topLevelWidgets().size();
    EXPECT_THROW(makeProgram(), store::StoreError);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    // The skin is removed by hand here, as at the end of the next test, so later tests start
    // without it.
    ui::removeSkin(*qApp);
}

TEST(Startup, CreatesTheFourWindowsHiddenWithTheLastRowCurrent)
{
    LedgerFolder folder(3);
    auto program = makeProgram();
    EXPECT_FALSE(program->mainWindow().isVisible());
    EXPECT_FALSE(program->entryDialog().isVisible());
    EXPECT_FALSE(program->queryWindow().isVisible());
    EXPECT_FALSE(program->aboutBox().isVisible());
    // With three rows the last row is index 2, and the dataset reports eof while standing there.
    EXPECT_EQ(program->ledger().ledgerTable().currentRow(), 2);
    EXPECT_TRUE(program->ledger().ledgerTable().eof());
    EXPECT_TRUE(program->ledger().lookupTable().isActive());
    EXPECT_TRUE(ui::skinActive());
    // The program and its windows are destroyed before the skin is removed.
    program.reset();
    ui::removeSkin(*qApp);
}

}  // namespace
