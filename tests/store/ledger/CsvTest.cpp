// CSV as a spreadsheet reads it: what the writers produce is read back with an RFC 4180 parser
// of the tests' own (CsvReader.h), and must give the stored values back, quotes, commas, line breaks and Chinese
// text included.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "store/data/QueryDataset.h"
#include "store/data/TableDataset.h"
#include "store/ledger/Csv.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/Report.h"
#include "tests/store/CsvReader.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

using testutil::parseCsv;
using testutil::Table;

// Pairs what is inserted raw into 备注 with the text the parsed CSV must give back for it.
struct Remark {
    const char* name;
    const char* sql;   // the value as an engine expression
    std::string text;  // what it is
};

// The index of each case also sets its row's other values: odd indexes store 收支 -1 and even ones
// 0, and the day of the date is the index plus one (2008-07-01 to 2008-07-07).
const Remark kRemarks[] = {
    {"plain Chinese", "'东北大米'", "东北大米"},
    {"quotes", "'他说\"好\"'", "他说\"好\""},
    {"a comma", "'一袋,五斤'", "一袋,五斤"},
    {"CR LF inside", "'金龙鱼'||char(13)||char(10)||'五升装'", "金龙鱼\r\n五升装"},
    {"a bare line feed", "'第一行'||char(10)||'第二行'", "第一行\n第二行"},
    {"a quote first", "'\"引号\"开头'", "\"引号\"开头"},
    {"blanks kept", "'  两边有空格  '", "  两边有空格  "},
};

}  // namespace

TEST(Csv, EveryRowOfAResultReadsBackAsItWasStored)
{
    LedgerFolder folder;
    std::string sql = "INSERT INTO table1 (名称,单位,单价,数量,小计,收支,备注,日期) VALUES ";
    // One VALUES tuple per remark, with a comma before every tuple but the first; 小计 is inserted
    // as written so that the CSV can be checked for the same digits.
    for (std::size_t i = 0; i < std::size(kRemarks); ++i)
        sql += std::string(i ? "," : "") + "('香烟','包',15,2,12.6000003814697," + (i % 2 ? "-1" : "0") + "," +
               kRemarks[i].sql + ",'2008-07-0" + std::to_string(i + 1) + " 23:59:00')";
    // The second statement makes a row that is NULL in every selected column except 收支, so the CSV
    // shows how NULL is written.
    sql += ";INSERT INTO table1 (名称,小计,收支,备注,日期) VALUES (NULL,NULL,0,NULL,NULL);";
    // Enough further rows that the result is read in several pieces.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
           "INSERT INTO table1 (名称,小计,收支,日期) SELECT 'r' || i, i, 0, NULL FROM n;";
    // Written straight to the file before any Connection is made, so both results see all 3008
    // rows.
    testutil::rawExec("db1.mdb", sql);

    Connection db{kDefaultLedgerFile, kDefaultPassword};
    Table written[2];
    // The first statement keeps rowid order and is the one checked cell by cell; the second reads
    // the same rows sorted by name descending.
    const char* statements[] = {"select 名称, 备注, 小计, 收支, 日期 from table1",                   // kept by rowid
                                "select 名称, 备注, 小计, 收支, 日期 from table1 order by 1 desc"};  // read as it comes
    for (int s = 0; s < 2; ++s) {
        QueryDataset query{"DAOQuery1", &db};
        query.sql = {statements[s]};
        query.open();
        // Moving two rows in first is what lets the check after writing show that the cursor was
        // left where it was.
        query.moveBy(2);
        std::ostringstream out;
        writeDatasetCsv(query, out);
        EXPECT_EQ(query.currentRow(), 2) << "writing does not move the cursor";
        written[s] = parseCsv(out.str());
        // A header plus 7 remark rows, the NULL row and 3000 generated rows gives 3009.
        ASSERT_EQ(written[s].size(), 1 + std::size(kRemarks) + 1 + 3000) << statements[s];
    }
    const Table& rows = written[0];
    EXPECT_EQ(rows[0], (std::vector<std::string>{"名称", "备注", "小计", "收支", "日期"}));
    for (std::size_t i = 0; i < std::size(kRemarks); ++i) {
        SCOPED_TRACE(kRemarks[i].name);
        // 收支 -1 reads back as "True" and 0 as "False", so for index 1 the row is 香烟, the remark,
        // 12.6000003814697, True, 2008-07-02 23:59:00.
        const std::vector<std::string> expected = {"香烟", kRemarks[i].text, "12.6000003814697",
                                                   i % 2 ? "True" : "False",
                                                   "2008-07-0" + std::to_string(i + 1) + " 23:59:00"};
        EXPECT_EQ(rows[1 + i], expected);
    }
    EXPECT_EQ(rows[1 + std::size(kRemarks)], (std::vector<std::string>{"", "", "", "False", ""})) << "Nulls are empty";
    // The last generated row, r3000 with 小计 3000, has no remark or date, so those fields are
    // empty.
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"r3000", "", "3000", "False", ""}));

    // Sorting everything below the header takes away the only difference the two orders may make,
    // so the rows must then be equal.
    Table sorted[2] = {written[0], written[1]};
    for (Table& t : sorted)
        std::sort(t.begin() + 1, t.end());
    EXPECT_EQ(sorted[0], sorted[1]) << "a read-only result gives the same rows";
}

TEST(Csv, TheLedgerTableIsWrittenWholeInItsOwnOrder)
{
    LedgerFolder folder(true);
    Ledger ledger(kDefaultLedgerFile, kDefaultPassword);
    TableDataset& table = ledger.ledgerTable();
    table.open();
    table.last();
    std::ostringstream out;
    writeDatasetCsv(table, out);
    const Table rows = parseCsv(out.str());
    // The header plus 30 rows, eight columns each; the cursor was put on the last row before
    // writing, yet every row is written.
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0].size(), 8u);
    EXPECT_EQ(rows[1][0], "香烟");
    // A remark holding CR LF comes back as one field with the line break kept.
    EXPECT_EQ(rows[11][6], "金龙鱼\r\n五升装");
    EXPECT_EQ(rows[30][7], "2008-07-31 23:00:00");
    EXPECT_TRUE(table.eof()) << "still on the last row";
}

TEST(Csv, AReportIsWrittenWithItsTotalsLine)
{
    LedgerFolder folder(true);
    Connection db{kDefaultLedgerFile, kDefaultPassword};
    std::ostringstream out;
    writeReportCsv(runReport(db, ReportGrouping::Item, {DateTime{2008, 7, 1}, DateTime{2008, 7, 5}}), out);
    const Table rows = parseCsv(out.str());
    // The 合计 line is the sum of the lines above: expenses 45 + 33 + 25 + 15 + 12.60 = 130.60, the
    // balance is 3500.00 − 130.60 = 3369.40, and 2 + 1 + 1 + 1 + 1 + 1 = 7 entries.
    const Table expected = {
        {"名称", "收入", "支出", "结余", "笔数"},    {"香烟", "0.00", "45.00", "-45.00", "2"},
        {"大米", "0.00", "33.00", "-33.00", "1"},    {"猪肉", "0.00", "25.00", "-25.00", "1"},
        {"牛奶", "0.00", "15.00", "-15.00", "1"},    {"鸡蛋", "0.00", "12.60", "-12.60", "1"},
        {"工资", "3500.00", "0.00", "3500.00", "1"}, {"合计", "3500.00", "130.60", "3369.40", "7"},
    };
    EXPECT_EQ(rows, expected);
}
