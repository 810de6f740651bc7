#pragma once
#include <string>
// The program's start-up, run and teardown, shared by main() and the benchmarks.
#include <QString>

#include <cstdint>
#include <exception>

class QApplication;

namespace app {

inline constexpr char kApplicationTitle[] = "Plumeth理财-个人版 v2.0";
// How many passwords the start-up prompt takes before it gives up.
inline constexpr int kPasswordTries = 3;

// The whole program on an existing application object, over db1.mdb in the current folder:
// make the Program, show the main window, run the loop until it closes, destroy the Program.
// When db1.mdb is encrypted with a password of its own, it is asked for first (PasswordPrompt).
// Returns the exit code: 0, or 1 after a start-up failure (shown first in the "Application
// Error" box), which Cancel or a third wrong password also is.
int runProgram(QApplication& app);
// The same over the ledger `file`; `password`, when not empty, is tried before the program's own.
int runProgram(QApplication& app, const std::string& file, const std::string& password = "");

// What main() runs: the program over the ledger the command line names (see CommandLine.cpp).
int runCommandLine(QApplication& app);

// The start-up failure box's text: "Exception %s in module %s at %p.\n%s%s".
QString startupFailureText(const QString& kind, const QString& module, std::uintptr_t address, const QString& message);

// The kind name of an error as the start-up failure box names it.
QString errorKindName(const std::exception& error);

}  // namespace app
