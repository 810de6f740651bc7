#pragma once
// The language of Qt's own texts. The program speaks Simplified Chinese, so Qt's dialogs,
// buttons, context menus and calendars do too, whatever the machine's locale; the texts that
// the documented behaviour gives in English stay English (see MessageDialogs).
#include <QString>

class QCoreApplication;

namespace ui {

// Makes Simplified Chinese (China) the default locale, which names the calendars' months and
// days, and installs Qt's own Simplified Chinese translations from `folder` (Qt's translations
// folder when empty) in place of those an earlier call installed. Returns false, leaving Qt's
// texts in English, when the translations are not there (Debian's qt6-translations-l10n is
// not installed); that is no error.
bool useChineseQtTexts(QCoreApplication& app, const QString& folder = {});

}  // namespace ui
