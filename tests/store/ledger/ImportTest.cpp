// Importing statements: real-looking CSV (a GB18030 bank export with a preamble and a 收/支
// column, a UTF-8 payment-app export with signed amounts and quoted remarks), QIF and OFX 1.x
// and 2.x files stored as the expected ledger rows; duplicates skipped; one import taken back
// exactly; bad input refused with the line named and the file left as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "store/engine/Statement.h"
#include "store/ledger/KeptRows.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerEntry.h"
#include "store/ledger/import/ImportBatches.h"
#include "store/ledger/import/ImportQif.h"
#include "store/values/DateText.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

// The folder of sample statements in the source tree; each case names one file in it.
const std::string kStatements = std::string(PLUMETH_SOURCE_DIR) + "/tests/store/ledger/statements/";

// Every row of table1 as 名称|单位|单价|数量|小计|收支|备注|日期, remarks' CR LF as " / ".
std::vector<std::string> ledgerRows(const std::string& where = "")
{
    Connection db(kDefaultLedgerFile, kDefaultPassword);
    db.open();
    std::vector<std::string> rows;
    // Numbers joined into text show their stored form, as in 1280.0; ifnull is applied only to the
    // text columns, and the where clause goes before ORDER BY rowid.
    Statement st(db.handle(),
                 "SELECT ifnull(名称,'-') || '|' || ifnull(单位,'-') || '|' || 单价 || '|' || 数量 || '|' || "
                 "小计 || '|' || 收支 || '|' || ifnull(replace(备注, char(13,10), ' / '),'-') || '|' || 日期 "
                 "FROM table1 " +
                     where + " ORDER BY rowid");
    while (st.step())
        rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return rows;
}

std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const std::string& row : ledgerRows())
        out.push_back(row.substr(0, row.find('|')));
    return out;
}

// The summary together with every row the listener was given, in the order given.
struct Imported {
    ImportSummary summary;
    std::vector<StatementRow> rows;
};

// The ledger table is opened before the import; dryRun and allowDuplicates go straight to
// importRows, and each row it reports is collected in the result.
Imported importFile(Ledger& ledger, const std::string& path, ImportOptions options = {}, bool dryRun = false,
                    bool allowDuplicates = false)
{
    ledger.ledgerTable().open();
    auto statement = openStatement(path, options);
    Imported result;
    ImportListener listener;
    listener.row = [&](const StatementRow& row) { result.rows.push_back(row); };
    result.summary = importRows(ledger.ledgerTable(), *statement, path, allowDuplicates, dryRun, listener);
    return result;
}

// Binary mode writes the bytes exactly, with no line-ending change.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class Import : public ::testing::Test {
protected:
    LedgerFolder folder;
    // Held in a unique_ptr so that a test can reset it and close the file before reading its
    // bytes.
    std::unique_ptr<Ledger> ledger = std::make_unique<Ledger>(kDefaultLedgerFile, kDefaultPassword);
};

}  // namespace

