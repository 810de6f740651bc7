// Reads made beside the caller on a real file: they run in the order posted, through a
// handle that sees what the caller's connection committed; a file that cannot be opened is
// told as a failure in our own words; and ending the reader stops a read that would go on
// for ever.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <future>
#include <vector>

#include "store/data/BackgroundReader.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

TEST(BackgroundReader, ReadsRunInOrderAndSeeWhatWasCommitted)
{
    LedgerFolder folder;
    Connection db("db1.mdb", "pakvun");
    db.open();
    BackgroundReader reader(db);
    std::vector<std::string> seen;
    auto count = [&seen](const std::string& name) {
        return [&seen, name](sqlite3* handle) {
            seen.push_back(name + ":" + firstText(handle, "SELECT count(*) FROM table1"));
        };
    };
    execSql(db.handle(), "INSERT INTO table1 (名称) VALUES ('a')");
    std::promise<void> first;
    reader.post(count("first"), nullptr);
    reader.post([&first](sqlite3*) { first.set_value(); }, nullptr);
    first.get_future().wait();
    execSql(db.handle(), "INSERT INTO table1 (名称) VALUES ('b')");
    std::promise<void> done;
    reader.post(count("second"), nullptr);
    reader.post(count("third"), nullptr);
    reader.post([&done](sqlite3*) { done.set_value(); }, nullptr);
    done.get_future().wait();
    EXPECT_EQ(seen, (std::vector<std::string>{"first:1", "second:2", "third:2"}));
}

TEST(BackgroundReader, AFailureIsToldAndEndingStopsALongRead)
{
    LedgerFolder folder;
    {
        Connection wrong("db1.mdb", "not the password");
        BackgroundReader reader(wrong);
        std::promise<std::string> failure;
        reader.post([](sqlite3*) { ADD_FAILURE() << "read with the wrong password"; },
                    [&failure](const std::string& message) { failure.set_value(message); });
        EXPECT_NE(failure.get_future().get(), "");
    }
    Connection db("db1.mdb", "pakvun");
    std::promise<void> started;
    {
        BackgroundReader reader(db);
        reader.post(
            [&started](sqlite3* handle) {
                started.set_value();
                firstText(handle,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n");
            },
            nullptr);
        reader.post([](sqlite3*) { ADD_FAILURE() << "a read still waiting ran after the end"; }, nullptr);
        started.get_future().wait();
    }
    SUCCEED() << "the endless read was stopped: the reader ended";
}

}  // namespace
