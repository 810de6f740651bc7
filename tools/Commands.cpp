#include "tools/Commands.h"

#include "store/Connection.h"
#include "store/LedgerFile.h"
#include "store/Query.h"
#include "tools/Args.h"
#include "tools/TextTable.h"

namespace cli {
namespace {

const std::string kStoredPassword = "pakvun";

std::string onlyFile(const Args& a, std::size_t count = 1)
{
    if (a.positional.size() != count)
        throw UsageError("expected " + std::to_string(count) + " argument(s)");
    return a.positional.front();
}

int init(const std::vector<std::string>& argv, std::ostream&)
{
    Args a = parseArgs(argv, {"--password"}, {"--demo"});
    std::string file = onlyFile(a);
    store::createLedgerFile(file, a.option("--password", kStoredPassword), a.has("--demo"));
    return 0;
}

int sql(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, {"--password"}, {"--csv"});
    std::string file = onlyFile(a, 2);
    store::TDAODatabase db;
    db.DatabaseName = file;
    db.Password = a.option("--password", kStoredPassword);
    store::TDAOQuery query("DAOQuery1");
    query.Database = &db;
    query.SQL = {a.positional[1]};
    query.setActive(true);
    a.has("--csv") ? printCsv(query, out) : printAligned(query, out);
    return 0;
}

}  // namespace

int runCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out)
{
    if (command == "init")
        return init(args, out);
    if (command == "sql")
        return sql(args, out);
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace cli