TEST_F(Import, EachFormatIsStoredAsTheRowsTheEntryDialogWouldMake)
{
    struct Case {
        const char* file;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"bank-gb18030.csv",
         {"北京物业管理有限公司|-|1280.0|1.0|1280.0|0|五月物业费 / 账户余额：8720.00 / 摘要：转账|2024-05-01 00:00:00",
          "某某科技有限公司|-|12500.0|1.0|12500.0|-1|四月工资 / 账户余额：21220.00 / 摘要：代发工资|2024-05-03 "
          "00:00:00",
          "华联超市|-|86.5|1.0|86.5|0|账户余额：21133.50 / 摘要：消费|2024-05-06 00:00:00",
          "中国石化加油站|-|35.0|1.0|35.0|0|92号汽油 / 账户余额：21098.50 / 摘要：消费|2024-05-10 00:00:00",
          "结息|-|0.35|1.0|0.35|-1|账户余额：21098.85|2024-05-12 00:00:00"}},
        {"payapp-utf8.csv",
         {"美团外卖|-|32.5|1.0|32.5|0|少辣, / 不要香菜 / 商品说明：午餐：黄焖鸡米饭, 加蛋 / 支付方式：零钱 / "
          "交易单号：4200001234202405021230|2024-05-02 12:30:15",
          "张三|-|200.0|1.0|200.0|-1|商品说明：红包 / 支付方式：零钱 / 交易单号：1000050001202405021805|2024-05-02 "
          "18:05:00",
          "滴滴出行|-|18.6|1.0|18.6|0|商品说明：快车 \"经济型\" / 支付方式：招商银行信用卡(1234) / "
          "交易单号：4200001234202405030815|2024-05-03 08:15:42"}},
        {"bank.qif",
         {"Hualian Supermarket|-|45.2|1.0|45.2|0|Groceries / 类别：Food|2008-07-02 00:00:00",
          "Payroll July|-|3500.0|1.0|3500.0|-1|类别：Salary|2008-07-05 00:00:00",
          "City Water|-|120.0|1.0|120.0|0|Water bill June / 类别：Utilities:Water / 编号：1043|2008-07-10 00:00:00"}},
        {"bank-1x.ofx",
         {"HUALIAN SUPERMARKET|-|45.2|1.0|45.2|0|POS PURCHASE / 交易编号：2008070201|2008-07-02 00:00:00",
          "PAYROLL JULY|-|3500.0|1.0|3500.0|-1|交易编号：2008070501|2008-07-05 10:00:00",
          "CITY WATER|-|120.0|1.0|120.0|0|WATER BILL JUNE / 支票号：1043 / 交易编号：2008071001|2008-07-10 00:00:00"}},
        {"card-2x.ofx",
         {"星巴克咖啡|-|36.0|1.0|36.0|0|拿铁 大杯 / 交易编号：CC20240503001|2024-05-03 00:00:00",
          "还款 谢谢|-|1200.0|1.0|1200.0|-1|交易编号：CC20240520001|2024-05-20 00:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The table is emptied first so that each case shows only its own rows.
        testutil::rawExec(kDefaultLedgerFile, "DELETE FROM table1");
        Imported result = importFile(*ledger, kStatements + c.file);
        EXPECT_EQ(ledgerRows(), c.rows);
        EXPECT_EQ(result.summary.added, static_cast<long long>(c.rows.size()));
        EXPECT_EQ(result.summary.refused, 0);
    }
}

TEST_F(Import, WhatTheStatementShowsIsFoundWithoutBeingTold)
{
    auto statement = openStatement(kStatements + "bank-gb18030.csv", {});
    EXPECT_EQ(statement->facts().encoding, "GB18030");
    EXPECT_EQ(statement->facts().separator, ',');
    // Five lines of preamble come before the header; of the seven columns found, two map to the
    // name and one to Other.
    EXPECT_EQ(statement->facts().headerLine, 6);
    std::vector<ImportField> expected{ImportField::Date,   ImportField::Direction, ImportField::Amount,
                                      ImportField::Other,  ImportField::Name,      ImportField::Name,
                                      ImportField::Remarks};
    EXPECT_EQ(statement->facts().mapping.fields, expected);

    write("semicolons.csv", "\xEF\xBB\xBF"
                            "Datum;x\n"
                            "date;payee;amount\n2024-1-2;Shop;-1,234.50\n");
    auto semicolons = openStatement("semicolons.csv", {});
    EXPECT_EQ(semicolons->facts().separator, ';');
    EXPECT_EQ(semicolons->facts().encoding, "UTF-8");
    StatementRow row;
    ASSERT_TRUE(semicolons->next(row));
    EXPECT_EQ(row.line, 3);
    EXPECT_EQ(row.row.name, "Shop");
    // With ';' separating fields, the comma in "-1,234.50" groups thousands; the minus makes the
    // row an expense, stored as 1234.5.
    EXPECT_EQ(row.row.subtotal, 1234.5);
    EXPECT_FALSE(row.row.income);
}

TEST_F(Import, AMappingOfOwnAndLinesToSkipReadAStatementWithoutHeaders)
{
    // Tab-separated with no header; the mapping below counts columns from 1 and names fields in
    // Chinese or English.
    write("plain.csv", "my bank\t\n20240105\t-9.90\tnoodles\t收\n20240106\t3\tbus\t不计收支\n");
    ImportOptions options;
    options.skipLines = 1;
    options.map = parseMapText("1=日期, 2=amount,3=名称,4=type");
    Imported result = importFile(*ledger, "plain.csv", options);
    // 收 makes the first row income although its amount is negative, and 9.9 is stored without the
    // sign.
    EXPECT_EQ(ledgerRows(), std::vector<std::string>{"noodles|-|9.9|1.0|9.9|-1|-|2024-01-05 00:00:00"});
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[1].outcome, RowOutcome::LeftOut);
    // The second row is reported as left out, with its reason, and is not stored.
    EXPECT_EQ(result.rows[1].reason, "收支 is '不计收支': neither income nor expense");
}

