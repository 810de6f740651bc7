#pragma once
// plumeth-cli's statement commands: import (and import --undo) and imports.
#include <ostream>
#include <string>
#include <vector>

namespace cli {

int importCommand(const std::vector<std::string>& args, std::ostream& out);
int importsCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace cli
