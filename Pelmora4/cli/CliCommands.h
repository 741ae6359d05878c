#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command-line tool: check, dump, resave and edit DBC files. The exit codes are
// those of CliExit.h for every command.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
