#pragma once

#include "CliStreams.h"

#include <ostream>
#include <string>
#include <vector>

// The command-line tool: check, dump, resave and edit DBC files, decode and encode
// frames and decode logs. The exit codes are those of CliExit.h for every command.
int RunCli(const std::vector<std::string>& arguments, const CliStreams& streams);
// The same with standard input, and errors that go to no terminal.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
