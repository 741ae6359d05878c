#pragma once

#include <iosfwd>

// Where a command reads and writes: standard input (a "-" in place of a file), output
// and errors, and whether the errors go to a terminal (progress lines go there only).
struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};
