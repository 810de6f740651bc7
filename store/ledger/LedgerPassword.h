#pragma once
// Changing the password a ledger file, and the copies in its backup folder, are encrypted with.
#include <string>
#include <vector>

namespace store {

struct PasswordChange {
    int backupsChanged = 0;                // copies in the backup folder now under the new password
    std::vector<std::string> backupsLeft;  // "<copy>: <reason>", for each copy left as it was
};

// Re-encrypts the ledger `file` from `oldPassword` to `newPassword` without ever rewriting it in
// place: the file is held for this process alone (no other program may have it open), its rows
// are exported into a new file beside it keyed with the new password, that file is checked (it
// opens with the new password, passes the integrity check, holds as many rows in every table)
// and written to the disk, and it then takes the ledger's name in one rename. Any failure
// before the rename leaves the file, its password and its journal mode exactly as they were
// (StoreError, saying so). Then every copy in the ledger's backup folder that opens with the
// old password is re-encrypted the same way, each one whole or not at all. A forgotten
// password cannot be recovered.
PasswordChange changePassword(const std::string& file, const std::string& oldPassword, const std::string& newPassword);

}  // namespace store
