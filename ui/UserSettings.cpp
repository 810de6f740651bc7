#include "ui/UserSettings.h"

namespace ui {

std::unique_ptr<QSettings> userSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plumeth"),
                                                QStringLiteral("plumeth"));
    if (settings->status() != QSettings::NoError)
        settings->clear();  // what could be read of a damaged file is not trusted
    return settings;
}

}  // namespace ui
