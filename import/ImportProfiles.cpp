/*
 * Keeps each named import profile as a subgroup of one settings group, opening a fresh QSettings
 * through profiles() on every call. save replaces a profile's subgroup whole and writes the
 * format, encoding, separator, skipLines and the mapping as one text; load reads them back. names
 * lists the subgroups, so a profile exists exactly when its subgroup does.
 */
#include "import/ImportProfiles.h"

#include <QSettings>

#include <memory>

namespace {

const QString kGroup = QStringLiteral("importProfiles");

// The user's settings, opened at the profiles' group.
std::unique_ptr<QSettings> profiles()
{
    auto s = std::make_unique<QSettings>(QStringLiteral("plumeth"), QStringLiteral("plumeth"));
    s->beginGroup(kGroup);
    return s;
}

}  // namespace

std::string mapText(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    for (const auto& [column, field] : pairs)
        text += (text.empty() ? "" : ",") + column + "=" + field;
    return text;
}

QStringList ImportProfiles::names()
{
    std::unique_ptr<QSettings> settings = profiles();
    QSettings& s = *settings;
    return s.childGroups();
}

std::optional<store::ImportOptions> ImportProfiles::load(const QString& name)
{
    std::unique_ptr<QSettings> settings = profiles();
    QSettings& s = *settings;
    // Checking childGroups makes an unknown name give nullopt instead of a profile built from
    // defaults.
    if (name.isEmpty() || !s.childGroups().contains(name))
        return std::nullopt;
    s.beginGroup(name);
    store::ImportOptions options;
    options.format = store::formatNamed(s.value(QStringLiteral("format")).toString().toStdString());
    options.encoding = s.value(QStringLiteral("encoding"), QStringLiteral("auto")).toString().toStdString();
    QString separator = s.value(QStringLiteral("separator")).toString();
    // "tab" stands for the tab character; any other one-character text is taken as that
    // character's Latin-1 value; empty or longer text gives 0, which save writes as empty text.
    options.separator = separator == QStringLiteral("tab") ? '\t' : separator.size() == 1 ? separator[0].toLatin1() : 0;
    // A profile without this key reads as -1.
    options.skipLines = s.value(QStringLiteral("skipLines"), -1).toInt();
    try {
        options.map = store::parseMapText(s.value(QStringLiteral("map")).toString().toStdString());
    } catch (const store::ImportError&) {
        options.map.clear();  // a damaged entry maps nothing
    }
    return options;
}

bool ImportProfiles::save(const QString& name, const store::ImportOptions& options)
{
    std::unique_ptr<QSettings> settings = profiles();
    QSettings& s = *settings;
    // Clearing the old group first drops keys an earlier profile of this name held, so none of
    // them outlives the replacement.
    s.remove(name);
    s.beginGroup(name);
    s.setValue(QStringLiteral("format"),
               options.format ? QString::fromLatin1(store::formatName(*options.format)) : QString());
    s.setValue(QStringLiteral("encoding"), QString::fromStdString(options.encoding));
    s.setValue(QStringLiteral("separator"), options.separator == '\t' ? QStringLiteral("tab")
                                            : options.separator       ? QString(QLatin1Char(options.separator))
                                                                      : QString());
    s.setValue(QStringLiteral("skipLines"), options.skipLines);
    s.setValue(QStringLiteral("map"), QString::fromStdString(mapText(options.map)));
    s.endGroup();
    // Writing now lets status() report a failed write before returning.
    s.sync();
    return s.status() == QSettings::NoError;
}

void ImportProfiles::remove(const QString& name)
{
    std::unique_ptr<QSettings> settings = profiles();
    QSettings& s = *settings;
    s.remove(name);
}
