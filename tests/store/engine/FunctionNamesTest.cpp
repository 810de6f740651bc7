// The dialect's own functions: every name that the translator writes into a statement is one
// that the connection registers, with the same number of arguments.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/engine/Connection.h"
#include "store/engine/Statement.h"
#include "store/sql/Dialect.h"
#include "store/sql/DialectCalls.h"
#include "store/values/Errors.h"
#include "store/values/SqlFunctionNames.h"
#include "tests/store/TempLedger.h"

using namespace store;
using testutil::LedgerFolder;

namespace {

// The engine's refusal of `sql` as the connection prepares it; "" when it prepares.
std::string refusal(Connection& connection, const std::string& sql)
{
    try {
        Statement st(connection.handle(), sql);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

const Schema kLedgerSchema = {
    {"table1", {{"名称", "TEXT(50)"}, {"单价", "DOUBLE"}, {"收支", "YESNO"}, {"日期", "DATETIME"}}}};

}  // namespace

TEST(FunctionNames, EveryListedNameIsRegisteredOnTheConnection)
{
    LedgerFolder folder;
    Connection connection("db1.mdb", "pakvun");
    connection.open();
    for (const char* name : fn::kAllFunctions) {
        SCOPED_TRACE(name);
        // Called without arguments, a registered function is refused for their number only.
        EXPECT_EQ(refusal(connection, std::string("SELECT ") + name + "()").find("no such function"),
                  std::string::npos);
    }
    EXPECT_EQ(refusal(connection, std::string("SELECT '' COLLATE ") + fn::kTextOrder), "");
}

// Each function of the dialect with its fewest and its most arguments (up to four), and each
// operator that the engine lacks, translated and prepared on a real connection.
TEST(FunctionNames, EveryCallAndOperatorTheTranslatorWritesPreparesOnTheConnection)
{
    LedgerFolder folder;
    Connection connection("db1.mdb", "pakvun");
    connection.open();
    std::vector<std::string> statements = {
        "SELECT 7 MOD 2, 7 \\ 2, 7 / 2, 2 ^ 3, Not 收支, 名称 Like 'a*', 单价 Between 0 And 2 FROM table1",
        "SELECT 日期 + 1, 1 + 日期, 日期 - 日期, 日期 - 1, '1' + 单价, 名称 & 1, 日期 & '' FROM table1",
        "SELECT 名称 FROM table1 WHERE 日期 > '2008-1-1' AND 名称 > 'a' ORDER BY 名称",
    };
    for (const dialect::CallRow& row : dialect::callRows()) {
        for (int count : {row.minArgs, std::min(row.maxArgs, 4)}) {
            std::string args;
            for (int i = 0; i < count; ++i)
                args += std::string(i ? ", " : "") + (i % 2 ? "单价" : "名称");
            statements.push_back(std::string("SELECT ") + row.name + "(" + args + ") FROM table1");
        }
    }
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        std::string sql;
        try {
            sql = translateStatement(statement, kLedgerSchema).sql;
        } catch (const StoreError& e) {
            ADD_FAILURE() << "not translated: " << e.what();
            continue;
        }
        EXPECT_EQ(refusal(connection, sql), "") << sql;
    }
}
