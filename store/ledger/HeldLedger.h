#pragma once
// A ledger file held by this process alone, for the changes that replace the whole file
// (restoring a backup, changing the password): no other program has it open while they work,
// none can open it half-done, and none is left writing to a file that has lost its name.
#include <string>

struct sqlite3;

namespace store {

inline constexpr const char* kOpenElsewhereMessage = "The ledger file is open in another program: close it first";

class HeldLedger {
public:
    // Opens `file` with `password` and takes it for this handle alone: a hot journal left by a
    // program that stopped half-way is rolled back, and the write-ahead log is folded into the
    // file and emptied, so the file's bytes alone are the whole ledger. Throws
    // StoreError(kOpenElsewhereMessage) when another program (or another handle) has the file
    // open, StoreError(kReadOnlyMessage) when it may not be written, WrongPasswordError when it
    // is encrypted with another password, EngineError otherwise. Nothing in the file changes
    // but the log being folded in.
    HeldLedger(std::string file, const std::string& password);
    ~HeldLedger();
    HeldLedger(const HeldLedger&) = delete;
    HeldLedger& operator=(const HeldLedger&) = delete;

    sqlite3* handle() const { return db_; }
    const std::string& file() const { return file_; }
    // Whether the file keeps a write-ahead log (as every ledger of the program does).
    bool logged() const { return logged_; }

    // Puts `replacement`, a whole ledger file in the same folder that is on the disk already
    // and opens with `password`, in the place of the held file in one rename. The replacement
    // is held meanwhile, so that no program opens it before this returns. With `keepAs`, the
    // held file keeps that second name (a hard link made before the rename). Afterwards
    // nothing is held. Throws StoreError; the held file is then in place, still held.
    void replaceWith(const std::string& replacement, const std::string& password, const std::string& keepAs = "");

    // Lets the file go.
    void release();

private:
    std::string file_;
    sqlite3* db_ = nullptr;
    bool logged_ = false;
};

// The locks the engine takes for writing, taken with a descriptor of our own, for a ledger file
// that does not open with any password at hand (damaged, or encrypted with another one). Only
// for a file that no engine handle of this process has open: closing the descriptor drops
// every lock of the process on that file.
class LockedFile {
public:
    // Throws StoreError(kOpenElsewhereMessage) when another program has the file open,
    // StoreError(kReadOnlyMessage) when it may not be written.
    explicit LockedFile(const std::string& file);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    int fd_ = -1;
};

}  // namespace store
