// plumeth-cli: the ledger from the command line, through the same store as the program.
#include <sys/prctl.h>

#include <iostream>
#include <string>
#include <vector>

#include "store/values/Errors.h"
#include "tools/Args.h"
#include "tools/Commands.h"

namespace {

const char* const kUsage =
    "usage:\n"
    "  plumeth-cli init [PASSWORD] [--demo] FILE\n"
    "  plumeth-cli sql [PASSWORD] [--csv] [--param NAME=VALUE ...] FILE STATEMENT\n"
    "  plumeth-cli add [PASSWORD] FILE --name TEXT --unit TEXT --price TEXT --quantity TEXT\n"
    "                  [--subtotal TEXT] [--income] [--remarks TEXT] [--date yyyy-m-d]\n"
    "  plumeth-cli total [PASSWORD] FILE [--item TEXT] --from yyyy-m-d --to yyyy-m-d\n"
    "  plumeth-cli report [PASSWORD] FILE [--by month|item|month-item|category|month-category]\n"
    "                     [--from yyyy-m-d] [--to yyyy-m-d] [--csv]\n"
    "  plumeth-cli chart [PASSWORD] FILE --by month|item|category [--from yyyy-m-d] [--to yyyy-m-d]\n"
    "                    --out FILE.png|FILE.svg [--size WxH]\n"
    "  plumeth-cli passwd [PASSWORD] FILE\n"
    "  plumeth-cli backup [PASSWORD] FILE [DEST] [--force]\n"
    "  plumeth-cli restore [PASSWORD] BACKUP FILE\n"
    "  plumeth-cli deleted [PASSWORD] FILE\n"
    "  plumeth-cli undelete [PASSWORD] FILE ID\n"
    "  plumeth-cli import [PASSWORD] FILE STATEMENT [--format csv|qif|ofx] [--encoding auto|utf-8|gb18030]\n"
    "                     [--separator ,|;|tab] [--skip-lines N] [--map COLUMN=FIELD,...]\n"
    "                     [--profile NAME] [--save-profile NAME] [--dry-run] [--allow-duplicates]\n"
    "  plumeth-cli import [PASSWORD] FILE --undo IMPORT\n"
    "  plumeth-cli imports [PASSWORD] FILE\n"
    "  plumeth-cli category [PASSWORD] FILE ITEM CATEGORY [--income]\n"
    "  plumeth-cli categories [PASSWORD] FILE\n"
    "  plumeth-cli budget [PASSWORD] FILE --set CATEGORY AMOUNT [--month yyyy-m]\n"
    "  plumeth-cli budget [PASSWORD] FILE --clear CATEGORY [--month yyyy-m]\n"
    "  plumeth-cli budget [PASSWORD] FILE [--month yyyy-m] [--csv]\n"
    "  plumeth-cli recur [PASSWORD] FILE --add --name TEXT --unit TEXT --price TEXT --quantity TEXT\n"
    "                    [--subtotal TEXT] [--income] [--remarks TEXT]\n"
    "                    --every month:N|week:WEEKDAY|year:M-D --from yyyy-m-d [--until yyyy-m-d]\n"
    "  plumeth-cli recur [PASSWORD] FILE [--remove ID]\n"
    "  plumeth-cli due [PASSWORD] FILE [--post]\n"
    "PASSWORD is --password TEXT (seen in the process list) or --password-file F (its first line);\n"
    "without either the program's own password is used, and asked for on a terminal when it\n"
    "does not open the file. passwd asks for the new password twice, on a terminal without echo,\n"
    "otherwise as lines of standard input.\n";

}  // namespace

int main(int argc, char** argv)
{
    // A core dump would hold the passwords this process is handed or asks for.
    prctl(PR_SET_DUMPABLE, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty())
            throw cli::UsageError("no command");
        std::string command = args.front();
        args.erase(args.begin());
        return cli::runCommand(command, args, std::cout);
    } catch (const cli::UsageError& e) {
        std::cerr << "plumeth-cli: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
