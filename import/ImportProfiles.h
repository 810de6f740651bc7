#pragma once
// ImportProfiles: the statement settings a person saved under a name (format, encoding,
// separator, lines to skip, column mapping), kept in the user's configuration folder
// ($XDG_CONFIG_HOME/plumeth/plumeth.conf), never beside the ledger. A damaged file reads as
// holding no profiles.
#include <QString>
#include <QStringList>

#include <optional>

#include "store/ledger/import/ImportStatement.h"

class ImportProfiles {
public:
    static QStringList names();
    // The settings saved as `name`; nullopt when there is none.
    static std::optional<store::ImportOptions> load(const QString& name);
    // Saves `options` as `name`, replacing a profile of that name. Returns false when the
    // configuration file could not be written.
    static bool save(const QString& name, const store::ImportOptions& options);
    static void remove(const QString& name);
};

// "COLUMN=FIELD,COLUMN=FIELD" for a mapping's pairs, as --map takes them.
std::string mapText(const std::vector<std::pair<std::string, std::string>>& pairs);
