// Runs every window test in one process: one application object on Qt's offscreen platform
// (unless QT_QPA_PLATFORM names another), shared by the tests of every folder.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "app/Application.h"
#include "app/Startup.h"
#include "ui/MessageDialogs.h"
#include "ui/QtLanguage.h"
#include "ui/Skin.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application application(argc, argv);
    // What the windows remember goes to a folder of the run's own, never the user's.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    ui::initResources();
    ui::useChineseQtTexts(application);  // Qt's own texts in the program's language, as at start-up
    ui::setApplicationTitle(QString::fromUtf8(app::kApplicationTitle));
    return RUN_ALL_TESTS();
}
