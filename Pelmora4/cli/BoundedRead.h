#pragma once

#include <cstdint>
#include <string>

// Reads an input file whole, but never more than `limit` bytes (see the core's
// BoundedFile). False with the command-line tool's reason in *error (the system's words
// for a file that cannot be opened).
bool ReadBounded(const std::string& path, uint64_t limit, std::string& contents, std::string* error);
