/*
 * Implements the import command, which reads a bank statement into a ledger, its --undo form,
 * which takes back one earlier import, and imports, which lists past imports as a table.
 * importCommand builds ImportOptions from a saved profile and then the given options. It opens the
 * statement before the ledger, then lets importRows walk the rows and report each one through a
 * listener to printRow. After the summary line is printed, any refused row becomes an ImportError,
 * so the command still exits with an error even though the counts were shown.
 */
#include "tools/ImportCommands.h"

#include <QString>

#include <iostream>

#include "import/ImportProfiles.h"
#include "store/ledger/import/ImportBatches.h"
#include "store/ledger/import/ImportText.h"
#include "store/values/DateText.h"
#include "store/values/NumberText.h"
#include "tools/Args.h"
#include "tools/Passwords.h"
#include "tools/TextTable.h"

namespace cli {
namespace {

// "2024-05-01 12:30:00", or the day alone when the row has no time of day.
std::string whenText(const store::DateTime& d)
{
    std::string text = store::storageText(d);
    // Keeps only the first ten characters, the date part, when the row has no time of day, so
    // "2024-05-01 12:30:00" becomes "2024-05-01".
    return d.hasTime() ? text : text.substr(0, 10);
}

// The row as one line: date, 收入 or 支出, amount, name, and the first line of the remarks.
std::string rowText(const store::ImportedRow& row)
{
    std::string text = whenText(row.date) + "  " + (row.income ? "收入 " : "支出 ") +
                       store::formatGeneral(row.subtotal, '.') + "  " + row.name;
    // When the remarks hold no "\r\n", find gives npos and substr keeps the whole remarks.
    if (!row.remarks.empty())
        text += "  (" + row.remarks.substr(0, row.remarks.find("\r\n")) + ")";
    return text;
}

void printRow(const store::StatementRow& row, bool everyRow, std::ostream& out)
{
    std::string line = "line " + std::to_string(row.line) + ": ";
    // Added rows are printed only when everyRow is set, which is the dry run. Duplicate, left-out
    // and refused rows are always printed, so a real import lists only the rows that did not go
    // in.
    switch (row.outcome) {
    case store::RowOutcome::Added:
        if (everyRow)
            out << line << rowText(row.row) << "\n";
        break;
    case store::RowOutcome::Duplicate: out << line << "duplicate, skipped: " << rowText(row.row) << "\n"; break;
    case store::RowOutcome::LeftOut: out << line << "left out: " << row.reason << "\n"; break;
    case store::RowOutcome::Refused: out << line << "refused: " << row.reason << "\n"; break;
    }
}

char separatorOption(const std::string& text)
{
    // Accepts the word tab or a literal tab character, a comma or a semicolon; anything else, an
    // empty value included, is a usage error.
    if (text == "tab" || text == "\t")
        return '\t';
    if (text == "," || text == ";")
        return text[0];
    throw UsageError("--separator takes , ; or tab");
}

// The statement options: a saved profile's (--profile), then the options given over them.
store::ImportOptions statementOptions(const Args& a)
{
    // Starts from default options, so any value that neither the profile nor an option sets keeps
    // ImportOptions' own default.
    store::ImportOptions options;
    if (a.hasOption("--profile")) {
        auto saved = ImportProfiles::load(QString::fromStdString(a.option("--profile")));
        if (!saved)
            throw store::ImportError("There is no import profile '" + a.option("--profile") + "'");
        options = *saved;
    }
    if (a.hasOption("--format")) {
        options.format = store::formatNamed(a.option("--format"));
        if (!options.format)
            throw UsageError("--format takes csv, qif or ofx");
    }
    if (a.hasOption("--encoding"))
        options.encoding = a.option("--encoding");
    if (a.hasOption("--separator"))
        options.separator = separatorOption(a.option("--separator"));
    if (a.hasOption("--skip-lines")) {
        const std::string n = a.option("--skip-lines");
        // At most six digits keeps std::stoi within int range, and the digit check refuses signs
        // and spaces; for example, "3" skips three lines.
        if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("--skip-lines takes a number of lines");
        options.skipLines = std::stoi(n);
    }
    if (a.hasOption("--map"))
        options.map = store::parseMapText(a.option("--map"));
    return options;
}

int undo(const Args& a, std::ostream& out)
{
    // Only the ledger file is positional here; the batch number comes from --undo.
    expectArguments(a, 1, 1);
    const std::string batch = a.option("--undo");
    // Up to eighteen digits always fits in long long, so std::stoll below cannot overflow.
    if (batch.empty() || batch.size() > 18 || batch.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--undo takes the number of an import, as plumeth-cli imports lists it");
    OpenLedger open = openLedger(a, a.positional[0]);
    // The ledger table is opened before undoImport works on it, as it is before importRows below.
    open.ledger->ledgerTable().open();
    long long removed = store::undoImport(open.ledger->ledgerTable(), std::stoll(batch));
    out << "took back import " << batch << ": removed " << removed
        << " rows (kept with the deleted rows: plumeth-cli deleted)\n";
    return 0;
}

}  // namespace

int importCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv,
                       {"--password", "--password-file", "--format", "--encoding", "--separator", "--map",
                        "--skip-lines", "--profile", "--save-profile", "--undo"},
                       {"--dry-run", "--allow-duplicates"});
    if (a.hasOption("--undo"))
        return undo(a, out);
    expectArguments(a, 2, 2);
    const std::string& file = a.positional[0];
    const std::string& statement = a.positional[1];
    store::ImportOptions options = statementOptions(a);
    // The statement is opened before the profile is saved and before the ledger is opened. If this
    // throws, no profile is written and no password is asked for.
    std::unique_ptr<store::StatementRows> rows = store::openStatement(statement, options);
    // A profile that cannot be saved only gets a warning on standard error; the import goes on.
    if (a.hasOption("--save-profile") &&
        !ImportProfiles::save(QString::fromStdString(a.option("--save-profile")), options))
        std::cerr << "plumeth-cli: the profile could not be saved in the configuration folder\n";

