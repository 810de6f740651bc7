/*
 * Runs the command-line tool's commands: runCommand matches the command word and passes the
 * remaining arguments to one handler. Each handler parses its options with parseArgs, opens the
 * ledger through openLedger where it needs one, and writes its results to the stream it is given.
 * init, sql, add and total are defined here; the other commands go to handlers from the included
 * command headers. Each handler returns 0 when it finishes, and bad arguments come out as
 * UsageError.
 */
#include "tools/Commands.h"

#include "store/data/QueryDataset.h"
#include "store/data/ResultReader.h"
#include "store/data/TableDataset.h"
#include "store/ledger/Ledger.h"
#include "store/ledger/LedgerEntry.h"
#include "store/ledger/LedgerFile.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "tools/Args.h"
#include "tools/EntryOptions.h"
#include "tools/ImportCommands.h"
#include "tools/Passwords.h"
#include "tools/PlanCommands.h"
#include "tools/ReportCommands.h"
#include "tools/SafetyCommands.h"
#include "tools/TextTable.h"

namespace cli {
namespace {

// Creates the ledger at the single positional path, using the given password or kDefaultPassword,
// with demo rows only when --demo is given.
int init(const std::vector<std::string>& argv, std::ostream&)
{
    Args a = parseArgs(argv, {"--password", "--password-file"}, {"--demo"});
    std::string file = onlyFile(a);
    store::createLedgerFile(file, givenPassword(a).value_or(store::kDefaultPassword), a.has("--demo"));
    return 0;
}

// --param NAME=VALUE, as many as given: the values of the statement's parameters.
store::ParameterTexts parameterOptions(const Args& a)
{
    store::ParameterTexts texts;
    for (const std::string& pair : a.all("--param")) {
        // The split is at the first '=', so "a=b=c" gives name "a" and value "b=c"; an empty value
        // such as "a=" is allowed, while "=x" or a pair without '=' is a usage error.
        std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError("--param takes NAME=VALUE");
        texts.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return texts;
}

int sql(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, {"--password", "--password-file"}, {"--csv"}, {"--param"});
    // Exactly two positional arguments: the ledger file and then the statement text.
    std::string file = onlyFile(a, 2);
    // Parameters are checked before the ledger is opened, so a bad --param fails without opening
    // it.
    store::ParameterTexts parameters = parameterOptions(a);
    OpenLedger open = openLedger(a, file);
    store::QueryDataset query("DAOQuery1", &open.ledger->connection());
    query.sql = {a.positional[1]};
    query.parameterTexts = std::move(parameters);
    // Rows go out as the engine steps them: nothing is kept, and no keyset is read.
    std::unique_ptr<store::ResultReader> rows = query.readForward();
    // --csv chooses CSV; otherwise the columns are aligned.
    a.has("--csv") ? printCsv(*rows, out) : printAligned(*rows, out);
    return 0;
}

// Appends one row through the ledger dataset, exactly as the entry dialog does (the day's
// first change makes the daily backup, as in the program).
int add(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv,
                       {"--password", "--password-file", "--name", "--unit", "--price", "--quantity", "--subtotal",
                        "--remarks", "--date"},
                       {"--income"});
    store::EntryInput entry = entryOptions(a);
    entry.date = dateOption(a, "--date");
    std::string file = onlyFile(a);
    // Only when --subtotal is absent is the subtotal worked out from price and quantity with '.'
    // as the decimal separator, and only then is it printed.
    bool computed = !a.hasOption("--subtotal");
    entry.subtotal = computed ? store::subtotalOf(entry.price, entry.quantity, '.') : a.option("--subtotal");

    OpenLedger open = openLedger(a, file);
    // The ledger table is opened before appendEntry adds to it.
    open.ledger->ledgerTable().open();
    store::appendEntry(open.ledger->ledgerTable(), entry, '.');
    if (computed)
        out << entry.subtotal << "\n";
    return 0;
}

// Prints the expense total of an item (or every item) between two dates.
int total(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, {"--password", "--password-file", "--item", "--from", "--to"}, {});
    std::string file = onlyFile(a);
    // --item defaults to kAllItems; both dates must be given, and either one with a time of day is
    // a usage error, all before the ledger is opened.
    std::string statement = store::expenseTotalStatement(
        a.option("--item", store::kAllItems), requiredDateOption(a, "--from"), requiredDateOption(a, "--to"));
    OpenLedger open = openLedger(a, file);
    store::QueryDataset query("DAOQuery2", &open.ledger->connection());
    query.sql = {statement};
    query.setActive(true);
    // An empty result prints nothing; otherwise the display text of the first row's first column
    // is printed.
    std::string text = query.isEmpty() ? "" : query.displayText(0, 0);
    if (!text.empty())
        out << text << "\n";
    return 0;
}

}  // namespace

// Command words are matched exactly; any other word throws UsageError naming it.
int runCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out)
{
    if (command == "init")
        return init(args, out);
    if (command == "sql")
        return sql(args, out);
    if (command == "add")
        return add(args, out);
    if (command == "total")
        return total(args, out);
    if (command == "report")
        return report(args, out);
    if (command == "chart")
        return chart(args, out);
    if (command == "passwd")
        return changePasswordCommand(args, out);
    if (command == "backup")
        return backupCommand(args, out);
    if (command == "restore")
        return restoreCommand(args, out);
    if (command == "deleted")
        return deletedCommand(args, out);
    if (command == "undelete")
        return undeleteCommand(args, out);
    if (command == "import")
        return importCommand(args, out);
    if (command == "imports")
        return importsCommand(args, out);
    if (command == "category")
        return categoryCommand(args, out);
    if (command == "categories")
        return categoriesCommand(args, out);
    if (command == "budget")
        return budgetCommand(args, out);
    if (command == "recur")
        return recurCommand(args, out);
    if (command == "due")
        return dueCommand(args, out);
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace cli
