// The ledger session: every change is one transaction of its own, so no dataset's cancel,
// close or statement can undo another's saved work, and an edit being typed holds no lock.
#include <gtest/gtest.h>

#include <functional>

#include "store/data/QueryDataset.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerColumns.h"
#include "store/ledger/LedgerEntry.h"
#include "store/values/Errors.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

long long rowsInFile()
{
    Ledger reader(kDefaultLedgerFile, kDefaultPassword);
    QueryDataset count("count", &reader.connection());
    count.sql = {"select count(*) as n from table1"};
    count.open();
    return std::get<std::int64_t>(count.fieldByName("n"));
}

// The query window's free statement on the session's connection.
struct StatementQuery {
    explicit StatementQuery(Ledger& ledger) : query("DAOQuery1", &ledger.connection()) {}
    void run(const std::string& statement)
    {
        query.setActive(false);
        query.sql = {statement};
        query.setActive(true);
    }
    // Begins an edit of the current row's remarks, as typing into the remarks box does.
    void typeRemarks(const std::string& text)
    {
        query.edit();
        query.setField("备注", text);
    }
    QueryDataset query;
};

EntryInput entry()
{
    EntryInput e;
    e.name = "大米";
    e.unit = "公斤";
    e.price = "3";
    e.quantity = "2";
    e.subtotal = "6";
    return e;
}

}  // namespace

TEST(Ledger, AnAppendSurvivesWhateverEndsAnotherDatasetsPendingEdit)
{
    struct Ending {
        const char* name;
        std::function<void(StatementQuery&)> end;
    };
    const Ending endings[] = {
        {"Esc in the remarks box", [](StatementQuery& s) { s.query.cancel(); }},
        {"another statement", [](StatementQuery& s) { s.run("select * from form2"); }},
        {"closing the window", [](StatementQuery& s) { s.query.close(); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        LedgerFolder folder(true);
        long long before = rowsInFile();
        {
            Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
            ledger.ledgerTable().open();
            StatementQuery statement(ledger);
            statement.run("select * from table1");
            statement.typeRemarks("still typing");
            appendEntry(ledger.ledgerTable(), entry(), '.');
            e.end(statement);
        }
        EXPECT_EQ(rowsInFile(), before + 1);
    }
}

TEST(Ledger, AnEditBeingTypedLetsAnotherProgramWriteAndThenPostsOverIt)
{
    LedgerFolder folder(true);
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    StatementQuery statement(ledger);
    statement.run("select * from table1 where 名称='大米'");
    statement.typeRemarks("mine");
    EXPECT_NO_THROW(
        testutil::rawExec("db1.mdb", "PRAGMA busy_timeout=100; INSERT INTO table1 (名称) VALUES ('theirs')"));
    statement.query.next();  // the move posts the edit
    EXPECT_EQ(statement.query.state(), DataSetState::Browse);
    statement.run("select * from table1 where 名称='大米'");
    EXPECT_EQ(statement.query.fieldAsString("备注"), "mine");
    EXPECT_EQ(rowsInFile(), 31);
}

// The names that statements and lookups take from LedgerColumns.h are those of a file that
// createLedgerFile made, in order: a name changed on one side only fails here.
TEST(Ledger, TheColumnNamesAreThoseOfANewFile)
{
    LedgerFolder folder;
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    auto namesOf = [&](TableDataset& table) {
        table.open();
        std::vector<std::string> names;
        for (const FieldDef& f : table.fields())
            names.push_back(f.name);
        return names;
    };
    using namespace column;
    EXPECT_EQ(namesOf(ledger.ledgerTable()),
              (std::vector<std::string>{kName, kUnit, kPrice, kQuantity, kSubtotal, kIncome, kRemarks, kDate}));
    EXPECT_EQ(namesOf(ledger.lookupTable()), (std::vector<std::string>{kName, kUnit}));
}
