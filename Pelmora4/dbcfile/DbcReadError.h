#pragma once

#include <string>

// Why and where a read failed. Line and column count from 1; 0 when not known.
struct DbcReadError {
    int line = 0;
    int column = 0;
    std::string reason;

    bool IsSet() const { return !reason.empty(); }
};
