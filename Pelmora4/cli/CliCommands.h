#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command-line tool: check, dump and resave DBC files.
// Exit codes: 0 success (check: clean), 1 check findings, 2 the file cannot be read,
// 3 the output cannot be written, 64 bad arguments.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
