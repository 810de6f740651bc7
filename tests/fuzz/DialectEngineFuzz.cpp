// Statements in the users' dialect, translated and run on a real temporary ledger as the
// query window runs them. Whatever the text: translation either succeeds or refuses with
// the store's own error; only one read-only statement ever reaches the engine; and the
// ledger file does not change by a byte.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "store/engine/Connection.h"
#include "store/ledger/LedgerFile.h"
#include "store/sql/Dialect.h"
#include "store/values/Errors.h"

namespace {

constexpr int kRowLimit = 200;         // rows read from one statement
constexpr int kProgressCalls = 20000;  // times 1000 engine instructions for one statement

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The demo ledger in a folder of its own, opened through the store as the program opens it.
class FuzzLedger {
public:
    FuzzLedger()
    {
        store::createLedgerFile(file_, "pakvun", true);
        bytes_ = readBytes(file_);
        connection_.open();
        sqlite3_progress_handler(connection_.handle(), 1000, &FuzzLedger::stopLongRun, this);
    }
    ~FuzzLedger()
    {
        connection_.close();
        std::filesystem::remove_all(folder_);
    }

    // Runs one translated statement; the engine may refuse it (an unknown column, say),
    // but it must be a single statement that cannot write.
    void run(const std::string& sql, std::size_t parameters)
    {
        sqlite3* db = connection_.handle();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK || !st)
            return;
        check(sqlite3_stmt_readonly(st));
        check(isEmptyTail(db, tail));
        for (std::size_t i = 1; i <= parameters; ++i)
            sqlite3_bind_text(st, static_cast<int>(i), "0", 1, SQLITE_STATIC);
        progress_ = 0;
        for (int row = 0; row < kRowLimit && sqlite3_step(st) == SQLITE_ROW; ++row)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_text(st, c);
        sqlite3_finalize(st);
    }

    void checkUnchanged()
    {
        check(sqlite3_total_changes(connection_.handle()) == 0);
        std::error_code ec;
        auto walSize = std::filesystem::file_size(file_ + "-wal", ec);
        check(ec || walSize == 0);
        check(readBytes(file_) == bytes_);
    }

private:
    static std::string makeFolder()
    {
        char folder[] = "/tmp/plumeth-fuzz-XXXXXX";
        check(mkdtemp(folder) != nullptr);
        return folder;
    }

    static int stopLongRun(void* self) { return ++static_cast<FuzzLedger*>(self)->progress_ > kProgressCalls; }

    // What follows the first statement holds no second one (blanks, ";" or comments).
    static bool isEmptyTail(sqlite3* db, const char* tail)
    {
        while (tail && *tail) {
            sqlite3_stmt* next = nullptr;
            const char* after = nullptr;
            if (sqlite3_prepare_v2(db, tail, -1, &next, &after) != SQLITE_OK || next) {
                sqlite3_finalize(next);
                return false;
            }
            if (after == tail)
                return true;
            tail = after;
        }
        return true;
    }

    std::string folder_ = makeFolder();
    std::string file_ = folder_ + "/db1.mdb";
    std::string bytes_;
    store::Connection connection_{file_, "pakvun"};
    int progress_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzLedger ledger;
    store::Translation t;
    try {
        t = store::translateStatement(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const store::StoreError&) {
        return 0;
    }
    ledger.run(t.sql, t.parameters.size());
    if (t.updatable) {
        ledger.run(t.keysetSql, t.parameters.size());
        ledger.run(t.columnsSql, t.parameters.size());
    }
    ledger.checkUnchanged();
    return 0;
}
