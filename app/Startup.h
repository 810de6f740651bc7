#pragma once
// The program's start-up, run and teardown, shared by main() and the benchmarks.
#include <QString>

#include <cstdint>
#include <exception>

class QApplication;

namespace app {

inline constexpr char kApplicationTitle[] = "Plumeth理财-个人版 v2.0";

// Sets the application title and icon and creates the four windows, hidden, in the order
// Form1, Form2, Form3, Form4, switching the skin on once Form1 has loaded. An exception while
// a window loads stops there: the windows already made are destroyed, their references
// cleared, and the exception leaves this call.
void createForms(QApplication& app);

// Destroys the windows in the reverse order of their creation; the connection, owned by
// Form1, closes last.
void destroyForms();

// The whole program on an existing application object: createForms, show Form1, run the loop
// until Form1 closes, destroyForms. Returns the exit code: 0, or 1 after a start-up failure
// (shown first in the "Application Error" box).
int runProgram(QApplication& app);

// The start-up failure box's text: "Exception %s in module %s at %p.\n%s%s".
QString startupFailureText(const QString& kind, const QString& module, std::uintptr_t address,
                           const QString& message);

// The kind name of an error as the start-up failure box names it.
QString errorKindName(const std::exception& error);

}  // namespace app
