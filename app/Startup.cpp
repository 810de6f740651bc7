#include "app/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <dlfcn.h>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/Unit4.h"
#include "entry/Unit2.h"
#include "query/Unit3.h"
#include "store/Errors.h"
#include "ui/MessageDialogs.h"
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
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

template <class Form>
void create(Form*& reference)
{
    reference = nullptr;
    reference = new Form;
}

}  // namespace

QString startupFailureText(const QString& kind, const QString& module, std::uintptr_t address,
                           const QString& message)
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

void createForms(QApplication& app)
{
    ui::setApplicationTitle(QString::fromUtf8(kApplicationTitle));
    app.setWindowIcon(QIcon(QStringLiteral(":/images/app-icon.png")));
    try {
        create(Form1);
        ui::installSkin(app);
        create(Form2);
        create(Form3);
        create(Form4);
    } catch (...) {
        destroyForms();
        throw;
    }
}

void destroyForms()
{
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

int runProgram(QApplication& app)
{
    // Only the main window's close ends the loop; a hidden or open secondary window does not
    // keep the program alive.
    app.setQuitOnLastWindowClosed(false);
    try {
        createForms(app);
    } catch (const std::exception& e) {
        showStartupFailure(e, callerImageOffset());
        return 1;
    }
    QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    Form1->show();
    app.exec();
    destroyForms();
    return 0;
}

}  // namespace app
