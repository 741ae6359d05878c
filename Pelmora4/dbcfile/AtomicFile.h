#pragma once

#include <functional>
#include <string>
#include <string_view>

// File helpers of the core (no Qt).
namespace AtomicFile {

// Reads a whole file; false with a reason when it cannot be read.
bool ReadAll(const std::string& path, std::string& contents, std::string* error);
// Writes `contents` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`. On failure the old file is untouched. A file that is
// replaced keeps its permissions (without set-id and sticky bits) and, where the system
// allows, its owner and group; a new file gets `newFileMode` less the umask. In a folder
// everyone may write to, the saved file is the writer's, and another user's file passes
// on no write permission for group or others. Until its content is written and flushed
// the temporary file is for the writer alone (0600).
bool WriteAll(const std::string& path, std::string_view contents, std::string* error, unsigned newFileMode = 0666);

// The steps of a write that tests look in on.
enum class WriteStep { Created, Flushed };
using StepObserver = std::function<void(WriteStep step, const std::string& temporary)>;
// WriteAll, telling `observer` the temporary file's path after each step.
bool WriteAllObserved(const std::string& path, std::string_view contents, std::string* error, unsigned newFileMode,
    const StepObserver& observer);

} // namespace AtomicFile
