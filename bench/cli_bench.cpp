// plumeth-cli as a whole process, on the generated ledgers, against the engine's own shell; and
// the memory of a large import.
// usage: cli_bench FOLDER    (plumeth-cli is looked for beside this program)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "BenchUtil.h"

extern char** environ;

using namespace bench;

namespace {

struct Run {
    double micros = 0;
    long maxRssKb = 0;
};

// Runs `argv` with standard input from `input` (or /dev/null) and standard output thrown away.
Run runProcess(const std::vector<std::string>& argv, const std::string& input = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Run run;
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    run.micros = medianMicros(1, [&] {
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
            std::perror(args[0]);
            return;
        }
        wait4(pid, &status, 0, &usage);
    });
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "cli_bench: %s failed\n", argv[0].c_str());
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

// The shell's input: the key settings every ledger file is opened with, then the statement.
std::string shellScript(const std::string& folder, const std::string& statement)
{
    std::string file = folder + "/shell-input.sql";
    std::ofstream(file) << "PRAGMA key = '" << store::kDefaultPassword << "';\n"
                        << "PRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\n"
                        << statement << ";\n";
    return file;
}

void csvAgainstShell(const std::string& cli, const std::string& folder, const std::string& big)
{
    const std::string statement = "select * from table1";
    std::string script = shellScript(folder, statement);
    std::vector<double> ours, shell;
    for (int i = 0; i < 3; ++i) {  // in turns, so that both meet the same machine state
        ours.push_back(runProcess({cli, "sql", "--csv", big, statement}).micros);
        shell.push_back(runProcess({"sqlcipher", "-csv", big}, script).micros);
    }
    reportDetail("plumeth-cli sql --csv, 1M rows", median(ours) / 1000, "ms");
    reportDetail("sqlcipher -csv, 1M rows", median(shell) / 1000, "ms");
    report("cli.csv_select_star_1M_vs_engine_shell", median(ours) / median(shell), 1.3);
}

void readOnlyMemory(const std::string& cli, const std::string& small, const std::string& big)
{
    const std::string statement = "select *, 1 as one from table1";
    long bigKb = runProcess({cli, "sql", big, statement}).maxRssKb;
    long smallKb = runProcess({cli, "sql", small, statement}).maxRssKb;
    reportDetail("plumeth-cli sql, 1M rows, max resident", bigKb / 1024.0, "MB");
    reportDetail("plumeth-cli sql, 1K rows, max resident", smallKb / 1024.0, "MB");
    double mb = (bigKb - smallKb) / 1024.0;
    std::printf("%-44s %6.1f (goal <= 32 MB)%s\n", "cli.sql_readonly_1M_max_rss_MB", mb, mb <= 32 ? "" : "  MISSED");
}

// plumeth-cli import of a million-row statement: the file is read as a stream, so the process
// stays small however long the statement.
void importMemory(const std::string& cli, const std::string& folder)
{
    std::string csv = statementCsv(folder, 1000000);
    std::string ledger = folder + "/import-1M.mdb";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(ledger + suffix);
    store::createLedgerFile(ledger, store::kDefaultPassword, false);
    Run run = runProcess({cli, "import", ledger, csv});
    reportDetail("plumeth-cli import, 1M-row CSV", run.micros / 1e6, "s");
    double mb = run.maxRssKb / 1024.0;
    std::printf("%-44s %6.1f (goal <= 64 MB)%s\n", "memory.import_csv_1M_max_rss_MB", mb, mb <= 64 ? "" : "  MISSED");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(ledger + suffix);
    std::filesystem::remove_all(folder + "/backups");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string folder = std::filesystem::absolute(argv[1]);
    std::string cli = (std::filesystem::canonical("/proc/self/exe").parent_path() / "plumeth-cli").string();
    std::string small = ledgerFile(folder, 1000), big = ledgerFile(folder, 1000000);
    csvAgainstShell(cli, folder, big);
    readOnlyMemory(cli, small, big);
    importMemory(cli, folder);
    return 0;
}