TEST_F(Import, DuplicatesOfTheLedgerOrOfEarlierLinesAreSkippedUnlessAllowed)
{
    Imported first = importFile(*ledger, kStatements + "payapp-utf8.csv");
    EXPECT_EQ(first.summary.added, 3);
    EXPECT_EQ(first.summary.duplicates, 1);
    EXPECT_EQ(first.rows[3].outcome, RowOutcome::Duplicate);
    EXPECT_EQ(first.rows[3].line, 6);

    Imported again = importFile(*ledger, kStatements + "payapp-utf8.csv");
    EXPECT_EQ(again.summary.added, 0);
    // Read a second time, all 4 rows match the ledger or an earlier line; batch is 0 when nothing
    // was added.
    EXPECT_EQ(again.summary.duplicates, 4);
    EXPECT_EQ(again.summary.batch, 0);
    EXPECT_EQ(ledgerRows().size(), 3u);

    Imported dry = importFile(*ledger, kStatements + "payapp-utf8.csv", {}, true, true);
    // A dry run that allows duplicates counts all 4 as added but writes none.
    EXPECT_EQ(dry.summary.added, 4);
    EXPECT_EQ(ledgerRows().size(), 3u);
    Imported allowed = importFile(*ledger, kStatements + "payapp-utf8.csv", {}, false, true);
    EXPECT_EQ(allowed.summary.added, 4);
    EXPECT_EQ(ledgerRows().size(), 7u);
}

TEST_F(Import, ADryRunChangesNoByteOfTheFileWhereAnImportMakesTheDaysBackupFirst)
{
    // Closes the fixture's Ledger so that the file's bytes are read with no open connection.
    ledger.reset();
    std::string before = testutil::readBytes(kDefaultLedgerFile);
    {
        Ledger l(kDefaultLedgerFile, kDefaultPassword);
        Imported dry = importFile(l, kStatements + "bank-gb18030.csv", {}, true);
        EXPECT_EQ(dry.summary.added, 5);
        EXPECT_EQ(dry.summary.batch, 0);
    }
    EXPECT_EQ(testutil::readBytes(kDefaultLedgerFile), before);
    // Nothing may have been written to the -wal file either.
    EXPECT_EQ(testutil::readBytes(std::string(kDefaultLedgerFile) + "-wal"), "");
    EXPECT_FALSE(std::filesystem::exists("backups"));  // nor does it make the day's backup

    Ledger l(kDefaultLedgerFile, kDefaultPassword);
    importFile(l, kStatements + "bank-gb18030.csv");
    // The backup is awaited before its file is looked for under today's date.
    l.dailyBackup().wait();  // the copy captured before the import is named beside it
    EXPECT_TRUE(std::filesystem::exists("backups/db1-" + formatDateTime(today(), "yyyy-MM-dd") + ".mdb"));
}

TEST_F(Import, UndoRemovesExactlyTheRowsOfThatImportStillInTheLedger)
{
    EntryInput manual;
    manual.name = "manual";
    manual.price = manual.quantity = manual.subtotal = "1";
    TableDataset& table = ledger->ledgerTable();
    // a comes from the three-row QIF file and b from the two-row OFX file, with a typed row
    // between them.
    long long a = importFile(*ledger, kStatements + "bank.qif").summary.batch;
    appendEntry(table, manual, '.');
    long long b = importFile(*ledger, kStatements + "card-2x.ofx").summary.batch;
    // The last row of import b goes, and a row typed afterwards takes its place at the end of
    // the table: it is no row of import b.
    table.last();
    table.remove();
    manual.name = "typed later";
    appendEntry(table, manual, '.');

    // Only one of b's two rows is still in the ledger, so only one is taken back; "typed later"
    // stays.
    EXPECT_EQ(undoImport(table, b), 1);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Hualian Supermarket", "Payroll July", "City Water", "manual", "typed later"}));
    EXPECT_EQ(table.knownRowCount(), 5);  // the dataset was read again
    // The cursor is on the last of the five rows read again.
    EXPECT_EQ(table.currentRow(), 4);
    auto kept = listDeletedRows(ledger->connection());
    EXPECT_EQ(kept.rows.size(), 2u);  // the one deleted by hand and the one taken back

    // Undoing b again, or an id never given, is refused with these messages.
    EXPECT_EQ(testutil::errorOf([&] { undoImport(table, b); }),
              "Import " + std::to_string(b) + " was taken back already");
    EXPECT_EQ(testutil::errorOf([&] { undoImport(table, 99); }), "There is no import 99");
    // All three rows of a are still in the ledger and all three go.
    EXPECT_EQ(undoImport(table, a), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"manual", "typed later"}));
    auto listed = listImports(ledger->connection());
    ASSERT_EQ(listed.size(), 2u);
    // a comes first in the list, with 3 added and none remaining; b, listed second, is marked as
    // taken back.
    EXPECT_EQ(listed[0].added, 3);
    EXPECT_EQ(listed[0].remaining, 0);
    EXPECT_FALSE(listed[1].undoneAt.empty());
}

