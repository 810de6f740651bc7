#pragma once
// Passwords for plumeth-cli. A password is given with --password (which other users can see in
// the process list) or --password-file F (its first line), or asked for: on a terminal without
// echo, otherwise read as one line of standard input, so that scripts can hand it over.
#include <memory>
#include <optional>
#include <string>

#include "store/ledger/Ledger.h"
#include "tools/Args.h"

namespace cli {

// The password --password or --password-file gives, if any. Throws std::runtime_error when
// the file cannot be read or holds an empty line.
std::optional<std::string> givenPassword(const Args& a);

// Asks for a password with `prompt` (on standard error) and reads it as described above.
// Throws std::runtime_error when the input ends first.
std::string askPassword(const std::string& prompt);

bool inputIsTerminal();

struct OpenLedger {
    std::string password;
    std::unique_ptr<store::Ledger> ledger;
};

// Opens `file` (the connection only) with the given password, else the built-in one; when the
// built-in one is not the file's and standard input is a terminal, asks for it, three times
// at most. A daily backup that cannot be made is told on standard error.
OpenLedger openLedger(const Args& a, const std::string& file);

}  // namespace cli
