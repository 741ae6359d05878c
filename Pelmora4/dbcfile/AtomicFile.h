#pragma once

#include <string>
#include <string_view>

// File helpers of the core (no Qt).
namespace AtomicFile {

// Reads a whole file; false with a reason when it cannot be read.
bool ReadAll(const std::string& path, std::string& contents, std::string* error);
// Writes `contents` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`. On failure the old file is untouched.
bool WriteAll(const std::string& path, std::string_view contents, std::string* error);

} // namespace AtomicFile