TEST_F(Import, ACancelledImportAddsNothing)
{
    std::string rows = "date,amount,payee\n";
    for (int i = 0; i < 5000; ++i)
        rows += "2024-01-01 10:00:" + std::to_string(10 + i % 50) + "," + std::to_string(i + 1) + ",shop\n";
    write("long.csv", rows);
    ledger->ledgerTable().open();
    auto statement = openStatement("long.csv", {});
    ImportListener listener;
    int asked = 0;
    listener.progress = [&](long long done, long long total) {
        EXPECT_LE(done, total);
        // true on the first progress call and false on the second, which cancels the import.
        return ++asked < 2;
    };
    ImportSummary s = importRows(ledger->ledgerTable(), *statement, "long.csv", false, false, listener);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.added, 0);
    EXPECT_EQ(ledgerRows().size(), 0u);
    // A cancelled import leaves no rows and no entry in the list of imports.
    EXPECT_TRUE(listImports(ledger->connection()).empty());
}

TEST_F(Import, BadInputIsRefusedWithTheLineNamedAndNothingAdded)
{
    std::string gb18030Csv = testutil::readBytes(kStatements + "bank-gb18030.csv");
    std::string ofx1 = testutil::readBytes(kStatements + "bank-1x.ofx");
    struct Case {
        const char* name;
        std::string bytes;
        ImportOptions options;
        std::string message;
    };
    ImportOptions utf8;
    utf8.encoding = "utf-8";
    const Case cases[] = {
        {"binary",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         {},
         "line 3: the file holds binary data, not the text of a statement"},
        {"wrong encoding", gb18030Csv, utf8, "line 1: the text is not UTF-8; choose another encoding"},
        {"date", "date,amount\n2024-01-02,1\n2024-13-01,2\n", {}, "line 3: the date '2024-13-01' does not read"},
        {"amount",
         "date,amount\n2024-01-02,1\n2024-01-03,1.2.3\n",
         {},
         "line 3: the amount '1.2.3' in amount does not read"},
        {"empty", "", {}, "The statement 'bad' is empty"},
        {"no header",
         "a,b\n1,2\n",
         {},
         "No header line (one that names a date and an amount column) in the first 50 "
         "lines; say how many lines to skip and map the columns"},
        {"open quote",
         "date,amount,memo\n2024-01-02,1,\"never closed\n2024-01-03,2,x\n",
         {},
         "line 2: a quoted field is not closed"},
        {"qif date", "!Type:Bank\nD13/13/2008\nT-1\n^\n", {}, "line 2: the date '13/13/2008' does not read"},
        {"ofx amount",
         ofx1.replace(ofx1.find("-120.00"), 7, "-12O.00"),
         {},
         "line 54: the amount '-12O.00' does not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name that starts with qif or ofx gives the file that extension, so the matching reader
        // is chosen; any other name has none.
        std::string file = std::string("bad") + (std::string(c.name).rfind("qif", 0) == 0   ? ".qif"
                                                 : std::string(c.name).rfind("ofx", 0) == 0 ? ".ofx"
                                                                                            : "");
        write(file, c.bytes);
        // A refused row is turned into a thrown error, so a refusal and an exception are both
        // checked as one message.
        std::string message = testutil::errorOf([&] {
            Imported result = importFile(*ledger, file, c.options);
            if (result.summary.refused)
                throw ImportError(result.summary.firstRefusal);
        });
        EXPECT_EQ(message, c.message);
        // Whatever failed, no row of the bad file is left in the ledger.
        EXPECT_TRUE(ledgerRows().empty());
    }
    EXPECT_TRUE(listImports(ledger->connection()).empty());
}

TEST_F(Import, AHugeFileIsRefusedFromItsFirstBytesAndALongRecordFromItsFirstMegabyte)
{
    std::ofstream("huge.csv").close();
    // A sparse file: 200 MB of NUL bytes, refused as binary from its start.
    std::filesystem::resize_file("huge.csv", 200LL << 20);  // sparse: 200 MB of NUL bytes
    EXPECT_EQ(testutil::errorOf([&] { openStatement("huge.csv", {}); }),
              "line 1: the file holds binary data, not the text of a statement");
    // The quoted field of 2 MiB makes one record longer than the 1 MB limit.
    write("long.csv", "date,amount,memo\n2024-01-02,1,\"" + std::string(2 << 20, 'x') + "\"\n");
    EXPECT_EQ(testutil::errorOf([&] { importFile(*ledger, "long.csv"); }),
              "line 2: the record that begins here is longer than 1 MB; this is no statement, or a quote is missing");
    // An OFX file of 21 MiB is over the 20 MB limit and is refused before it is parsed.
    write("huge.ofx", "<OFX>\n" + std::string(21 << 20, ' ') + "\n</OFX>\n");
    EXPECT_EQ(testutil::errorOf([&] { openStatement("huge.ofx", {}); }),
              "The OFX statement 'huge.ofx' is 21 MB; one larger than 20 MB is not read");
}

// A ledger this process has open is never read by hand as a statement, under any of its
// names: closing that descriptor would drop every lock the process holds on the ledger.
TEST_F(Import, TheOpenLedgerIsRefusedAsAStatementWithoutBeingRead)
{
    // The ledger is held open, and the hard link gives the same file a second name.
    ledger->connection().open();
    ASSERT_EQ(::link("db1.mdb", "ledger.csv"), 0);
    // Both the ledger's own name and the link are refused with the same message.
    for (const std::string file : {"db1.mdb", "ledger.csv"})
        EXPECT_EQ(testutil::errorOf([&] { openStatement(file, {}); }),
                  "'" + file + "' is the ledger file itself, not a statement");
}

TEST(ImportReaders, DatesAmountsAndDirectionsAsStatementsWriteThem)
{
    struct DateCase {
        const char* text;
        const char* stored;  // "" when it does not read
    };
    const DateCase dates[] = {
        {"2008-07-02", "2008-07-02 00:00:00"},
        {"2008/7/2", "2008-07-02 00:00:00"},
        {"20080702", "2008-07-02 00:00:00"},
        {"2008.7.2 9:05", "2008-07-02 09:05:00"},
        {"2008年7月2日", "2008-07-02 00:00:00"},
        {" 2008-07-02T23:59:59 ", "2008-07-02 23:59:59"},
        {"2008-02-30", ""},
        {"07/02/2008", ""},
        {"2008-07-02 24:00", ""},
        {"2008-07-02x", ""},
    };
    for (const DateCase& c : dates) {
        auto d = readStatementDate(c.text);
        EXPECT_EQ(d ? storageText(*d) : "", c.stored) << c.text;
    }
    struct AmountCase {
        const char* text;
        std::optional<double> value;
    };
    // "(12.50)" reads as -12.5, and currency signs and 元 are dropped; "12,3" is no amount, and
    // neither is a bare "-".
    const AmountCase amounts[] = {
        {"1,234.50", 1234.5},    {"-32.50", -32.5},     {"+200", 200},      {"¥35.00", 35},
        {"￥1,000元", 1000},     {"(12.50)", -12.5},    {"35.00\t", 35},    {"12,3", std::nullopt},
        {"1.2.3", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
    };
    for (const AmountCase& c : amounts)
        EXPECT_EQ(readStatementAmount(c.text), c.value) << c.text;
    EXPECT_EQ(readDirection(" 支出 "), Direction::Expense);
    EXPECT_EQ(readDirection("贷"), Direction::Income);
    EXPECT_EQ(readDirection("Credit"), Direction::Income);
    EXPECT_EQ(readDirection("不计收支"), Direction::Neither);
    // 转账 names neither direction, so it reads as Unknown.
    EXPECT_EQ(readDirection("转账"), Direction::Unknown);

    struct QifCase {
        const char* text;
        bool dayFirst;
        const char* stored;
    };
    // dayFirst swaps month and day; two-digit years such as 08 and 98 give 2008 and 1998, and
    // month 13 read month-first is refused.
    const QifCase qif[] = {
        {"7/2/2008", false, "2008-07-02"}, {"7/ 2'08", false, "2008-07-02"},    {"07/02/98", false, "1998-07-02"},
        {"7/2/2008", true, "2008-02-07"},  {"02.07.2008", false, "2008-07-02"}, {"2008-07-02", false, "2008-07-02"},
        {"13/2/2008", false, ""},
    };
    for (const QifCase& c : qif) {
        auto d = readQifDate(c.text, c.dayFirst);
        // Only the date part, the first 10 characters, is compared.
        EXPECT_EQ(d ? storageText(*d).substr(0, 10) : "", c.stored) << c.text;
    }
}
