#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Runs one command; returns the exit code. Throws UsageError for a wrong call and
// store errors for failures.
int runCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out);

}  // namespace cli
