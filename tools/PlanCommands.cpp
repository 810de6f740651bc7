/*
 * Implements the planning commands category, categories, budget, recur and due on a ledger's
 * connection. Each command parses its own options with parseArgs. Each then prints either a column
 * table through printColumns or one sentence about what changed. category and budget check their
 * arguments before openLedger, so those usage errors come before any password prompt. Categories,
 * budgets and recurring templates are reached only through the connection; only due --post opens
 * the ledger table, since posting adds rows to it.
 */
#include "tools/PlanCommands.h"

#include "store/data/TableDataset.h"
#include "store/ledger/BudgetStatus.h"
#include "store/ledger/CategoryMap.h"
#include "store/ledger/Csv.h"
#include "store/ledger/RecurringEntries.h"
#include "store/ledger/Report.h"
#include "store/values/DateText.h"
#include "store/values/Errors.h"
#include "store/values/NumberText.h"
#include "tools/Args.h"
#include "tools/EntryOptions.h"
#include "tools/Passwords.h"
#include "tools/TextTable.h"

namespace cli {
namespace {

// Every command here takes these, since each one opens a ledger through openLedger.
const std::set<std::string> kPasswordOptions = {"--password", "--password-file"};

// Takes the set by value, so the caller's list becomes a new set with both password options added.
std::set<std::string> withPassword(std::set<std::string> options)
{
    options.insert(kPasswordOptions.begin(), kPasswordOptions.end());
    return options;
}

std::string kindText(bool income) { return income ? "收入" : "支出"; }

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : "、") + item;
    return text;
}

std::string amountText(double value) { return store::formatGeneral(value, '.'); }

std::optional<store::BudgetMonth> monthOption(const Args& a)
{
    if (!a.hasOption("--month"))
        return std::nullopt;
    // When --month is not given, the result is nullopt and the caller picks the default: the
    // current month when printing, every month for --set and --clear. A malformed value is a usage
    // error.
    auto month = store::readMonthText(a.option("--month"));
    if (!month)
        throw UsageError("--month takes a month written yyyy-m");
    return month;
}

// The expense category named `name`; throws when there is none.
long long categoryId(store::Connection& connection, const std::string& name)
{
    store::Category found = store::findCategory(connection, name);
    // An id of 0 from findCategory means no category has that name.
    if (found.id == 0)
        throw store::DatabaseError("There is no category '" + name + "' (plumeth-cli categories lists them)");
    return found.id;
}

int printBudget(const Args& a, store::Connection& connection, std::ostream& out)
{
    const store::BudgetStatus status =
        store::budgetStatus(connection, monthOption(a).value_or(store::monthOf(store::today())));
    std::vector<std::vector<std::string>> lines = store::budgetLines(status);
    lines.insert(lines.begin(), store::budgetTitles());
    // CSV output gets the title row too, but not the year-month line that the table gets.
    if (a.has("--csv")) {
        for (const auto& line : lines)
            store::writeCsvLine(out, line);
        return 0;
    }
    out << status.month.year << "-" << status.month.month << "\n";
    printColumns(lines, out, 1);
    return 0;
}

long long idArgument(const std::string& text)
{
    // Up to eighteen digits fits in long long; "7" gives 7, while "-7" or "" is a usage error.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("ID is the number in the first column of plumeth-cli recur");
    return std::stoll(text);
}

int addTemplate(const Args& a, store::Connection& connection, std::ostream& out)
{
    // entryOptions throws first when a required entry option is missing, before --every and --from
    // are looked at.
    const store::EntryInput entry = entryOptions(a);
    auto rule = store::readRecurringRule(a.required("--every"));
    // An --every that readRecurringRule cannot read leaves rule empty and leads to the usage error
    // below.
    if (!rule)
        throw UsageError("--every takes month:N (1-31), week:WEEKDAY (1-7 or mon-sun) or year:M-D");
    const store::DateTime from = requiredDateOption(a, "--from");
    const long long id = store::addRecurring(connection, entry, *rule, from, dateOption(a, "--until"), '.');
    out << "Recurring entry " << id << ": " << entry.name << ", " << rule->description() << " from "
        << store::dateText(from) << "\n";
    return 0;
}

void printTemplates(store::Connection& connection, std::ostream& out)
{
    std::vector<std::vector<std::string>> lines = {
        {"编号", "名称", "单位", "单价", "数量", "小计", "收支", "规则", "起始", "结束", "下次"}};
    // The until and next dates are optional; an empty cell means no end date or no next date.
    for (const store::RecurringTemplate& t : store::listRecurring(connection))
        lines.push_back({std::to_string(t.id), t.name, t.unit, amountText(t.price), amountText(t.quantity),
                         amountText(t.subtotal), kindText(t.income), t.rule.description(), store::dateText(t.from),
                         t.until ? store::dateText(*t.until) : "", t.next ? store::dateText(*t.next) : ""});
    printColumns(lines, out);
}

}  // namespace

int categoryCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, kPasswordOptions, {"--income"});
    expectArguments(a, 3, 3);
    const std::string& item = a.positional[1];
    const std::string& category = a.positional[2];
    // Checked before openLedger, so an empty ITEM fails without a password prompt.
    if (item.empty())
        throw UsageError("ITEM is an item name");
    OpenLedger open = openLedger(a, a.positional[0]);
    store::Connection& connection = open.ledger->connection();
    // 未分类 is not looked up as a category: assignItems with category id 0 takes the item out of its
    // category.
    if (category == store::kUncategorized) {
        store::assignItems(connection, {item}, 0);
        out << "'" << item << "' is in no category now.\n";
        return 0;
    }
    const bool made = store::assignItemByName(connection, item, category, a.has("--income"));
    // Looked up again after assigning, so the printed name and kind are the stored ones, including
    // a category that assignItemByName has just made.
    const store::Category now = store::findCategory(connection, category);
    out << "'" << item << "' is in '" << now.name << "' now"
        << (made ? " (a new " + std::string(now.income ? "income" : "expense") + " category)" : std::string()) << ".\n";
    return 0;
}

int categoriesCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, kPasswordOptions, {});
    OpenLedger open = openLedger(a, onlyFile(a));
    store::Connection& connection = open.ledger->connection();
    std::vector<std::vector<std::string>> lines = {{"分类", "收支", "名称"}};
    for (const store::Category& c : store::listCategories(connection))
        lines.push_back({c.name, kindText(c.income), joined(c.items)});
    // The uncategorized row comes last and has no kind.
    lines.push_back({store::kUncategorized, "", joined(store::uncategorizedItems(connection))});
    printColumns(lines, out);
    return 0;
}

int budgetCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, withPassword({"--set", "--clear", "--month"}), {"--csv"});
    const bool set = a.hasOption("--set"), clear = a.hasOption("--clear");
    // Refused before anything is opened; when neither option is given, the budget table is
    // printed.
    if (set && clear)
        throw UsageError("--set and --clear go one at a time");
    // --set takes FILE and AMOUNT, so two positionals; --clear and printing take FILE alone.
    expectArguments(a, set ? 2 : 1, set ? 2 : 1);
    const std::optional<store::BudgetMonth> month = monthOption(a);
    // The amount and --month are read before openLedger, so a bad value fails before any password
    // prompt.
    const long long cents = set ? store::budgetCents(a.positional[1], '.') : 0;
    OpenLedger open = openLedger(a, a.positional[0]);
    store::Connection& connection = open.ledger->connection();
    if (!set && !clear)
        return printBudget(a, connection, out);
    const std::string name = a.option(set ? "--set" : "--clear");
    // For example, --month 2024-5 gives "in 2024-5". Without --month the text is "every month",
    // and month stays nullopt for setBudget and clearBudget.
    const std::string when =
        month ? "in " + std::to_string(month->year) + "-" + std::to_string(month->month) : "every month";
    if (set) {
        store::setBudget(connection, categoryId(connection, name), month, cents);
        out << "The budget of '" << name << "' is " << store::centsText(cents) << " " << when << ".\n";
    } else {
        store::clearBudget(connection, categoryId(connection, name), month);
        out << "'" << name << "' has no budget of its own " << when << " now.\n";
    }
    return 0;
}

int recurCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    std::set<std::string> options = withPassword({"--remove", "--every", "--from", "--until"});
    options.insert(kEntryOptions.begin(), kEntryOptions.end());
    Args a = parseArgs(argv, options, {"--add", "--income"});
    OpenLedger open = openLedger(a, onlyFile(a));
    store::Connection& connection = open.ledger->connection();
    // Checked after openLedger, so a call with both options still asks for the password first.
    if (a.has("--add") && a.hasOption("--remove"))
        throw UsageError("--add and --remove go one at a time");
    if (a.has("--add"))
        return addTemplate(a, connection, out);
    if (a.hasOption("--remove")) {
        const long long id = idArgument(a.option("--remove"));
        store::removeRecurring(connection, id);
        out << "Recurring entry " << id << " was removed; the rows it posted stay.\n";
        return 0;
    }
    printTemplates(connection, out);
    return 0;
}

int dueCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, kPasswordOptions, {"--post"});
    OpenLedger open = openLedger(a, onlyFile(a));
    // Computed once, as of today, before --post is looked at, so the list and the posting see the
    // same entries.
    const std::vector<store::DueEntry> due = store::dueEntries(open.ledger->connection(), store::today());
    if (!a.has("--post")) {
        std::vector<std::vector<std::string>> lines = {{"编号", "日期", "名称", "小计", "收支", "规则"}};
        for (const store::DueEntry& d : due)
            lines.push_back({std::to_string(d.entry.id), store::dateText(d.date), d.entry.name,
                             amountText(d.entry.subtotal), kindText(d.entry.income), d.entry.rule.description()});
        printColumns(lines, out);
        return 0;
    }
    store::TableDataset& ledger = open.ledger->ledgerTable();
    // Posting writes rows through the ledger table, which has to be opened first; listing needs
    // only the connection.
    ledger.open();
    for (const store::DueEntry& d : due) {
        store::postDue(ledger, d.entry.id, d.date);
        out << "Posted " << store::dateText(d.date) << " " << d.entry.name << " " << amountText(d.entry.subtotal)
            << " (" << kindText(d.entry.income) << ", recurring entry " << d.entry.id << ").\n";
    }
    // Listing with nothing due still prints the title row, while posting with nothing due prints
    // this sentence.
    if (due.empty())
        out << "Nothing is due.\n";
    return 0;
}

}  // namespace cli
