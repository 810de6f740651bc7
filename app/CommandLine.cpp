// The command line of the program: no argument opens db1.mdb in the current folder, as always;
// FILE opens that ledger; --desktop (the desktop entry's) opens the ledger the desktop keeps,
// $XDG_DATA_HOME/plumeth/db1.mdb, offering to make it or to pick another file when it does
// not exist yet.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

#include "app/FirstRunDialog.h"
#include "app/Startup.h"
#include "store/ledger/Ledger.h"
#include "ui/Skin.h"
#include "ui/UserSettings.h"

namespace app {
namespace {

constexpr const char* kUsage = "usage: plumeth [FILE | --desktop]\n"
                               "  (no argument)  opens db1.mdb in the current folder\n"
                               "  FILE           opens that ledger file\n"
                               "  --desktop      opens the ledger in $XDG_DATA_HOME/plumeth/ (made on first use)\n";

// $XDG_DATA_HOME/plumeth/db1.mdb (~/.local/share/plumeth/db1.mdb when it is not set).
QString desktopLedgerFile()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/plumeth/") + QString::fromUtf8(store::kDefaultLedgerFile);
}

int runDesktop(QApplication& app)
{
    const QString file = desktopLedgerFile();
    if (QFileInfo::exists(file))
        return runProgram(app, file.toStdString());
    // A ledger picked at an earlier first run stands in for the desktop's own.
    const QString picked = ui::userSettings()->value(QStringLiteral("desktopLedger")).toString();
    if (!picked.isEmpty() && QFileInfo::exists(picked))
        return runProgram(app, picked.toStdString());
    std::optional<FirstRunDialog::Choice> choice;
    {
        ui::installSkin(app);
        FirstRunDialog dialog(file);
        choice = dialog.ask();
        ui::removeSkin(app);
    }
    if (!choice)
        return 0;
    if (QString::fromStdString(choice->file) != file)
        ui::userSettings()->setValue(QStringLiteral("desktopLedger"), QString::fromStdString(choice->file));
    return runProgram(app, choice->file, choice->password);
}

}  // namespace

int runCommandLine(QApplication& app)
{
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return runProgram(app);
    if (arguments.size() == 1 && arguments[0] == QStringLiteral("--desktop"))
        return runDesktop(app);
    if (arguments.size() == 1 && (arguments[0] == QStringLiteral("--help") || arguments[0] == QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.size() == 1 && !arguments[0].startsWith(QLatin1Char('-')))
        return runProgram(app, arguments[0].toStdString());
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace app
