#pragma once
// TDAODatabase: the one connection to the ledger file.
#include <string>
#include <vector>

struct sqlite3;

namespace store {

class TDAODataset;

class TDAODatabase {
public:
    explicit TDAODatabase(std::string name = "DAODatabase1");
    ~TDAODatabase();
    TDAODatabase(const TDAODatabase&) = delete;
    TDAODatabase& operator=(const TDAODatabase&) = delete;

    // Stored settings. DatabaseName is handed to the engine as it stands: a relative
    // name is looked up in the process's current directory.
    std::string DatabaseName = "db1.mdb";
    std::string Password = "pakvun";

    const std::string& name() const { return name_; }

    // Opens the file read-write, shared, never creating it. Does nothing when open.
    // Throws DAODatabaseError when the engine has no encryption, EngineError otherwise.
    void Open();
    // Closes every dataset still open on the connection, newest first, then the file.
    void Close();
    bool Connected() const { return db_ != nullptr; }
    void setConnected(bool on) { on ? Open() : Close(); }

    // The engine handle, or nullptr when closed.
    sqlite3* handle() const { return db_; }

    // Datasets register while they are open, so Close() can close them.
    void datasetOpened(TDAODataset* ds);
    void datasetClosed(TDAODataset* ds);

private:
    std::string name_;
    sqlite3* db_ = nullptr;
    std::vector<TDAODataset*> open_;
};

// Keys an engine handle with the pinned cipher settings used for every ledger file.
// Throws EngineError when the engine refuses a setting.
void applyCipherSettings(sqlite3* db, const std::string& password);

// Runs one statement with no result rows; throws EngineError with the trimmed message.
void execSql(sqlite3* db, const char* sql);

// The engine's last message for this handle, trimmed as users see it.
std::string engineMessage(sqlite3* db);

}  // namespace store
