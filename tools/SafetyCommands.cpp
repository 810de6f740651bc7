/*
 * Implements the commands that change a ledger's password, back it up, restore it, and list and
 * bring back its deleted rows. Passwords come from the options or from a prompt. Backup and the
 * two deleted-row commands open the ledger through openLedger, while the password change and
 * restore hand the file and passwords to store functions that do the work. Restore retries a wrong
 * password at the prompt the way openLedger does, but without its "not the password" message.
 */
#include "tools/SafetyCommands.h"

#include <filesystem>
#include <iostream>

#include "store/ledger/Backup.h"
#include "store/ledger/KeptRows.h"
#include "store/ledger/LedgerPassword.h"
#include "store/ledger/Restore.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/Locale.h"
#include "tools/Args.h"
#include "tools/Passwords.h"
#include "tools/TextTable.h"

namespace cli {
namespace {

constexpr const char* kForgotten =
    "A forgotten password cannot be recovered: without it neither the ledger nor its backups can be opened.\n";

// Each command here takes only the password options, the flags the caller names, and between
// minFiles and maxFiles positionals.
Args passwordArgs(const std::vector<std::string>& argv, std::size_t minFiles, std::size_t maxFiles,
                  const std::set<std::string>& flags = {})
{
    Args a = parseArgs(argv, {"--password", "--password-file"}, flags);
    expectArguments(a, minFiles, maxFiles);
    return a;
}

// The file's current password: the one given, else the built-in one while it still opens the
// file, else asked for.
std::string currentPassword(const Args& a, const std::string& file)
{
    if (auto given = givenPassword(a))
        return *given;
    try {
        // A throwaway connection with the built-in password tells whether the file still uses it.
        // Only a WrongPasswordError leads to the prompt; any other error propagates.
        store::Connection probe(file, store::kDefaultPassword);
        probe.open();
        return store::kDefaultPassword;
    } catch (const store::WrongPasswordError&) {
        return askPassword("Current password for '" + file + "': ");
    }
}

}  // namespace

int changePasswordCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = passwordArgs(argv, 1, 1);
    std::string file = a.positional[0];
    std::string old = currentPassword(a, file);
    // Printed on standard error before the new password is asked for, so it stays out of the
    // command's output.
    std::cerr << kForgotten;
    std::string chosen = askPassword("New password: ");
    // Both entries are read before changePassword runs, so a mismatch leaves the file untouched.
    if (askPassword("New password again: ") != chosen)
        throw store::StoreError("The two new passwords differ; the password was left as it was");
    store::PasswordChange change = store::changePassword(file, old, chosen);
    out << "The password of '" << file << "' was changed.\n";
    out << change.backupsChanged << (change.backupsChanged == 1 ? " backup was" : " backups were")
        << " re-encrypted with the new password.\n";
    if (change.backupsLeft.empty())
        return 0;
    std::cerr << "These backups still open with an earlier password:\n";
    for (const std::string& left : change.backupsLeft)
        std::cerr << "  " << left << "\n";
    // Exit code 1 means the password was changed but some backups still need an earlier password.
    return 1;
}

int backupCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = passwordArgs(argv, 1, 2, {"--force"});
    std::string file = a.positional[0];
    OpenLedger open = openLedger(a, file);
    store::DailyBackup& backups = open.ledger->dailyBackup();
    // A second positional names the copy; otherwise the daily backups' path for the current time
    // is used.
    std::string made = a.positional.size() == 2 ? a.positional[1] : backups.copyAt(store::now());
    bool replace = a.has("--force");
    // symlink_status also counts a dangling symbolic link as existing, so without --force such a
    // link is not written through.
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(made)))
        throw store::StoreError("'" + made + "' already exists; it was left as it was (--force replaces it)");
    // The backup folder is created only for the default path; a given path must already have its
    // folder.
    if (a.positional.size() == 1)
        std::filesystem::create_directories(backups.folder());
    store::LedgerCopy copy(open.ledger->connection().handle(), made, open.password);
    // finish gives false when the target exists and replace is off, for example when a file
    // appeared after the check above; the same message follows.
    if (!copy.finish(replace))
        throw store::StoreError("'" + made + "' already exists; it was left as it was (--force replaces it)");
    // The new copy is opened and checked with the same password before its path is printed.
    store::checkLedgerCopy(made, open.password, true);
    out << made << "\n";
    return 0;
}

int restoreCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = passwordArgs(argv, 2, 2);
    const std::string& backup = a.positional[0];
    const std::string& file = a.positional[1];
    std::optional<std::string> given = givenPassword(a);
    std::string password = given.value_or(store::kDefaultPassword);
    std::string kept;
    for (int tries = 0;; ++tries) {
        try {
            kept = store::restoreLedger(backup, file, password);
            break;
        } catch (const store::WrongPasswordError&) {
            // There is one attempt with the given or built-in password, then at most three asked
            // ones; a given password or a non-terminal input is never retried.
            if (given || !inputIsTerminal() || tries == 3)
                throw;
            password = askPassword("Password of the backup '" + backup + "': ");
        }
    }
    out << "'" << file << "' was restored from '" << backup << "'";
    // kept is empty when no existing file had to be replaced.
    if (!kept.empty())
        out << "; the file it replaced is kept as '" << kept << "'";
    out << ".\n";
    return 0;
}

int deletedCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = passwordArgs(argv, 1, 1);
    OpenLedger open = openLedger(a, a.positional[0]);
    store::DeletedRows kept = store::listDeletedRows(open.ledger->connection());
    // Row 0 holds the field names as titles; each kept row follows, turned into text by
    // displayText with a default Locale.
    std::vector<std::vector<std::string>> lines(1);
    for (const auto& field : kept.fields)
        lines[0].push_back(field.name);
    store::Locale locale;
    for (const auto& row : kept.rows) {
        std::vector<std::string> line;
        for (std::size_t f = 0; f < row.size(); ++f)
            line.push_back(store::displayText(kept.fields[f], row[f], locale));
        lines.push_back(std::move(line));
    }
    // With no fields nothing is printed at all.
    if (!kept.fields.empty())
        printColumns(lines, out);
    return 0;
}

int undeleteCommand(const std::vector<std::string>& argv, std::ostream&)
{
    Args a = passwordArgs(argv, 2, 2);
    const std::string& id = a.positional[1];
    // Checked before openLedger, so a bad ID fails before any password prompt; up to eighteen
    // digits fits in long long.
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("ID is the number in the first column of plumeth-cli deleted");
    OpenLedger open = openLedger(a, a.positional[0]);
    open.ledger->ledgerTable().open();
    store::undeleteRow(open.ledger->ledgerTable(), std::stoll(id));
    // Nothing is printed on success.
    return 0;
}

}  // namespace cli