    bool dryRun = a.has("--dry-run");
    OpenLedger open = openLedger(a, file);
    open.ledger->ledgerTable().open();
    store::ImportListener listener;
    // In a dry run every row is printed, added ones too, so the user sees what would be added.
    listener.row = [&](const store::StatementRow& row) { printRow(row, dryRun, out); };
    store::ImportSummary s =
        store::importRows(open.ledger->ledgerTable(), *rows, statement, a.has("--allow-duplicates"), dryRun, listener);
    out << (dryRun ? "would add " : "added ") << s.added << ", skipped " << s.duplicates << " as duplicates, left out "
        << s.leftOut << ", refused " << s.refused;
    // The import number is shown only when importRows gives a nonzero batch; it is the number that
    // --undo takes.
    if (s.batch)
        out << " (import " << s.batch << ")";
    out << "\n";
    if (s.refused > 0) {
        // For example, three refused rows give the first reason followed by " (and 2 more lines);
        // nothing was added".
        std::string more = s.refused > 1 ? " (and " + std::to_string(s.refused - 1) + " more lines)" : "";
        throw store::ImportError(s.firstRefusal + more + "; nothing was added");
    }
    return 0;
}

int importsCommand(const std::vector<std::string>& argv, std::ostream& out)
{
    Args a = parseArgs(argv, {"--password", "--password-file"}, {});
    OpenLedger open = openLedger(a, onlyFile(a));
    std::vector<store::ImportBatch> batches = store::listImports(open.ledger->connection());
    std::vector<std::vector<std::string>> lines{{"编号", "导入时间", "行数", "仍在账上", "撤销时间", "文件"}};
    for (const store::ImportBatch& b : batches)
        lines.push_back({std::to_string(b.id), b.importedAt, std::to_string(b.added), std::to_string(b.remaining),
                         b.undoneAt, b.file});
    // With no imports nothing is printed, not even the title row.
    if (!batches.empty())
        printColumns(lines, out);
    return 0;
}

}  // namespace cli
