#pragma once
// What the user arranges (window geometry, column widths, the main grid's order, the report
// window's choices) is kept in one settings file in the user's configuration folder
// ($XDG_CONFIG_HOME/plumeth/plumeth.ini), never beside the ledger. A file that cannot be read
// or parsed is ignored: every setting then has its default, and the next save replaces it.
#include <QSettings>

#include <memory>

namespace ui {

// The settings file, read now. A damaged file reads as empty.
std::unique_ptr<QSettings> userSettings();

}  // namespace ui
