#pragma once

#include <string>
#include <string_view>

// File helpers of the core (no Qt).
namespace AtomicFile {

// Reads a whole file; false with a reason when it cannot be read.
bool ReadAll(const std::string& path, std::string& contents, std::string* error);
// Writes `contents` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`. On failure the old file is untouched. A file that is
// replaced keeps its permissions (without set-id and sticky bits) and, where the system
// allows, its owner and group; a new file gets `newFileMode` less the umask.
bool WriteAll(const std::string& path, std::string_view contents, std::string* error, unsigned newFileMode = 0666);

} // namespace AtomicFile
