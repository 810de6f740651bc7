#pragma once
// Putting a backup back in the place of a ledger file.
#include <string>

namespace store {

// Puts `backup` in the place of `file`, so that at every moment `file` is a whole ledger, the
// old one or the restored one:
// - the current file is held first (see HeldLedger: opened with `password`, else with the
//   program's own; a file that opens with neither is locked as it stands), so nothing is done
//   while another program has it open;
// - a copy of the backup is made beside `file` and checked (checkLedgerCopy);
// - the current file keeps the name "<file>.before-restore" by a second link, with its log and
//   journal, and the checked copy takes the name `file` in one rename.
// Leftovers of a restore that was stopped half-way are removed first. Refuses, leaving every
// file as it was: another program having `file` open, a backup that fails the check, an
// existing "<file>.before-restore". Returns the name the current file was kept under, or ""
// when there was none. Throws StoreError (WrongPasswordError when the backup may have another
// password).
std::string restoreLedger(const std::string& backup, const std::string& file, const std::string& password);

}  // namespace store
