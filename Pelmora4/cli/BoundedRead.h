#pragma once

#include <cstdint>
#include <string>

// Reads an input file whole, but never more than `limit` bytes: a regular file larger
// than that is refused before anything is read; a pipe or device (whose length is not
// known) is read up to the limit and refused when more follows. False with the reason
// in *error (the system's words for a file that cannot be opened).
bool ReadBounded(const std::string& path, uint64_t limit, std::string& contents, std::string* error);
