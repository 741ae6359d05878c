#pragma once

#include <string>

// What the command-line tool says about itself.
namespace CliHelp {

// The short usage shown with a wrong command line.
const char* UsageLines();
// The whole help: commands, options, edit operations, targets and exit codes.
std::string Text();

} // namespace CliHelp
