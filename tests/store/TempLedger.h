#pragma once
// A temporary folder holding a real encrypted ledger file, entered as the current folder
// for the lifetime of the fixture (the program looks for db1.mdb there).
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"
#include "store/ledger/LedgerFile.h"
#include "store/values/Errors.h"

namespace testutil {

class TempFolder {
public:
    TempFolder()
    {
        char tmpl[] = "/tmp/ledger-test-XXXXXX";
        path_ = mkdtemp(tmpl);
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        (void)!chdir(path_.c_str());
    }
    ~TempFolder()
    {
        (void)!chdir(old_.c_str());
        std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_, old_;
};

inline std::string readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs statements on a ledger file with a raw keyed handle, as another program would.
inline void rawExec(const std::string& file, const std::string& sql, const std::string& password = "pakvun")
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    store::applyCipherSettings(db, password);
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "?";
        sqlite3_free(err);
        sqlite3_close(db);
        throw std::runtime_error(msg);
    }
    sqlite3_close(db);
}

// The number of rows of table1 in `file`, read by a connection of its own.
inline long long rowsIn(const std::string& file, const std::string& password = "pakvun")
{
    store::Connection db(file, password);
    db.open();
    return std::stoll(store::firstText(db.handle(), "SELECT count(*) FROM table1"));
}

// The message of the store error `f` throws, or "(no error)".
template <class F>
std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const store::StoreError& e) {
        return e.what();
    }
    return "(no error)";
}

// Another program with `file` open (a process of its own, as the program or plumeth-cli would
// be), from construction until destruction.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& file, const std::string& password = "pakvun")
    {
        int ready[2], stop[2];
        if (pipe(ready) != 0 || pipe(stop) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(stop[1]);
            {
                store::Connection db(file, password);
                try {
                    db.open();
                } catch (...) {
                    _exit(1);
                }
                (void)!write(ready[1], "r", 1);
                char ignored;
                (void)!read(stop[0], &ignored, 1);  // until the other end closes
            }
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        stop_ = stop[1];
        char said = 0;
        opened_ = read(ready[0], &said, 1) == 1;
        close(ready[0]);
    }
    ~OtherProgram() { stop(); }
    bool opened() const { return opened_; }
    // Closes the file and ends, as a program that is closed does.
    void stop()
    {
        if (pid_ <= 0)
            return;
        close(stop_);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int stop_ = -1;
    bool opened_ = false;
};

// A folder with db1.mdb made by the program's own file maker.
struct LedgerFolder : TempFolder {
    explicit LedgerFolder(bool demo = false) { store::createLedgerFile("db1.mdb", "pakvun", demo); }
};

}  // namespace testutil
