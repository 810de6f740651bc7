#pragma once
// Small operations on ledger files by name, shared by the backups, restoring and password
// changes. None of them opens a descriptor of a file that an engine handle of this process may
// have open (see EngineFiles.h): they work on copies, folders and files no handle holds.
#include <string>

struct sqlite3;

namespace store {

// The names the engine keeps beside a database file.
inline constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Removes a database file and the files the engine keeps beside it; quietly.
void removeWithCompanions(const std::string& path);

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string& path);

// Writes a file's (or a folder's) data to the disk. Only for files no engine handle of this
// process has open. Returns false when it could not.
bool syncPath(const std::string& path);

// Gives `path` the permission bits of `model` (a file's name, only looked at). Quietly does
// nothing when either is missing.
void copyPermissions(const std::string& model, const std::string& path);

// An engine handle on `file` keyed with `password` and the pinned cipher settings, with no busy
// time. Throws StoreError("<what>: <the engine's words>") when it cannot be opened.
sqlite3* openKeyed(const std::string& file, const std::string& password, int flags, const std::string& what);

// A name beside `path` for a file this process is making: "<path>.<pid>.<kind>". A file of
// that form whose process is gone is a leftover (see removeLeftovers).
std::string workingName(const std::string& path, const std::string& kind);

// Removes, in `folder`, the files of the form "<name>.<pid>.<kind>" (and their companions)
// whose process no longer runs, and the older "<name>.<kind>" of interrupted runs; `prefix`
// limits it to names that begin with it. Returns how many were removed.
int removeLeftovers(const std::string& folder, const std::string& kind, const std::string& prefix = "");

}  // namespace store
