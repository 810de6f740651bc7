/*
 * Gets the password for a ledger from --password, the first line of --password-file, or a prompt,
 * and opens the ledger with it. openLedger first tries the given password, or the built-in one.
 * Only when no password was given and standard input is a terminal does it prompt again after each
 * WrongPasswordError. askPassword turns terminal echo off for the read and keeps the old settings
 * in g_saved, so that the SIGINT handler can put them back.
 */
#include "tools/Passwords.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>

#include "store/values/Errors.h"

namespace cli {
namespace {

// openLedger rethrows once tries reaches this, so after the first attempt it asks at most three
// times.
constexpr int kTries = 3;

// This is a global because the signal handler can reach no other state.
termios g_saved;

// Ctrl+C while the echo is off gives the terminal back as it was.
extern "C" void restoreEchoAndStop(int)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    // 130 is 128 plus SIGINT's number, the shell's usual status for a run stopped by Ctrl+C. _exit
    // skips destructors and atexit handlers.
    _exit(130);
}

std::string readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        throw std::runtime_error("No password was given");
    // Drops a trailing carriage return, so a password piped from a file with CRLF line endings
    // still matches.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace

bool inputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> givenPassword(const Args& a)
{
    if (a.hasOption("--password"))
        return a.option("--password");
    if (!a.hasOption("--password-file"))
        return std::nullopt;
    std::string name = a.option("--password-file");
    std::ifstream in(name, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        throw std::runtime_error("Could not read the password file '" + name + "'");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        throw std::runtime_error("The password file '" + name + "' begins with an empty line");
    return line;
}

std::string askPassword(const std::string& prompt)
{
    if (!inputIsTerminal())
        return readLine();
    std::cerr << prompt << std::flush;
    tcgetattr(STDIN_FILENO, &g_saved);
    termios quiet = g_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    auto previous = std::signal(SIGINT, restoreEchoAndStop);
    // TCSAFLUSH also discards input typed before the prompt, so that input is not taken as the
    // password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    bool read = static_cast<bool>(std::getline(std::cin, line));
    // Echo is restored before the previous SIGINT handler is, so a Ctrl+C at any point of the read
    // leaves the terminal as it was.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    std::signal(SIGINT, previous);
    std::cerr << "\n";
    if (!read)
        throw std::runtime_error("No password was given");
    return line;
}

OpenLedger openLedger(const Args& a, const std::string& file)
{
    std::optional<std::string> given = givenPassword(a);
    OpenLedger open{given.value_or(store::kDefaultPassword), nullptr};
    for (int tries = 0;; ++tries) {
        // Each attempt builds a new Ledger with the current password, replacing the one that
        // failed.
        open.ledger = std::make_unique<store::Ledger>(file, open.password);
        try {
            open.ledger->connection().open();
            break;
        } catch (const store::WrongPasswordError&) {
            // Trace: attempt 0 uses the built-in password, attempts 1 to 3 use asked passwords,
            // and at tries == 3 the same WrongPasswordError is rethrown. A given password or a
            // non-terminal input is never retried.
            if (given || !inputIsTerminal() || tries == kTries)
                throw;
            if (tries > 0)
                std::cerr << "That is not the password.\n";
            open.password = askPassword("Password for '" + file + "': ");
        }
    }
    open.ledger->dailyBackup().setFailureListener(
        [](const std::string& reason) { std::cerr << "plumeth-cli: today's backup was not made: " << reason << "\n"; });
    return open;
}

}  // namespace cli
