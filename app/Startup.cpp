#include "app/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <dlfcn.h>

#include "app/MainWindow.h"
#include "app/PasswordPrompt.h"
#include "app/Program.h"
#include "store/values/Errors.h"
#include "ui/MessageDialogs.h"
#include "ui/QtLanguage.h"
#include "ui/Skin.h"

namespace app {
namespace {

// Where the caller of this function runs, relative to the start of the program's image.
__attribute__((noinline)) std::uintptr_t callerImageOffset()
{
    void* code = __builtin_return_address(0);
    Dl_info info{};
    if (dladdr(code, &info) && info.dli_fbase)
        return reinterpret_cast<std::uintptr_t>(code) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return reinterpret_cast<std::uintptr_t>(code);
}

void showStartupFailure(const std::exception& error, std::uintptr_t address)
{
    QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    startupFailureText(errorKindName(error), module, address, QString::fromUtf8(error.what())),
                    QMessageBox::Ok);
    box.setObjectName("StartupFailureBox");
    ui::useEnglishButtons(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Makes the Program over db1.mdb. When the file is encrypted with another password than the
// program's own, asks for it (three tries); Cancel, or a third wrong password, rethrows the
// refusal, so that the start-up failure box shows it as it would have without asking.
std::unique_ptr<Program> makeProgram(QApplication& app, const std::string& file, const std::string& firstPassword)
{
    std::string password = firstPassword.empty() ? store::kDefaultPassword : firstPassword;
    std::unique_ptr<PasswordPrompt> prompt;
    for (int typed = 0;; ++typed) {
        try {
            return std::make_unique<Program>(app, file, password);
        } catch (const store::WrongPasswordError&) {
            std::optional<std::string> answer;
            if (typed < kPasswordTries) {
                if (!prompt) {
                    ui::installSkin(app);
                    prompt = std::make_unique<PasswordPrompt>(QFileInfo(QString::fromStdString(file)).fileName());
                }
                answer = prompt->ask(typed > 0);
            }
            if (!answer) {
                if (prompt)
                    ui::removeSkin(app);  // the failure box looks as it does without the prompt
                throw;
            }
            password = std::move(*answer);
        }
    }
}

}  // namespace

QString startupFailureText(const QString& kind, const QString& module, std::uintptr_t address, const QString& message)
{
    QString ending = !message.isEmpty() && !message.endsWith('.') ? QStringLiteral(".") : QString();
    QString hex = QStringLiteral("%1").arg(static_cast<qulonglong>(address & 0xFFFFFFFFu), 8, 16, QLatin1Char('0'));
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5").arg(kind, module, hex.toUpper(), message, ending);
}

QString errorKindName(const std::exception& error)
{
    if (auto* own = dynamic_cast<const store::StoreError*>(&error))
        return QString::fromLatin1(own->kindName());
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("EOutOfMemory");
    return QStringLiteral("Exception");
}

int runProgram(QApplication& app) { return runProgram(app, store::kDefaultLedgerFile); }

int runProgram(QApplication& app, const std::string& file, const std::string& password)
{
    // Only the main window's close ends the loop; a hidden or open secondary window does not
    // keep the program alive.
    app.setQuitOnLastWindowClosed(false);
    ui::useChineseQtTexts(app);
    std::unique_ptr<Program> program;
    try {
        program = makeProgram(app, file, password);
    } catch (const std::exception& e) {
        showStartupFailure(e, callerImageOffset());
        return 1;
    }
    QObject::connect(&program->mainWindow(), &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    program->mainWindow().show();
    QTimer::singleShot(0, &program->mainWindow(), [&program] { program->offerDueEntries(); });
    app.exec();
    program.reset();
    return 0;
}

}  // namespace app
