#pragma once
// A ledger's own files read through the engine's open handle, never by name. On POSIX, closing
// any descriptor of a file drops every lock the process holds on it: a descriptor of our own on
// the ledger, its log or its shared-memory file, opened and closed while an engine handle of
// this process has the file open, would silently take the engine's locks away, and the next
// program to close the file would take itself for the last one and delete the log we are still
// writing. These functions use the engine's own file objects instead.
#include <cstdint>
#include <string>

struct sqlite3;

namespace store {

enum class EngineFile { Main, Log };

// Appends the bytes of the file the engine has open on `db` as its main file (or, with Log, its
// write-ahead log or rollback journal) to the descriptor `out`. Returns how many bytes were
// copied: 0 for a log the engine has not opened. Throws StoreError("<what>: <reason>") when
// reading or writing fails; a full disk reads "database or disk is full".
std::int64_t copyEngineFile(sqlite3* db, EngineFile which, int out, const std::string& what);

// Whether the main file open on `db` can be told apart from an encrypted ledger file by its
// bytes alone: it is not when it is made of whole pages and does not begin with the header of a
// plain, unencrypted database. A wrong password and a damaged first page look the same to the
// engine, so such a file may also be damaged. False when `db` has no file open.
bool looksEncrypted(sqlite3* db);

// The files that Connections of this process have open, each by a name that stays valid
// whatever the current folder (Connection notes its file's absolute name on open and forgets
// it on close).
void noteOpenLedger(const std::string& file);
void forgetOpenLedger(const std::string& file);
// Whether `path`, under whatever name, is a ledger that a Connection of this process has open,
// or its log or shared-memory file: such a file must never be opened by hand (see above).
bool isOpenLedgerFile(const std::string& path);

// Whether the file open on `db` no longer has the name it was opened by (another program
// renamed or replaced it since).
bool fileHasMoved(sqlite3* db);

}  // namespace store
