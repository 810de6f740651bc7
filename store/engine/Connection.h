#pragma once
// Connection: the one connection to a ledger file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace store {

class ConnectionUser;

class Connection {
public:
    // `file` is handed to the engine as it stands: a relative name is looked up in the
    // process's current folder. `componentName` prefixes the connection's own messages.
    Connection(std::string file, std::string password, std::string componentName = "DAODatabase1");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }

    // Opens the file read-write, shared, never creating it. Does nothing when open.
    // Throws ConfigurationError when the engine has no encryption, WrongPasswordError when
    // the file is encrypted with another password, EngineError otherwise.
    void open();
    // Tells every user still attached (the datasets open on it) to close, newest first, then
    // closes the file.
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // The engine handle for changes and for reads that end within one call; nullptr when
    // closed.
    sqlite3* handle() const { return db_; }
    // The engine handle for cursors that stay open while the user looks at their rows. On a
    // file in write-ahead-log mode it is a second, read-only handle, opened on first use, so
    // that an unfinished cursor never holds an old snapshot on the handle that writes (which
    // would make our next write fail once another program has written). On other files it
    // is handle(). Throws what open() throws.
    sqlite3* cursorHandle();

    // A connection to the same file with the same password and name, not yet open: for a
    // reader on a thread of its own (see BackgroundReader).
    std::unique_ptr<Connection> twin() const;
    // A further read-only handle on the file, keyed, with the dialect's functions, that the
    // caller closes with sqlite3_close. It never changes the file's journal. Throws what
    // open() throws.
    sqlite3* openReader() const;

    // Called before each change begins its transaction (see KeysetSource): the ledger
    // session makes its daily backup there. Does nothing when no hook is set.
    void setBeforeChange(std::function<void()> hook) { beforeChange_ = std::move(hook); }
    void beforeChange()
    {
        if (beforeChange_)
            beforeChange_();
    }

    // Datasets attach while they are open, so close() can close them.
    void attach(ConnectionUser* user);
    void detach(ConnectionUser* user);

private:
    sqlite3* openHandle(int flags) const;

    std::string file_;
    std::string password_;
    std::string name_;
    sqlite3* db_ = nullptr;
    sqlite3* cursors_ = nullptr;  // the second handle, when there is one
    std::string openedAs_;        // the file's absolute name while open (see EngineFiles.h)
    std::vector<ConnectionUser*> users_;
    std::function<void()> beforeChange_;
};

}  // namespace store
