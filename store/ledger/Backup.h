#pragma once
// Copies of a ledger file, opening with the ledger's own password and the pinned cipher
// settings, and checking such a copy.
#include <string>

struct sqlite3;

namespace store {

// A copy of the ledger open on a handle, made in two steps: capture() takes the file's bytes
// as they stand, while the handle holds the write lock so that nothing changes them meanwhile,
// into a working file beside the destination; finish() folds the copied log into it, gives it
// the ledger's permission bits, writes it to the disk and only then gives it its name. Between
// the two the ledger may change again: the copy is the file as it was at capture(). A copy that
// is never finished is removed when it is destroyed.
class LedgerCopy {
public:
    // Copies the ledger open on `source` (which must not be inside a transaction) to
    // `dest`: its encrypted bytes as they are on disk, read through the engine's own file
    // handles, or, where the write lock cannot be taken, every page through the engine's
    // online backup. Throws StoreError naming `dest`; nothing in `source` changes.
    LedgerCopy(sqlite3* source, std::string dest, std::string password);
    ~LedgerCopy();
    LedgerCopy(const LedgerCopy&) = delete;
    LedgerCopy& operator=(const LedgerCopy&) = delete;

    const std::string& destination() const { return dest_; }

    // Gives the copy its name. With `replace` false, a file that meanwhile took that name (a
    // copy made by another program) is kept and this copy dropped; returns whether this copy
    // took the name. Throws StoreError naming the destination.
    bool finish(bool replace);

private:
    std::string dest_, part_, password_, ledger_;
    bool hasLog_ = false;
    bool done_ = false;
};

// Copies the ledger open on `source` to `dest` now, replacing a file of that name (capture and
// finish above). Throws StoreError naming `dest`; `dest` is then as it was.
void copyLedger(sqlite3* source, const std::string& dest, const std::string& password);

// Opens `file` with `password` and runs the engine's integrity check over every page (or, with
// `quick`, its quicker check, which skips comparing indexes with their tables). Throws
// StoreError naming the file (never the password) when it does not open, holds no ledger table
// or fails the check; WrongPasswordError when it could be a copy with another password.
void checkLedgerCopy(const std::string& file, const std::string& password, bool quick = false);

}  // namespace store
