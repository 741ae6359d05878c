/*
 * Turns the outcome of a size-limited file read into true, or false with a reason worded for the
 * command line.
 */
#include "BoundedRead.h"

#include "dbcfile/BoundedFile.h"

#include <cstring>

namespace {

std::string TooLarge(uint64_t limit)
{
    using BoundedFile::kMegabyte;
    // A limit of 3 * kMegabyte reads "3 MB", one byte more is given in bytes. Zero also divides
    // evenly, so it is tested apart to read "0 bytes".
    const std::string size = limit % kMegabyte == 0 && limit > 0 ? std::to_string(limit / kMegabyte) + " MB"
                                                                 : std::to_string(limit) + " bytes";
    return "the file is larger than the limit of " + size + " (--max-size): not read";
}

} // namespace

bool ReadBounded(const std::string& path, uint64_t limit, std::string& contents, std::string* error)
{
    const BoundedFile::Result result = BoundedFile::Read(path, limit, contents);
    std::string reason;
    switch (result.outcome) {
    case BoundedFile::Outcome::Read:
        return true;
    case BoundedFile::Outcome::CannotOpen:
        reason = std::string("cannot open: ") + std::strerror(result.systemError);
        break;
    case BoundedFile::Outcome::CannotRead:
        reason = std::string("cannot read: ") + std::strerror(result.systemError);
        break;
    case BoundedFile::Outcome::TooLarge:
        reason = TooLarge(limit);
        break;
    }
    // A caller that needs no reason may pass null.
    if (error)
        *error = std::move(reason);
    return false;
}
