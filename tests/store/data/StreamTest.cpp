// Read-only results read as they are scrolled: bounded memory, and the right values wherever
// the dataset moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "store/data/QueryDataset.h"
#include "store/data/ResultReader.h"
#include "store/data/StreamSource.h"
#include "store/ledger/Ledger.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

constexpr long long kRows = 10000;
constexpr long long kMostRowsInMemory = StreamSource::kFirstRows + StreamSource::kKeptPages * StreamSource::kPageRows;

// An empty ledger given kRows rows: row i (from 1) is named "secret-<i>" with subtotal i.
struct ManyRows : LedgerFolder {
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    QueryDataset query{"DAOQuery1", &db};
    ManyRows()
    {
        testutil::rawExec("db1.mdb", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                         std::to_string(kRows) +
                                         ") INSERT INTO table1 (名称, 小计, 日期) "
                                         "SELECT 'secret-' || i, i, '2008-07-01 00:00:00' FROM n");
    }
    void run(const std::string& statement)
    {
        query.setActive(false);
        query.sql = {statement};
        query.setActive(true);
    }
    // The doubled subtotal of the current row, read through the dataset.
    double doubled() { return std::get<double>(query.fieldByName("双倍")); }
};

// The scratch files this process holds open, by their /proc path.
std::vector<std::string> openScratchFiles()
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.find("plumeth-rows-") != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

}  // namespace

TEST(Stream, AResultScrolledEndToEndKeepsAFewPagesAndTheRightValues)
{
    ASSERT_LT(kMostRowsInMemory, kRows / 2) << "the result must be far longer than what may be held";
    ManyRows s;
    s.run("select 名称, 小计 * 2 as 双倍 from table1 order by 小计 desc");
    ASSERT_FALSE(s.query.canModify());
    long long row = 0;
    for (s.query.first(); !s.query.eof(); s.query.next(), ++row) {
        ASSERT_EQ(s.doubled(), 2.0 * (kRows - row)) << "row " << row;
        ASSERT_LE(s.query.rowsInMemory(), kMostRowsInMemory) << "row " << row;
    }
    EXPECT_EQ(row, kRows);
    EXPECT_TRUE(s.query.allRowsKnown());
    EXPECT_EQ(s.query.knownRowCount(), kRows);

    // Moving away and back again reads each row as it was.
    for (long long visit : {kRows - 1, 0LL, kRows / 2, 1500LL, kRows - 2, kRows / 2}) {
        s.query.moveTo(visit);
        EXPECT_EQ(s.query.fieldAsString("名称"), "secret-" + std::to_string(kRows - visit)) << "row " << visit;
        EXPECT_EQ(s.query.displayText(visit, 1), std::to_string(2 * (kRows - visit)));
        EXPECT_LE(s.query.rowsInMemory(), kMostRowsInMemory);
    }
    s.query.last();
    EXPECT_EQ(s.query.fieldAsString("名称"), "secret-1");
    EXPECT_TRUE(s.query.eof());
}

TEST(Stream, ARowReadBeforeTheRestOfItsPageArrivedIsReadAgainWhole)
{
    ManyRows s;
    s.run("select 名称, 小计 * 2 as 双倍 from table1 order by 小计");
    // The page of rows 1280 to 1535 is read back while only some of its rows are known.
    s.query.fetchRows(1300);
    EXPECT_EQ(s.query.displayText(1290, 0), "secret-1291");
    s.query.fetchRows(2000);
    EXPECT_EQ(s.query.displayText(1290, 0), "secret-1291");
    EXPECT_EQ(s.query.displayText(1530, 0), "secret-1531");
    EXPECT_EQ(s.query.displayText(1999, 1), "4000");
}

TEST(Stream, RowsLeftInTheScratchFileAreNotInPlainTextAndTheFileGoesWithTheResult)
{
    ManyRows s;
    s.run("select 名称, 小计 * 2 as 双倍 from table1");
    EXPECT_TRUE(openScratchFiles().empty()) << "the first rows need no scratch file";
    s.query.last();
    std::vector<std::string> files = openScratchFiles();
    ASSERT_EQ(files.size(), 1u);
    std::string bytes = testutil::readBytes(files[0]);
    EXPECT_GT(bytes.size(), 100000u);
    EXPECT_EQ(bytes.find("secret-"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::read_symlink(files[0]))) << "it has no name on disk";
    s.query.close();
    EXPECT_TRUE(openScratchFiles().empty());
}

TEST(Stream, AForwardReadingGivesTheRowsTheDatasetShowsInTheSameOrder)
{
    ManyRows s;
    std::string lastTen = " where 小计 > " + std::to_string(kRows - 10);
    const std::string statements[] = {
        "select * from table1" + lastTen,           // updatable, a plain scan
        "select 名称, 小计 from table1" + lastTen,  // updatable, an index holds both columns
        "select 名称, 小计 * 2 as 双倍 from table1" + lastTen + " order by 小计 desc",  // read-only
    };
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        s.query.close();
        s.query.sql = {statement};
        std::unique_ptr<ResultReader> rows = s.query.readForward();
        EXPECT_FALSE(s.query.isActive());
        std::vector<std::string> forward, shown;
        while (rows->next())
            forward.push_back(std::get<std::string>(rows->value(0)));
        EXPECT_FALSE(rows->next());
        s.query.open();
        for (s.query.first(); !s.query.eof(); s.query.next())
            shown.push_back(s.query.fieldAsString("名称"));
        EXPECT_EQ(forward.size(), 10u);
        EXPECT_EQ(forward, shown);
        EXPECT_EQ(rows->fields().size(), s.query.fields().size());
    }
    s.query.close();
    s.query.sql = {"select * from nosuch"};
    EXPECT_NE(testutil::errorOf([&] { s.query.readForward(); }), "(no error)");
    s.query.sql = {"delete from table1"};
    EXPECT_NE(testutil::errorOf([&] { s.query.readForward(); }), "(no error)");
}

TEST(Stream, EveryKindOfValueComesBackFromTheScratchFileAsItWasRead)
{
    ManyRows s;
    const std::string statement =
        "select 名称, 小计 mod 2 = 0 as even, clng(小计) as whole, 小计 / 3 as third, "
        "dateadd('s', 小计, 日期) as moment, iif(小计 mod 3 = 0, null, 'x') as gap from table1";
    s.query.sql = {statement};
    std::unique_ptr<ResultReader> rows = s.query.readForward();
    std::vector<std::vector<Value>> forward;
    while (rows->next())
        forward.push_back(rows->row());
    ASSERT_EQ(forward.size(), static_cast<std::size_t>(kRows));
    const std::vector<Value>& last = forward.back();
    ASSERT_TRUE(std::holds_alternative<std::string>(last[0]) && std::holds_alternative<bool>(last[1]) &&
                std::holds_alternative<std::int64_t>(last[2]) && std::holds_alternative<double>(last[3]) &&
                std::holds_alternative<DateTime>(last[4]));
    ASSERT_NE(isNull(forward[kRows - 1][5]), isNull(forward[kRows - 2][5]));
    s.run(statement);
    s.query.fetchRows(kRows);
    // Read from the end backwards, so that every page comes back from the file.
    for (long long row = kRows - 1; row >= StreamSource::kFirstRows; row -= 7)
        for (int field = 0; field < 6; ++field)
            ASSERT_EQ(s.query.valueAt(row, field),
                      forward[static_cast<std::size_t>(row)][static_cast<std::size_t>(field)])
                << "row " << row << ", field " << field;
}
