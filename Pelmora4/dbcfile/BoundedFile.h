#pragma once

#include <cstdint>
#include <string>

// Reading an input file whole, but never more than a limit: a regular file larger than
// the limit is refused before anything is read; a pipe or device (whose length is not
// known) is read up to the limit and refused when more follows. The file is read once.
// The outcome is a value; the program's own words for it are the caller's.
namespace BoundedFile {

enum class Outcome {
    Read,       // `contents` holds the file
    CannotOpen, // systemError says why
    CannotRead, // systemError says why (a folder: EISDIR)
    TooLarge,   // larger than the limit; size is the regular file's size, 0 when not known
};

struct Result {
    Outcome outcome = Outcome::Read;
    int systemError = 0;
    uint64_t size = 0;

    bool Ok() const { return outcome == Outcome::Read; }
};

// Opens `path` read-only and reads it (contents empty unless read).
Result Read(const std::string& path, uint64_t limit, std::string& contents);
// The same on an open descriptor, which stays open (the caller may have checked what it is).
Result ReadOpen(int fd, uint64_t limit, std::string& contents);

constexpr uint64_t kMegabyte = uint64_t{1} << 20;

} // namespace BoundedFile
